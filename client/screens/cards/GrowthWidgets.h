#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"

class UILabel;

// The widget steps the growth screens share. Each does nothing on an empty handle, so a window
// built without one of its parts still refreshes the rest.
class GrowthWidgets {
 public:
  static void Show(const eng::Ref<eng::GameObject>& go, bool shown);
  // Any widget or component: shows or hides its object.
  template <class W>
  static void Show(const eng::Ref<W>& widget, bool shown) {
    if (widget) widget->gameObject()->SetActive(shown);
  }
  static void SetText(const eng::Ref<UILabel>& label, const std::string& text);

  // One-shot sprite-animation effects: shown and played from the first frame; stopped,
  // rewound and hidden; and whether one started and has played its last frame.
  static void PlayEffect(const eng::Ref<eng::GameObject>& effect);
  static void StopEffect(const eng::Ref<eng::GameObject>& effect);
  static bool EffectRunning(const eng::Ref<eng::GameObject>& effect);
  static bool EffectEnded(const eng::Ref<eng::GameObject>& effect);

  // Tells the main window object (found by its tag) to refresh its top bar, when there is one.
  static void RefreshTopBar();
};

#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"

class TweenAlpha;
class UILabel;

// The effect and top-bar steps the growth screens share. Each does nothing on an empty handle,
// so a window built without one of its parts still refreshes the rest.
class GrowthWidgets {
 public:
  // One-shot sprite-animation effects: shown and played from the first frame; stopped,
  // rewound and hidden; and whether one started and has played its last frame.
  static void PlayEffect(const eng::Ref<eng::GameObject>& effect);
  static void StopEffect(const eng::Ref<eng::GameObject>& effect);
  static bool EffectRunning(const eng::Ref<eng::GameObject>& effect);
  static bool EffectEnded(const eng::Ref<eng::GameObject>& effect);

  // The fade on a label's object; none when either is missing.
  static eng::Ref<TweenAlpha> TweenOf(const eng::Ref<UILabel>& label);

  // Tells the main window object (found by its tag) to refresh its top bar, when there is one.
  static void RefreshTopBar();
};

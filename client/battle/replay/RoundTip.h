#pragma once
#include <string_view>

#include "engine/Script.h"

// A round banner that removes itself when its clip ends.
class RoundTip : public eng::Script<RoundTip> {
 public:
  static constexpr std::string_view OnAnimationCompletedMessage = "OnAnimationCompleted";
  static constexpr float kRemoveDelay = 0.01f;

  static void Messages(eng::MessageTable<RoundTip>& t);

  void OnAnimationCompleted();
};

#pragma once
#include <string_view>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

// A floating number: its clip calls OnTextShow as it appears, which hands the stored
// argument to the callback, and AnimationCompleted at its end, which removes it.
class HitTextAnimation : public eng::Script<HitTextAnimation> {
 public:
  static constexpr std::string_view OnTextShowMessage = "OnTextShow";
  static constexpr std::string_view AnimationCompletedMessage = "AnimationCompleted";

  static void Messages(eng::MessageTable<HitTextAnimation>& t);

  eng::Delegate<void(eng::Ref<eng::GameObject>)> callback;
  eng::Ref<eng::GameObject> argument;

  // The parameters are the clips' object parameters, not read.
  void OnTextShow(eng::Ref<eng::GameObject> unused);
  void AnimationCompleted(eng::Ref<eng::GameObject> unused);
};

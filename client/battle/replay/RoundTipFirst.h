#pragma once
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

// A round banner that hands itself to its callback when its clip ends.
class RoundTipFirst : public eng::Script<RoundTipFirst> {
 public:
  static void Messages(eng::MessageTable<RoundTipFirst>& t);

  eng::Delegate<void(eng::Ref<eng::GameObject>)> callback;

  void OnAnimationCompleted();
};

#pragma once
#include "engine/Script.h"

// Placed on some screen roots by their prefabs; it has no behaviour of its own.
class UIRootAdjust : public eng::Script<UIRootAdjust> {
 public:
  void ResizeActiveHeight() {}
};

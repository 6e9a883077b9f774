#pragma once
#include "engine/Component.h"

namespace eng {

// A component that can be switched on and off. Switching a script while its object is
// active runs its OnEnable / OnDisable.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

 protected:
  Behaviour() = default;
};

}  // namespace eng

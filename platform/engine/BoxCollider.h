#pragma once
#include "engine/Behaviour.h"
#include "engine/Vector3.h"

namespace eng {

// What makes an object touchable; a disabled collider lets touches pass it by.
class BoxCollider : public Behaviour {
 public:
  Vector3 size = Vector3::one();
  Vector3 center;

  void DescribeState(std::string& out) const override;
};

}  // namespace eng

#pragma once
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector3.h"

// Eases its object's local position towards a target, on real time, and switches itself off
// on arrival. The scroll panel on the same object keeps its scroll bars in step.
class SpringPanel : public eng::Script<SpringPanel> {
 public:
  // Within this distance the panel snaps onto the target and the spring ends.
  static constexpr float kArrivalDistance = 0.01f;

  eng::Vector3 target;
  float strength = 10.0f;

  // Starts (or retargets) the spring of an object, adding the component when missing.
  static eng::Ref<SpringPanel> Begin(eng::Ref<eng::GameObject> go, eng::Vector3 position, float strength);

  void Update() override;
};

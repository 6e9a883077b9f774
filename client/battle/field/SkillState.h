#pragma once
#include "engine/Script.h"

// A scene component of the skill family that does nothing each frame; no prefab carries it.
class SkillState : public eng::Script<SkillState> {
 public:
  void Start() override {}
  void Update() override {}
};

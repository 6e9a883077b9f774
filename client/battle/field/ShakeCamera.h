#pragma once
#include "engine/MessageTable.h"
#include "engine/Script.h"

// Shakes its object (the combined attack's shake target) up and down by two units every
// second frame between the combined attack's start and stop messages (SkillCombine names
// them); a stop leaves it where it stands.
class ShakeCamera : public eng::Script<ShakeCamera> {
 public:
  static constexpr float kOffset = 2.0f;
  static constexpr int kFramesPerMove = 2;

  static void Messages(eng::MessageTable<ShakeCamera>& t);

  void StartShake();
  void StopShake();
  void Update() override;

  bool shaking() const { return shaking_; }

 private:
  bool up_ = true;
  bool shaking_ = false;
  int frames_ = 0;
};

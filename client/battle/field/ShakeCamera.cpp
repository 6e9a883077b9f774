/*
 * Flips its object between y 2 and y -2 while shaking, driven by two messages and the frame
 * update.
 */
#include "battle/field/ShakeCamera.h"

#include <string>

#include "battle/skills/SkillCombine.h"
#include "engine/Transform.h"

void ShakeCamera::Messages(eng::MessageTable<ShakeCamera>& t) {
  t.On(std::string(Games::LogicObject::SkillCombine::StartShakeMessage), &ShakeCamera::StartShake);
  t.On(std::string(Games::LogicObject::SkillCombine::StopShakeMessage), &ShakeCamera::StopShake);
}

void ShakeCamera::StartShake() {
  shaking_ = true;
  up_ = true;
  frames_ = 0;
}

void ShakeCamera::StopShake() { shaking_ = false; }

void ShakeCamera::Update() {
  if (!shaking_) return;
  // The first frame just counts, the second moves.
  if (++frames_ < kFramesPerMove) return;
  frames_ = 0;
  // Sets the whole local position, so x and z become 0.
  transform()->SetLocalPosition(eng::Vector3(0.0f, up_ ? kOffset : -kOffset, 0.0f));
  up_ = !up_;
}

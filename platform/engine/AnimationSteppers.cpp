#include "engine/AnimationSteppers.h"

#include <array>

#include "engine/Animation.h"

namespace eng {
namespace {
constexpr size_t kSlots = 2;
// Kept across engine resets: steppers are code, and each walks only live objects.
std::array<std::function<void(float)>, kSlots>& Steppers() {
  static auto* steppers = new std::array<std::function<void(float)>, kSlots>();
  return *steppers;
}
}  // namespace

void AnimationSteppers::Register(Slot slot, std::function<void(float dt)> step) {
  Steppers()[static_cast<size_t>(slot)] = std::move(step);
}

bool AnimationSteppers::IsRegistered(Slot slot) { return static_cast<bool>(Steppers()[static_cast<size_t>(slot)]); }

void AnimationSteppers::Run(float dt) {
  Animation::StepAll(dt);
  for (const auto& step : Steppers())
    if (step) step(dt);
}

}  // namespace eng

#include "battle/skills/AimAngle.h"

#include <cmath>
#include <numbers>

namespace Games::LogicObject {

float AimAngle(float dx, float dy) {
  if (dx == 0.0f && dy == 0.0f) return 0.0f;
  // The quotient as a float, atan and the degree factor in double, the result as a float;
  // dx = 0 is an infinite quotient, A = 90.
  const auto a =
      dx == 0.0f ? 90.0f
                 : static_cast<float>(std::atan(static_cast<double>(std::fabs(dy / dx))) * 180.0 / std::numbers::pi);
  if (dx >= 0.0f && dy >= 0.0f) return a - 90.0f;
  if (dx < 0.0f && dy >= 0.0f) return 90.0f - a;
  if (dx < 0.0f) return 90.0f + a;
  return -(90.0f + a);
}

}  // namespace Games::LogicObject

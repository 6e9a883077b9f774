#pragma once
#include "engine/Vector3.h"

namespace eng {

// A rotation. The game only ever turns things about the forward (z) axis, but rotations
// compose through the hierarchy, so the full form is kept.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion identity() { return {}; }
  // Degrees about an axis (normalised here).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Degrees about z, then x, then y.
  static Quaternion Euler(Vector3 degrees);

  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(Vector3 v) const;
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // The angle about z in degrees [0, 360), meaningful for rotations about z only.
  float zAngle() const;
  bool operator==(const Quaternion&) const = default;
};

}  // namespace eng

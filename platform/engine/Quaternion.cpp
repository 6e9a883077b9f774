/*
 * Builds and combines rotations as quaternions, from which vectors are turned and z angles read
 * back.
 */
#include "engine/Quaternion.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

// The parts hold the half angle: 90 degrees about z gives z = w = about 0.707. A zero axis has no
// direction to normalise, so it yields no rotation.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const float len = axis.magnitude();
  if (len == 0.0f) return identity();
  const Vector3 n = axis / len;
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
  return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Computes q * v * Inverse(); Inverse only flips signs, so this needs a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Quaternion p{v.x, v.y, v.z, 0.0f};
  const Quaternion r = *this * p * Inverse();
  return {r.x, r.y, r.z};
}

// For -90 degrees about z, atan2 gives -45, doubled to -90, then wrapped to 270.
float Quaternion::zAngle() const {
  float deg = 2.0f * std::atan2(z, w) / kDegToRad;
  deg = std::fmod(deg, 360.0f);
  if (deg < 0.0f) deg += 360.0f;
  return deg;
}

}  // namespace eng

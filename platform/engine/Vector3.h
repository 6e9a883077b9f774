/*
 * A plain value of three floats whose arithmetic works component by component, which Transform
 * uses to combine positions and scales.
 */
#pragma once
#include <cmath>

namespace eng {

// A 3D value: positions, scales (widget sizes) and euler angles.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // The member initialisers make a default vector (0,0,0).
  constexpr Vector3() = default;
  // z may be left out, so {3, 4} means (3,4,0), whose magnitude is 5.
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  // Per-component product, as scales compose.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Compares exactly, without a tolerance: results that differ by rounding are unequal, and a
  // vector with a NaN component is unequal even to itself.
  constexpr bool operator==(const Vector3&) const = default;
};

}  // namespace eng

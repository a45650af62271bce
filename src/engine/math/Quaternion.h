#pragma once

#include "engine/math/Vector3.h"

namespace engine {

/// A unit quaternion for rotations.
///
/// Euler angles are degrees applied in one fixed order: first about Z, then about X, then about Y
/// (q = Y * X * Z). Angles read back lie in [0, 360); at the poles (X = 90 or 270) Z reads 0 and the
/// whole turn about the vertical lands in Y.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  /// The rotation of the Euler angles (degrees, order Z, X, Y).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  /// A rotation of angleDeg degrees about axis.
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  /// The rotation whose forward (+Z) is forward and whose up is as close to up as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  /// Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Rotate from towards to by at most maxDegrees.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  /// Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Quaternion Normalized() const;

  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  /// Rotate a vector.
  Vector3 operator*(Vector3 v) const;
  constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine

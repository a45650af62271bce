/*
 * The 3D value type behind the rotations, matrices and rays, with +X right, +Y up and +Z forward.
 * Operators work per component, and the static helpers combine them into products, distances,
 * blends and steps. Normalized signals a direction too short to use by returning zero, which the
 * quaternion code tests for.
 */
#pragma once

#include <cmath>

namespace engine {

/// A 3-vector of floats in scene units; y is up.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // Compares floats exactly; use Distance with a tolerance for computed positions.
  constexpr bool operator==(const Vector3&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    // The cutoff prevents a division by zero or near-zero length. A caller must therefore expect a
    // zero vector as well as a unit one.
    return m > 1e-5f ? *this / m : Zero();
  }

  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of arguments sets the sign: Cross(Right, Up) is Forward, and swapping them gives
  // Back. Parallel or zero inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  /// Component-wise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// Linear interpolation with t clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  // A t beyond 1 continues past b: from 0 to 10 with t = 1.2 gives 12.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  /// Move current towards target by at most maxDistance.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning the target itself prevents overshoot and lets repeated calls arrive exactly: steps
    // of 4 towards 10 give 4, 8, 10. The zero test matters for a negative maxDistance, where the
    // division below would otherwise be 0 / 0.
    if (m <= maxDistance || m == 0.0f) return target;
    return current + d / m * maxDistance;
  }
};

// Lets the scalar stand on the left, as in 2.0f * v.
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine

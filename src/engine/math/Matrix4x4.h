#pragma once

#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// A column-major 4x4 matrix: m[column * 4 + row].
struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  /// Translation * rotation * scale.
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);

  float operator()(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  float& operator()(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  /// General inverse; a singular matrix gives the identity.
  Matrix4x4 Inverse() const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine

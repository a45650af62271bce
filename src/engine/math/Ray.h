#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

/// A half-line: an origin and a unit direction.
struct Ray {
  Vector3 origin{};
  Vector3 direction{0.0f, 0.0f, 1.0f};

  constexpr Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  /// Distance along the ray to the plane through `point` with `normal`; false when the ray runs
  /// parallel to the plane. The distance may be negative (the plane lies behind the origin).
  bool IntersectPlane(Vector3 normal, Vector3 point, float& distance) const {
    float denom = Vector3::Dot(normal, direction);
    if (std::fabs(denom) < 1e-6f) return false;
    distance = Vector3::Dot(normal, point - origin) / denom;
    return true;
  }
};

}  // namespace engine

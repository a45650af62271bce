#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

/// Scalar helpers shared by the vector types, the tweens and the game.
namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

/// Clamp v to [lo, hi].
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
/// Clamp v to [0, 1].
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Linear interpolation without clamping t.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Wrap an angle in degrees into [0, 360).
inline float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod of a tiny negative value can round up to exactly 360.
  return r >= 360.0f ? 0.0f : r;
}
/// True when a and b differ by no more than a small relative tolerance.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
/// Move current towards target by at most maxDelta.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace Mathf
}  // namespace engine

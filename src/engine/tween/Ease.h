#pragma once

#include <cstdint>

namespace engine {

/// Easing curves: progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1. Back and elastic
/// curves leave [0, 1] on the way (overshoot); tweens interpolate without clamping.
///
/// The usual closed forms: quad t^2, cubic t^3, quart t^4, sine 1 - cos(t pi/2), expo 2^(10t - 10)
/// (exactly 0 at 0), back t^2 ((s + 1) t - s) with s = 1.70158 (s x 1.525 in in-out), elastic
/// -2^(10t - 10) sin((10t - 10.75) 2pi/3) (period 0.3, in-out: 0.45), bounce the four-parabola
/// curve with 7.5625 t^2; Out is 1 - In(1 - t) and InOut runs In on the first half and Out on the
/// second.
enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The easing of every tween that does not set one (shakes excepted: they are linear).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value of t; t outside [0, 1] is clamped first.
float EaseValue(Ease ease, float t);

/// The name of a curve ("OutQuad"), for logs and tests.
const char* EaseName(Ease ease);

}  // namespace engine

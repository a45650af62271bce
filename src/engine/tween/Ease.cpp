/*
 * Computes eased progress from a small set of In shapes, which Out mirrors and InOut squeezes into
 * two halves. Bounce works the other way round, with its Out form as the base, and a few curves
 * use a direct closed form. EaseValue settles both ends before it chooses a curve, so the results
 * there are exactly 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
// InOut halves a shape's height, so the in-out curve needs a larger factor for the same overshoot.
// InBack dips to about -0.1; InBackInOut dips to about -0.2, which is halved to -0.1.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * Mathf::PI / 3.0f;       // period 0.3
constexpr float kElasticInOut = 2.0f * Mathf::PI / 4.5f;  // period 0.45

// n is d squared, so the first parabola reaches 1 at t = 1/d. Each later arc is shifted to its own
// centre and raised so that it meets 1 at both ends: for t = 0.5, t becomes about -0.045 and the
// result is 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Needs in(1) to be 1, or the halves would not meet at 0.5. With InQuad, 0.25 gives 0.25 * 0.5 =
// 0.125 and 0.75 gives 1 - 0.125 = 0.875.
float InOut(float (*in)(float), float t) { return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f; }

float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InSine(float t) { return 1.0f - std::cos(t * Mathf::PI * 0.5f); }
float InExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float InBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float InBackInOut(float t) { return t * t * ((kBackInOut + 1.0f) * t - kBackInOut); }
float InElastic(float t) {
  // The formula gives about -0.0005 at 0, so the ends are returned directly.
  if (t <= 0.0f || t >= 1.0f) return t;
  return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
}
float InElasticInOut(float t) {
  if (t <= 0.0f || t >= 1.0f) return t;
  return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 11.125f) * kElasticInOut);
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float Out(float (*in)(float), float t) { return 1.0f - in(1.0f - t); }

}  // namespace

float EaseValue(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // NaN too
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return InOut(InQuad, t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return Out(InCubic, t);
    case Ease::InOutCubic: return InOut(InCubic, t);
    case Ease::InQuart: return InQuart(t);
    case Ease::OutQuart: return Out(InQuart, t);
    case Ease::InOutQuart: return InOut(InQuart, t);
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
    case Ease::InExpo: return InExpo(t);
    // As t nears 1 this reaches only about 0.999; the early return above supplies the exact 1.
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo: return InOut(InExpo, t);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return Out(InBack, t);
    case Ease::InOutBack: return InOut(InBackInOut, t);
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return Out(InElastic, t);
    case Ease::InOutElastic: return InOut(InElasticInOut, t);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOut(InBounce, t);
  }
  // Reached only when ease holds a value outside the enumerators, which then acts as Linear.
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InQuart: return "InQuart";
    case Ease::OutQuart: return "OutQuart";
    case Ease::InOutQuart: return "InOutQuart";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InExpo: return "InExpo";
    case Ease::OutExpo: return "OutExpo";
    case Ease::InOutExpo: return "InOutExpo";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    case Ease::InElastic: return "InElastic";
    case Ease::OutElastic: return "OutElastic";
    case Ease::InOutElastic: return "InOutElastic";
    case Ease::InBounce: return "InBounce";
    case Ease::OutBounce: return "OutBounce";
    case Ease::InOutBounce: return "InOutBounce";
  }
  return "?";
}

}  // namespace engine

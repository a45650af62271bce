/*
 * Serves the clock values of one bound TimeState through static getters. With none bound, State
 * falls back to a default-constructed one, so getters need no null check.
 */
#include "engine/scene/Time.h"

namespace engine {
namespace {
TimeState* gTime = nullptr;
}  // namespace

// Only the pointer is kept, so the state must outlive its binding.
void Time::Bind(TimeState* state) { gTime = state; }

const TimeState& Time::State() {
  static const TimeState kStopped{};
  return gTime ? *gTime : kStopped;
}

float Time::deltaTime() {
  const TimeState& s = State();
  // Inside a fixed step callers get the fixed step's length.
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  const TimeState& s = State();
  return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtimeSinceStartup); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
  // Negative values and NaN both fail the comparison and become 0.
  if (gTime) gTime->timeScale = scale > 0.0f ? scale : 0.0f;
}
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
int64_t Time::frameCount() { return State().frameCount; }
bool Time::inFixedStep() { return State().inFixedStep; }

}  // namespace engine

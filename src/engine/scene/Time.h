#pragma once

#include <cstdint>

namespace engine {

/// The engine's time values for the current frame.
struct TimeState {
  float deltaTime = 0.0f;          // game time of this frame (scaled, clamped)
  float unscaledDeltaTime = 0.0f;  // real time of this frame
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;  // 50 Hz
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0.0;          // game time since start
  double unscaledTime = 0.0;  // real time since start, by frames
  double fixedTime = 0.0;     // game time of the last fixed step
  double realtimeSinceStartup = 0.0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

/// Static access to the running engine's time. During a fixed step deltaTime is the fixed step and
/// time is the fixed step's time.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float timeScale();
  /// Scale game time; 0 stops game time and fixed steps, negative values read as 0.
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static int64_t frameCount();
  static bool inFixedStep();

  /// The engine installs its state here; null reads as a stopped clock.
  static void Bind(TimeState* state);

 private:
  static const TimeState& State();
};

}  // namespace engine

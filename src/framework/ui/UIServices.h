#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace framework {

/// What the screens reach outside the framework core, set once at start-up: the click sound, the
/// device vibration and the analytics log. Each is optional; an unset service does nothing. Tests
/// set recorders.
class UIServices {
 public:
  /// Parameters of an analytics event, in order.
  using LogParams = std::vector<std::pair<std::string, std::string>>;

  /// A one-shot sound by clip name with a minimum replay interval in seconds (0: none).
  using PlaySoundFn = std::function<void(const std::string& clipName, float interval)>;
  /// A vibration of `milliseconds` at `amplitude`.
  using VibrateFn = std::function<void(int64_t milliseconds, int32_t amplitude)>;
  /// An analytics event: category and parameters.
  using AddLogFn = std::function<void(const std::string& category, const LogParams& params)>;

  static void SetPlaySound(PlaySoundFn fn);
  static void SetVibrate(VibrateFn fn);
  static void SetAddLog(AddLogFn fn);
  /// Unset all three.
  static void Reset();

  static void PlaySound(const std::string& clipName, float interval);
  static void Vibrate(int64_t milliseconds, int32_t amplitude);
  static void AddLog(const std::string& category, const LogParams& params);
};

}  // namespace framework

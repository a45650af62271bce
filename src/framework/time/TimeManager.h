#pragma once

#include <cstdint>

namespace framework {

/// A cached copy of the UTC wall clock (Unix milliseconds), taken when the class is first used and
/// at every UpdateTime. The game's own clock is TimeUtil::GetCurrentUTCMilliSeconds.
class TimeManager {
 public:
  TimeManager() = delete;

  /// The cached Unix milliseconds.
  static int64_t CurrentUtcMilliSeconds();
  /// The cached value becomes now.
  static void UpdateTime();
  /// The cached value in whole seconds (truncated).
  static int64_t CurrentUtcSeconds();
};

}  // namespace framework

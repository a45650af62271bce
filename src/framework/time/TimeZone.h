#pragma once

#include <cstdint>
#include <optional>

namespace framework {

/// The local time zone of the date texts: the device's own zone (with its daylight-saving rules)
/// unless a fixed offset was set (tests, headless runs).
class TimeZone {
 public:
  TimeZone() = delete;

  /// Use a fixed offset in minutes east of UTC; nullopt goes back to the device's zone.
  static void SetFixedOffset(std::optional<int32_t> minutesEastOfUtc);
  /// The fixed offset, if one is set.
  static std::optional<int32_t> fixedOffset();
  /// The offset from UTC in seconds at the given Unix-second instant.
  static int64_t OffsetSecondsAt(int64_t unixSeconds);
};

}  // namespace framework

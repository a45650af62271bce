#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The desktop build's analytics sink: when enabled, every event the device interface would hand
/// to the native host is appended to a file, one line each, exactly as the host would receive it:
///
///     <channel> TAB <event name> TAB <JSON text>
///
/// (channel 2 for the game's own events, 3 and 4 for the unused adjust and firebase channels). The
/// JSON texts the game writes never hold a raw tab or line break. Each line is flushed at once, so
/// the file is complete even after a crash. Main thread only.
class AnalyticsLog {
 public:
  AnalyticsLog() = delete;

  /// Start a new log at `path` (an existing file is replaced). False, with an error line in the
  /// engine log, when the file cannot be opened; the log then stays off.
  static bool Enable(const std::string& path);
  /// Close the file; events go nowhere again.
  static void Disable();
  static bool IsEnabled();
  /// Append one event; nothing while disabled. A failed write logs an error and turns the log off.
  static void Write(int channel, std::string_view eventName, std::string_view jsonStr);
};

}  // namespace platform

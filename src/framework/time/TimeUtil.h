#pragma once

#include <cstdint>
#include <string>

namespace framework {

/// A calendar date and time.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;  // 0 Sunday to 6 Saturday
  int dayOfYear = 1;  // 1-366
};

/// The game's one clock, UTC day arithmetic and the duration and date texts.
///
/// The clock is engine::WallClock::Current() (injectable). A UTC day is always 86,400 seconds; day(s)
/// is s / 86,400 truncated toward zero. Local time (date texts only) follows TimeZone. Duration texts
/// take a negative input as 0, round it to the nearest millisecond (halves up) and split it into
/// whole days, hours, minutes and seconds; NaN throws std::invalid_argument and a duration beyond
/// the largest time span throws std::overflow_error.
class TimeUtil {
 public:
  TimeUtil() = delete;

  /// Now as Unix milliseconds.
  static int64_t GetCurrentUTCMilliSeconds();
  /// Now as whole Unix seconds.
  static int64_t GetCurrentUTSeconds();

  /// Both stamps (Unix seconds) on the same UTC day.
  static bool isSameDay(int64_t day1, int64_t day2);
  /// The start of the UTC day after the one of `currentSeconds`.
  static int64_t GetTomorrowBeginUTCSconds(int64_t currentSeconds);
  static int64_t GetTomorrowBeginUTCSconds();
  /// The start of today's UTC day.
  static int64_t GetTodayBeginUTCSconds();
  /// lastTime is earlier than currentTime and on another UTC day.
  static bool IsNextDay(int64_t lastTime, int64_t currentTime);
  /// day(currentTime) - day(lastTime), clamped to the 32-bit range.
  static int32_t DifferDays(int64_t lastTime, int64_t currentTime);
  /// The UTC days differ by exactly four.
  static bool DifferFourDays(int64_t lastTime, int64_t currentTime);

  /// Seconds as "HH:mm:ss" with total hours ("25:01:01", "100:00:00").
  static std::string GetTimeStrFromSeconds(double time);
  /// Seconds as "{total minutes}m{seconds}s" ("62m5s").
  static std::string GetMSStrFromSeconds(double time);
  /// Milliseconds as "HH:mm:ss" with total hours.
  static std::string GetTimeHourString(double time);
  /// Milliseconds as "{days}day HH:mm:ss".
  static std::string GetTimeDayHourString(double time);
  /// Seconds as "HH:mm" with total hours.
  static std::string GetTimeHMFromSeconds(double time);
  /// Milliseconds as "mm:ss" with total minutes.
  static std::string GetTimeMSFromMill(double time);
  /// Whole seconds as "{d}d {h}h {m}m {s}s".
  static std::string GetDHMS(int64_t seconds);

  /// The epoch plus `totalSeconds` (rounded to the millisecond) in local time. Throws
  /// std::out_of_range outside the years 1 to 9999 or for a non-finite input.
  static DateTime GetLocalTime(double totalSeconds);
  /// The local date of a Unix-second stamp as "yyyy-MM-dd".
  static std::string FormatDate(int64_t seconds);
  /// The local date of a Unix-second stamp as "yyyy/MM/dd".
  static std::string FormatDate2(int64_t seconds);
  /// Now in UTC as "yyyy-MM-ddTHH:mm:ss.fffZ".
  static std::string GetCurrentTimeString();
  /// A short relative local date: "Mar 05 2024" (another year), "14:07" (today), "Mar 05" (more
  /// than seven days back) or "Tue, Mar 05".
  static std::string FormatChatTime(int64_t seconds);
};

}  // namespace framework

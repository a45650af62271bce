/*
 * Turns time stamps into day numbers, duration texts and calendar dates. Durations pass through
 * DurationMs, which rounds and checks, and then Split; dates pass through Calendar, which local
 * dates reach after LocalFromUnixMs has added the zone offset. Day numbers truncate toward zero,
 * whereas Calendar floors, so the two count days differently before 1970. Ranges are checked
 * before the casts and multiplications that could overflow.
 */
#include "framework/time/TimeUtil.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "framework/time/TimeZone.h"

namespace framework {
namespace {
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMsPerDay = kSecondsPerDay * 1000;
// The largest time span, in whole milliseconds.
constexpr double kMaxSpanMs = 922337203685477.0;
// Years 1 to 9999 in Unix milliseconds.
constexpr int64_t kMinUnixMs = -62135596800000LL;
constexpr int64_t kMaxUnixMs = 253402300799999LL;

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The days on both sides of the epoch share number 0: -1 and 86399 give 0, and 86400 gives 1.
int64_t Day(int64_t seconds) { return seconds / kSecondsPerDay; }  // truncated toward zero

// A duration in whole milliseconds: negative as 0, rounded to the millisecond.
int64_t DurationMs(double value, double msPerUnit) {
  // Tested first so that NaN gets its own exception; the negated comparison below would report it
  // as too long.
  if (std::isnan(value)) throw std::invalid_argument("duration is not a number");
  if (value < 0) value = 0;
  // Adding a half before the truncating cast rounds to nearest: 1.2346 s becomes 1234.6, then
  // 1235.1, and ends as 1235 ms.
  double ms = value * msPerUnit + 0.5;
  // Has to precede the cast, because converting a double that does not fit int64_t is undefined.
  if (!(ms <= kMaxSpanMs)) throw std::overflow_error("duration is too long");
  return static_cast<int64_t>(ms);
}

struct Parts {
  int64_t days, hours, minutes, seconds, totalHours, totalMinutes;
};

// The plain fields wrap at the next larger unit and the totals do not. 90061000 ms gives 1 day, 1
// hour, 1 minute and 1 second, with 25 total hours and 1501 total minutes. A remainder below one
// second is dropped.
Parts Split(int64_t ms) {
  return Parts{ms / kMsPerDay, (ms / 3600000) % 24, (ms / 60000) % 60, (ms / 1000) % 60, ms / 3600000, ms / 60000};
}

// Division rounding down, where the built-in one truncates: with b = 1000, a = -1 gives -1 instead
// of 0, while an exact -1000 stays -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

DateTime Calendar(int64_t unixMs) {
  if (unixMs < kMinUnixMs || unixMs > kMaxUnixMs) throw std::out_of_range("date outside the years 1 to 9999");
  using namespace std::chrono;
  // Flooring keeps msOfDay between 0 and 86399999 before 1970 as well. For -1 ms the day is -1 and
  // msOfDay 86399999, which reads as 1969-12-31 23:59:59.999.
  int64_t dayNumber = FloorDiv(unixMs, kMsPerDay);
  int64_t msOfDay = unixMs - dayNumber * kMsPerDay;
  sys_days date{days{dayNumber}};
  year_month_day ymd{date};
  sys_days yearStart{ymd.year() / January / 1};
  DateTime dt;
  dt.year = static_cast<int>(ymd.year());
  dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  dt.hour = static_cast<int>(msOfDay / 3600000);
  dt.minute = static_cast<int>(msOfDay / 60000 % 60);
  dt.second = static_cast<int>(msOfDay / 1000 % 60);
  dt.millisecond = static_cast<int>(msOfDay % 1000);
  dt.dayOfWeek = static_cast<int>(weekday{date}.c_encoding());
  // 1 January is zero days from the year's start, so one is added to count from 1.
  dt.dayOfYear = static_cast<int>((date - yearStart).count()) + 1;
  return dt;
}

DateTime LocalFromUnixMs(int64_t unixMs) {
  if (unixMs < kMinUnixMs || unixMs > kMaxUnixMs) throw std::out_of_range("date outside the years 1 to 9999");
  // The offset is looked up for the instant itself, floored so that -1 ms asks about second -1 and
  // not 0. Calendar repeats the range check because the shift can cross either end.
  int64_t offsetMs = TimeZone::OffsetSecondsAt(FloorDiv(unixMs, 1000)) * 1000;
  return Calendar(unixMs + offsetMs);
}

DateTime LocalFromUnixSeconds(int64_t seconds) {
  // Checked in seconds, before the multiplication by 1000 that could overflow for a large stamp.
  if (seconds < kMinUnixMs / 1000 || seconds > kMaxUnixMs / 1000)
    throw std::out_of_range("date outside the years 1 to 9999");
  return LocalFromUnixMs(seconds * 1000);
}

}  // namespace

int64_t TimeUtil::GetCurrentUTCMilliSeconds() { return engine::WallClock::Current().UnixMilliseconds(); }

int64_t TimeUtil::GetCurrentUTSeconds() { return GetCurrentUTCMilliSeconds() / 1000; }

bool TimeUtil::isSameDay(int64_t day1, int64_t day2) { return Day(day1) == Day(day2); }

int64_t TimeUtil::GetTomorrowBeginUTCSconds(int64_t currentSeconds) {
  // The quotient goes through a double, as the day counter always has.
  auto days = static_cast<int64_t>(std::trunc(static_cast<double>(currentSeconds) / 86400.0));
  // A stamp exactly on midnight moves on to the following one: 86400 gives 172800, as does 100000.
  return (days + 1) * kSecondsPerDay;
}

int64_t TimeUtil::GetTomorrowBeginUTCSconds() { return GetTomorrowBeginUTCSconds(GetCurrentUTSeconds()); }

int64_t TimeUtil::GetTodayBeginUTCSconds() { return Day(GetCurrentUTSeconds()) * kSecondsPerDay; }

bool TimeUtil::IsNextDay(int64_t lastTime, int64_t currentTime) {
  return lastTime < currentTime && Day(lastTime) != Day(currentTime);
}

int32_t TimeUtil::DifferDays(int64_t lastTime, int64_t currentTime) {
  int64_t d = Day(currentTime) - Day(lastTime);  // cannot overflow: both are at most 2^63 / 86400
  // The clamp comes before the narrowing cast, so a huge gap keeps its sign instead of wrapping.
  if (d > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (d < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

bool TimeUtil::DifferFourDays(int64_t lastTime, int64_t currentTime) { return Day(currentTime) - Day(lastTime) == 4; }

std::string TimeUtil::GetTimeStrFromSeconds(double time) {
  // Only the millisecond is rounded, and Split then cuts the fraction: 59.7 shows as 00:00:59,
  // while 59.9996 becomes 60000 ms and shows as 00:01:00.
  Parts p = Split(DurationMs(time, 1000.0));
  return fmt::format("{:02}:{:02}:{:02}", p.totalHours, p.minutes, p.seconds);
}

std::string TimeUtil::GetMSStrFromSeconds(double time) {
  Parts p = Split(DurationMs(time, 1000.0));
  return fmt::format("{}m{}s", p.totalMinutes, p.seconds);
}

std::string TimeUtil::GetTimeHourString(double time) {
  // A factor of 1.0 means the input is already in milliseconds, so 3661000 gives 01:01:01.
  Parts p = Split(DurationMs(time, 1.0));
  return fmt::format("{:02}:{:02}:{:02}", p.totalHours, p.minutes, p.seconds);
}

std::string TimeUtil::GetTimeDayHourString(double time) {
  Parts p = Split(DurationMs(time, 1.0));
  // Days are shown apart, so the wrapped hours are used: 90061000 gives "1day 01:01:01".
  return fmt::format("{}day {:02}:{:02}:{:02}", p.days, p.hours, p.minutes, p.seconds);
}

std::string TimeUtil::GetTimeHMFromSeconds(double time) {
  Parts p = Split(DurationMs(time, 1000.0));
  return fmt::format("{:02}:{:02}", p.totalHours, p.minutes);
}

std::string TimeUtil::GetTimeMSFromMill(double time) {
  Parts p = Split(DurationMs(time, 1.0));
  // Minutes do not wrap into hours: 3725000 gives 62:05.
  return fmt::format("{:02}:{:02}", p.totalMinutes, p.seconds);
}

std::string TimeUtil::GetDHMS(int64_t seconds) {
  Parts p = Split(DurationMs(static_cast<double>(seconds), 1000.0));
  return fmt::format("{}d {}h {}m {}s", p.days, p.hours, p.minutes, p.seconds);
}

DateTime TimeUtil::GetLocalTime(double totalSeconds) {
  // NaN would slip through the range test below, since both of its comparisons would be false.
  if (!std::isfinite(totalSeconds)) throw std::out_of_range("time is not a finite number");
  // The half takes the sign of the input because the cast truncates toward zero: -1.5004 s becomes
  // -1500.9 and ends as -1500 ms.
  double ms = totalSeconds * 1000.0 + (totalSeconds >= 0 ? 0.5 : -0.5);
  if (ms < static_cast<double>(kMinUnixMs) || ms > static_cast<double>(kMaxUnixMs))
    throw std::out_of_range("date outside the years 1 to 9999");
  return LocalFromUnixMs(static_cast<int64_t>(ms));
}

std::string TimeUtil::FormatDate(int64_t seconds) {
  DateTime t = LocalFromUnixSeconds(seconds);
  return fmt::format("{:04}-{:02}-{:02}", t.year, t.month, t.day);
}

std::string TimeUtil::FormatDate2(int64_t seconds) {
  DateTime t = LocalFromUnixSeconds(seconds);
  return fmt::format("{:04}/{:02}/{:02}", t.year, t.month, t.day);
}

std::string TimeUtil::GetCurrentTimeString() {
  // Calendar is called directly, without a zone offset, so the Z suffix holds.
  DateTime t = Calendar(GetCurrentUTCMilliSeconds());
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.year, t.month, t.day, t.hour, t.minute, t.second,
                     t.millisecond);
}

std::string TimeUtil::FormatChatTime(int64_t seconds) {
  DateTime t = LocalFromUnixSeconds(seconds);
  // Now is converted to local time too, so that years and days are compared in the same zone.
  DateTime now = LocalFromUnixMs(GetCurrentUTCMilliSeconds());
  const char* month = kMonths[t.month - 1];
  // The year is compared before the distance, so a stamp from 31 December read on 1 January gets
  // the full date. The tests below can then rely on dayOfYear alone.
  if (now.year != t.year) return fmt::format("{} {:02} {:04}", month, t.day, t.year);
  if (now.dayOfYear == t.dayOfYear) return fmt::format("{:02}:{:02}", t.hour, t.minute);
  // With now on day 65, day 58 is seven back and keeps its weekday, while day 57 shows only the
  // date. A later day of the same year gives a negative difference and gets the weekday form.
  if (now.dayOfYear - t.dayOfYear > 7) return fmt::format("{} {:02}", month, t.day);
  return fmt::format("{}, {} {:02}", kWeekdays[t.dayOfWeek], month, t.day);
}

}  // namespace framework

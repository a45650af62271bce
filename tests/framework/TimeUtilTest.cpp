/*
 * Checks the day arithmetic, duration texts and date texts of TimeUtil, plus the fixed offset of
 * TimeZone. Tests that depend on the current time or the local zone derive from FixedTime, which
 * installs a manual clock as the current wall clock and lets a test set instant and zone together
 * through At. Both settings are shared static state, so they are undone after the test. The day
 * and duration tests use plain TEST because their results come from the arguments alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Clock.h"
#include "framework/time/TimeUtil.h"
#include "framework/time/TimeZone.h"

namespace {

using framework::TimeUtil;
using framework::TimeZone;

// A fixed wall clock and time zone for one test.
class FixedTime : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test starts with its own clock and can't
  // see an instant set by an earlier one.
  void SetUp() override { engine::WallClock::SetCurrent(clock_); }
  void TearDown() override {
    engine::WallClock::SetCurrent(nullptr);
    TimeZone::SetFixedOffset(std::nullopt);
  }
  // The instant is in milliseconds and the zone in minutes east of UTC. Leaving the zone out fixes
  // it at UTC, which differs from std::nullopt, where the device zone applies.
  void At(int64_t unixMs, int32_t zoneMinutes = 0) {
    clock_->Set(unixMs);
    TimeZone::SetFixedOffset(zoneMinutes);
  }
  std::shared_ptr<engine::ManualWallClock> clock_ = std::make_shared<engine::ManualWallClock>();
};

TEST_F(FixedTime, ClockReadsTheWallClock) {
  At(1'709'640'245'999);
  EXPECT_EQ(TimeUtil::GetCurrentUTCMilliSeconds(), 1'709'640'245'999);
  // Milliseconds are cut off, not rounded: 999 ms past second 245 still gives 245. The day starts
  // 43'445 seconds earlier, at 1'709'596'800, and tomorrow is that plus 86'400.
  EXPECT_EQ(TimeUtil::GetCurrentUTSeconds(), 1'709'640'245);
  EXPECT_EQ(TimeUtil::GetTodayBeginUTCSconds(), 1'709'596'800);
  EXPECT_EQ(TimeUtil::GetTomorrowBeginUTCSconds(), 1'709'683'200);
}

TEST(TimeUtilDays, DayArithmetic) {
  struct Case {
    int64_t a, b;
    bool sameDay, nextDay;
    int32_t differ;
    bool four;
  };
  // Results follow day numbers (seconds / 86'400), not elapsed time: 100 and 4 * 86'400 + 86'399
  // lie almost five days apart but are days 0 and 4, so they differ by four. IsNextDay holds for a
  // later day in general, not just the following one, while DifferFourDays needs exactly four.
  const Case cases[] = {
      {0, 86'399, true, false, 0, false},
      {86'399, 86'400, false, true, 1, false},
      {86'400, 86'399, false, false, -1, false},  // the first stamp is the later one
      {86'400, 86'400, true, false, 0, false},
      {0, 4 * 86'400, false, true, 4, true},
      {100, 4 * 86'400 + 86'399, false, true, 4, true},
      {0, 5 * 86'400, false, true, 5, false},
      {-1, 0, true, false, 0, false},  // day numbers truncate toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
    EXPECT_EQ(TimeUtil::isSameDay(c.a, c.b), c.sameDay);
    EXPECT_EQ(TimeUtil::IsNextDay(c.a, c.b), c.nextDay);
    EXPECT_EQ(TimeUtil::DifferDays(c.a, c.b), c.differ);
    EXPECT_EQ(TimeUtil::DifferFourDays(c.a, c.b), c.four);
  }
  // The day difference here is far beyond 32 bits and must be clamped to the int32_t limit instead
  // of wrapping.
  EXPECT_EQ(TimeUtil::DifferDays(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()),
            std::numeric_limits<int32_t>::max());
}

TEST(TimeUtilDays, TomorrowBegins) {
  // Midnight itself belongs to the day it opens, so 86'400 gives 172'800. For -1 the day number
  // truncates to 0, so the result is 86'400 and not 0.
  const std::pair<int64_t, int64_t> cases[] = {
      {0, 86'400}, {86'399, 86'400}, {86'400, 172'800}, {1'709'640'245, 1'709'683'200}, {-1, 86'400}};
  for (auto [now, tomorrow] : cases) EXPECT_EQ(TimeUtil::GetTomorrowBeginUTCSconds(now), tomorrow) << now;
}

TEST(TimeUtilTexts, DurationFormats) {
  struct Case {
    std::string (*format)(double);
    // Carried along for the failure message, since a function pointer doesn't print as a name.
    const char* name;
    double input;
    const char* text;
  };
  // Inputs are rounded to whole milliseconds and then cut to seconds: 59.9996 becomes 60'000 ms
  // and shows a full minute, while 59.9994 becomes 59'999 ms and stays at 59. The largest unit of
  // a format doesn't wrap, so 360'000 seconds read as 100 hours; only the day formats carry hours
  // over into days.
  const Case cases[] = {
      {TimeUtil::GetTimeStrFromSeconds, "GetTimeStrFromSeconds", -5, "00:00:00"},
      {TimeUtil::GetTimeStrFromSeconds, "GetTimeStrFromSeconds", 90'061, "25:01:01"},
      {TimeUtil::GetTimeStrFromSeconds, "GetTimeStrFromSeconds", 360'000, "100:00:00"},
      {TimeUtil::GetTimeStrFromSeconds, "GetTimeStrFromSeconds", 59.9996, "00:01:00"},  // rounded to the ms first
      {TimeUtil::GetTimeStrFromSeconds, "GetTimeStrFromSeconds", 59.6, "00:00:59"},
      {TimeUtil::GetTimeStrFromSeconds, "GetTimeStrFromSeconds", 59.9994, "00:00:59"},
      {TimeUtil::GetMSStrFromSeconds, "GetMSStrFromSeconds", 3'725, "62m5s"},
      {TimeUtil::GetMSStrFromSeconds, "GetMSStrFromSeconds", 0, "0m0s"},
      {TimeUtil::GetMSStrFromSeconds, "GetMSStrFromSeconds", -1, "0m0s"},
      {TimeUtil::GetTimeHourString, "GetTimeHourString", 90'061'000, "25:01:01"},
      {TimeUtil::GetTimeHourString, "GetTimeHourString", 999.6, "00:00:01"},
      {TimeUtil::GetTimeDayHourString, "GetTimeDayHourString", 90'061'000, "1day 01:01:01"},
      {TimeUtil::GetTimeDayHourString, "GetTimeDayHourString", 0, "0day 00:00:00"},
      {TimeUtil::GetTimeHMFromSeconds, "GetTimeHMFromSeconds", 3'599, "00:59"},
      {TimeUtil::GetTimeHMFromSeconds, "GetTimeHMFromSeconds", 360'000, "100:00"},
      {TimeUtil::GetTimeMSFromMill, "GetTimeMSFromMill", 61'000, "01:01"},
      {TimeUtil::GetTimeMSFromMill, "GetTimeMSFromMill", 6'000'000, "100:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.format(c.input), c.text) << c.name << "(" << c.input << ")";

  const std::pair<int64_t, const char*> dhms[] = {
      {90'061, "1d 1h 1m 1s"}, {0, "0d 0h 0m 0s"}, {-90'061, "0d 0h 0m 0s"}};
  for (auto [seconds, text] : dhms) EXPECT_EQ(TimeUtil::GetDHMS(seconds), text) << seconds;
}

TEST(TimeUtilTexts, DurationsThatHaveNoText) {
  // NaN and too large a value throw different types, so callers can tell them apart. A finite
  // 1e300 counts as too large just like infinity.
  EXPECT_THROW(TimeUtil::GetTimeStrFromSeconds(std::nan("")), std::invalid_argument);
  EXPECT_THROW(TimeUtil::GetTimeStrFromSeconds(std::numeric_limits<double>::infinity()), std::overflow_error);
  EXPECT_THROW(TimeUtil::GetTimeHourString(1e300), std::overflow_error);
  EXPECT_NO_THROW(TimeUtil::GetTimeStrFromSeconds(-std::numeric_limits<double>::infinity()));  // negative reads as 0
}

TEST_F(FixedTime, DateFormatsInTheLocalZone) {
  struct Case {
    int64_t seconds;
    int32_t zoneMinutes;
    const char* date;
    const char* date2;
  };
  // The first stamp is midnight UTC on 5 March, so one hour west is still 4 March. One second
  // before it, 330 minutes east, it is already 05:29:59 on 5 March.
  const Case cases[] = {
      {1'709'596'800, 0, "2024-03-05", "2024/03/05"},
      {1'709'596'800, -60, "2024-03-04", "2024/03/04"},
      {1'709'596'800 - 1, 330, "2024-03-05", "2024/03/05"},
      {0, 0, "1970-01-01", "1970/01/01"},
      {-86'400, 0, "1969-12-31", "1969/12/31"},
  };
  for (const Case& c : cases) {
    // The clock stays at 0 because the dates must come from the argument; only the zone matters
    // here.
    At(0, c.zoneMinutes);
    EXPECT_EQ(TimeUtil::FormatDate(c.seconds), c.date) << c.seconds << " zone " << c.zoneMinutes;
    EXPECT_EQ(TimeUtil::FormatDate2(c.seconds), c.date2) << c.seconds << " zone " << c.zoneMinutes;
  }
}

TEST_F(FixedTime, CurrentTimeStringIsUtc) {
  At(1'709'640'245'123, 600);  // the local zone plays no part
  EXPECT_EQ(TimeUtil::GetCurrentTimeString(), "2024-03-05T12:04:05.123Z");
  At(7, 0);
  EXPECT_EQ(TimeUtil::GetCurrentTimeString(), "1970-01-01T00:00:00.007Z");
}

TEST_F(FixedTime, LocalTime) {
  At(0, 120);
  // The fraction .1236 is 123.6 ms and rounds to 124. The two-hour offset moves 12:04:05 UTC to
  // 14:04:05.
  framework::DateTime t = TimeUtil::GetLocalTime(1'709'640'245.1236);
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.hour, 14);
  EXPECT_EQ(t.minute, 4);
  EXPECT_EQ(t.second, 5);
  EXPECT_EQ(t.millisecond, 124);  // rounded to the millisecond
  EXPECT_EQ(t.dayOfWeek, 2);      // Tuesday
  // Counted from 1, with the leap day included: 31 + 29 + 5.
  EXPECT_EQ(t.dayOfYear, 65);
  // NaN is reported as out_of_range here, unlike the invalid_argument of the duration formats.
  EXPECT_THROW(TimeUtil::GetLocalTime(std::nan("")), std::out_of_range);
  EXPECT_THROW(TimeUtil::GetLocalTime(1e15), std::out_of_range);
}

TEST_F(FixedTime, ChatTime) {
  struct Case {
    int64_t nowSeconds;
    int32_t zoneMinutes;
    int64_t stamp;
    const char* text;
  };
  const int64_t june1Noon = 1'780'315'200;  // 2026-06-01 12:00 UTC, a Monday
  // The year is compared first, then the day, both in the local zone, as the last two rows show
  // with the same instants. The stamp of 25 May is 7 days and 4 hours old yet keeps its weekday,
  // so a cutoff at exactly 7 * 86'400 seconds would break that row.
  const Case cases[] = {
      {june1Noon, 0, 1'709'596'800, "Mar 05 2024"},      // another year
      {june1Noon, 0, 1'780'272'300, "00:05"},            // today
      {june1Noon, 0, 1'779'615'000, "May 24"},           // eight days back
      {june1Noon, 0, 1'779'696'000, "Mon, May 25"},      // seven days back
      {june1Noon, 0, 1'798'221'900, "Fri, Dec 25"},      // later in the same year
      {1'767'227'400, 0, 1'767'211'200, "Dec 31 2025"},  // New Year 00:30 UTC, stamp on 31 Dec 20:00 UTC
      {1'767'227'400, -60, 1'767'211'200, "19:00"},      // an hour west both are still on 31 Dec
  };
  for (const Case& c : cases) {
    At(c.nowSeconds * 1000, c.zoneMinutes);
    EXPECT_EQ(TimeUtil::FormatChatTime(c.stamp), c.text) << c.stamp << " zone " << c.zoneMinutes;
  }
}

// Without the FixedTime fixture this test must clear the offset itself, at the start to know its
// state and at the end for later tests. EXPECT rather than ASSERT lets a failed check still reach
// that last reset.
TEST(TimeZoneTest, DeviceZoneUnlessFixed) {
  TimeZone::SetFixedOffset(std::nullopt);
  EXPECT_FALSE(TimeZone::fixedOffset().has_value());
  TimeZone::SetFixedOffset(-300);
  EXPECT_EQ(TimeZone::OffsetSecondsAt(0), -18'000);
  TimeZone::SetFixedOffset(std::nullopt);
}

}  // namespace

/*
 * Checks how ParseCommandLine turns a list of arguments into a CommandLine, calling it directly
 * with no game running. The cases cover option values, the defaults with no arguments, the
 * accepted clock forms, and the error text for input it refuses.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace orefield {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  CommandLine cl =
      ParseCommandLine({"--headless", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/x", "--analytics-log",
                        "/tmp/events.log", "--screenshot", "/tmp/shot.png", "--autoplay", "--kill-at-frame", "90"});
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.autoplay);
  // ASSERT stops the test here if the value is missing, since reading an empty optional below is
  // undefined.
  ASSERT_TRUE(cl.frames.has_value());
  EXPECT_EQ(*cl.frames, 600);
  EXPECT_EQ(cl.seed, 42u);
  EXPECT_TRUE(cl.seedGiven);
  EXPECT_EQ(cl.dataDir, "/tmp/x");
  EXPECT_EQ(cl.analyticsLog, "/tmp/events.log");
  EXPECT_EQ(cl.screenshot, "/tmp/shot.png");
  ASSERT_TRUE(cl.killAtFrame.has_value());
  EXPECT_EQ(*cl.killAtFrame, 90);
}

TEST(CommandLine, ALanguageIsOneOfTheTwelveCodes) {
  for (const char* code : {"en", "hi", "id", "pt", "th", "vi", "es", "ms", "ko", "ja", "fr", "de"}) {
    EXPECT_EQ(ParseCommandLine({"--language", code}).language, code);
  }
  EXPECT_EQ(ParseCommandLine({}).language, "");
}

TEST(CommandLine, DefaultsRunWindowedForever) {
  CommandLine cl = ParseCommandLine({});
  EXPECT_FALSE(cl.headless);
  EXPECT_FALSE(cl.frames.has_value());
  EXPECT_EQ(cl.seed, 0u);
  EXPECT_FALSE(cl.seedGiven);
  EXPECT_EQ(cl.analyticsLog, "");
  EXPECT_FALSE(cl.autoplay);
  EXPECT_FALSE(cl.killAtFrame.has_value());
}

TEST(CommandLine, TheClockIsAUtcTimeOrUnixMilliseconds) {
  struct Case {
    const char* text;
    int64_t ms;
  };
  // Both forms give milliseconds since 1970 in UTC. The leap-day case checks the calendar: 29
  // February 2024 is day 19782, and 19782 * 86400 + 86399 seconds gives 1'709'251'199'000 ms.
  for (const Case c : {Case{"1970-01-01T00:00:00Z", 0}, Case{"2026-01-01T00:00:00Z", 1'767'225'600'000},
                       Case{"2024-02-29T23:59:59Z", 1'709'251'199'000}, Case{"1700000000000", 1'700'000'000'000}}) {
    SCOPED_TRACE(c.text);
    CommandLine cl = ParseCommandLine({"--clock", c.text});
    ASSERT_TRUE(cl.clockMs.has_value());
    EXPECT_EQ(*cl.clockMs, c.ms);
  }
  EXPECT_FALSE(ParseCommandLine({}).clockMs.has_value());
  EXPECT_FALSE(ParseCommandLine({}).seedGiven);
  // A seed of 0 equals the default, so only seedGiven tells the two apart.
  EXPECT_TRUE(ParseCommandLine({"--seed", "0"}).seedGiven);
}

// Several values sit just past a limit: 4294967296 is 2^32, one more than an unsigned 32-bit
// number holds, and month 13 does not exist. "12x" shows that a number must use the whole text,
// "JA" that language codes are case-sensitive.
TEST(CommandLine, RejectsBadInput) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-1"}, "at least 0"},
      {{"--frames", "12x"}, "got '12x'"},
      {{"--kill-at-frame", "0"}, "at least 1"},
      {{"--seed", "4294967296"}, "--seed needs a whole number"},
      {{"--data-dir", ""}, "needs a folder"},
      {{"--analytics-log"}, "--analytics-log needs a value"},
      {{"--analytics-log", ""}, "--analytics-log needs a file"},
      {{"--screenshot", ""}, "--screenshot needs a file"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--language"}, "--language needs a value"},
      {{"--language", "zh"}, "--language needs one of en, hi, id, pt, th, vi, es, ms, ko, ja, fr, de, got 'zh'"},
      {{"--language", "JA"}, "got 'JA'"},
      {{"--clock", "2026-13-01T00:00:00Z"}, "--clock needs a UTC time"},
      {{"--clock", "2026-01-01 00:00:00"}, "--clock needs a UTC time"},
      {{"--clock", "yesterday"}, "--clock needs a UTC time"},
  };
  for (const Case& c : cases) {
    try {
      ParseCommandLine(c.args);
      // ADD_FAILURE does not stop the loop, so the cases after an accepted one still run.
      ADD_FAILURE() << "accepted " << c.args[0];
    } catch (const std::invalid_argument& e) {
      // Only part of the text is compared, so the rest of the wording may change.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace orefield

/*
 * Checks how analytics events travel from LogMgr to the installed platform, and how AnalyticsLog
 * writes them to a file. The first fixture installs a recording platform and compares the events
 * it received; the second sets up the desktop platform and reads the log file back. LogMgr, the
 * platform and the analytics log are shared by the whole process, so each test has to leave them
 * as the next one expects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/UIServices.h"
#include "platform/AnalyticsLog.h"
#include "platform/FrameworkServices.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"
#include "platform/support/RecordingPlatform.h"

namespace platform {
namespace {

using Event = testing::RecordingPlatform::Event;

class LogMgrTest : public ::testing::Test {
 protected:
  LogMgr& log() { return LogMgr::Instance(); }
  engine::LogCapture capture_;
  testing::InstalledPlatform platform;
};

TEST_F(LogMgrTest, SendsTheDictionaryAsCompactJsonByteForByte) {
  struct Case {
    const char* name;
    StringDictionary dic;
    std::string json;
  };
  const Case cases[] = {
      {"app start", {{"type", "app_start"}, {"op", "1"}}, R"({"type":"app_start","op":"1"})"},
      {"insertion order, not sorted", {{"z", "1"}, {"a", "2"}, {"m", ""}}, R"({"z":"1","a":"2","m":""})"},
      {"two-character escapes", {{"k", "q\" b\\ \b \f \n \r \t"}}, R"({"k":"q\" b\\ \b \f \n \r \t"})"},
      {"other controls and DEL", {{"k", std::string("\x01\x1f\x7f", 3)}}, R"({"k":"\u0001\u001F\u007F"})"},
      {"non-ASCII as uppercase escapes", {{"name", "Jos\xC3\xA9 \xE2\x82\xAC"}}, R"({"name":"Jos\u00E9 \u20AC"})"},
      {"beyond U+FFFF as a surrogate pair", {{"e", "\xF0\x9F\x98\x80"}}, R"({"e":"\uD83D\uDE00"})"},
      {"slash and printable ASCII stay", {{"path/k", "a/b ~!"}}, R"({"path/k":"a/b ~!"})"},
      {"escaped keys", {{"k\xC3\xA9y\n", "v"}}, R"({"k\u00E9y\n":"v"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one recording platform, so earlier events are dropped to let the count of
    // one hold for each case.
    platform->events.clear();
    // AddLog may add a version to the dictionary it is given, so it gets a copy and the constant
    // case stays as it is.
    log().AddLog("game_basic", StringDictionary(c.dic));
    ASSERT_EQ(platform->events.size(), 1u);
    EXPECT_EQ(platform->events[0], (Event{2, "game_basic", c.json}));
  }
}

TEST_F(LogMgrTest, AnEventWithoutADictionarySendsAnEmptyObject) {
  log().AddLog("map");
  ASSERT_EQ(platform->events.size(), 1u);
  EXPECT_EQ(platform->events[0], (Event{2, "map", "{}"}));
}

TEST_F(LogMgrTest, TheCallersDictionaryGainsTheVersionAfterTheTextWasMade) {
  StringDictionary dic = {{"type", "app_start"}, {"op", "1"}};
  // The JSON is made before "ver" is added, so the first event lacks the version and only the
  // caller's dictionary gains it. A caller that reuses its dictionary therefore sends different
  // text the second time.
  log().AddLog("game_basic", dic);
  EXPECT_EQ(platform->events.at(0).json, R"({"type":"app_start","op":"1"})");
  EXPECT_EQ(dic, (StringDictionary{{"type", "app_start"}, {"op", "1"}, {"ver", "1.0.1"}}));

  // Sending the same dictionary again carries the version it now holds, unchanged.
  log().AddLog("game_basic", dic);
  EXPECT_EQ(platform->events.at(1).json, R"({"type":"app_start","op":"1","ver":"1.0.1"})");
  EXPECT_EQ(dic.size(), 3u);
}

TEST_F(LogMgrTest, ADictionaryWithItsOwnVersionIsSentAndKeptAsItIs) {
  StringDictionary dic = {{"ver", "9.9"}, {"op", "2"}};
  // An existing "ver" is neither overwritten nor added a second time.
  log().AddLog("upgrade", dic);
  EXPECT_EQ(platform->events.at(0).json, R"({"ver":"9.9","op":"2"})");
  EXPECT_EQ(dic, (StringDictionary{{"ver", "9.9"}, {"op", "2"}}));
}

TEST_F(LogMgrTest, NeedsAPlatform) {
  // The fixture has already installed a platform, so it is taken away first to reach the error.
  PlatformHelper::SetPlatform(nullptr);
  EXPECT_THROW(log().AddLog("map"), std::logic_error);
}

TEST_F(LogMgrTest, TheFrameworkSeamsReachThePlatform) {
  ConnectFrameworkServices();
  framework::UIServices::AddLog("game_basic", {{"type", "page_view"}, {"page", "ShopView"}});
  framework::UIServices::Vibrate(20, 50);
  framework::SoundManager::Instance().Vibrate(50, 100);
  // The hooks are undone before the checks, because a failing ASSERT leaves the test at once and
  // would otherwise keep them connected for later tests.
  framework::UIServices::Reset();
  framework::SoundManager::Instance().SetVibrator(nullptr);

  ASSERT_EQ(platform->events.size(), 1u);
  EXPECT_EQ(platform->events[0], (Event{2, "game_basic", R"({"type":"page_view","page":"ShopView"})"}));
  EXPECT_EQ(platform->vibrations, (std::vector<testing::RecordingPlatform::Vibration>{{20, 50}, {50, 100}}));
}

class AnalyticsLogTest : public ::testing::Test {
 protected:
  AnalyticsLogTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orefield-analytics-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer and the pattern
    // cannot be a constant.
    dir_ = ::mkdtemp(pattern.data());
    PlatformHelper::Init("com.vornik", RuntimePlatform::Desktop);
  }
  ~AnalyticsLogTest() override {
    // The log is turned off before its folder is removed, so the file is no longer in use by then.
    AnalyticsLog::Disable();
    PlatformHelper::SetPlatform(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string File() const { return (dir_ / "events.log").string(); }
  std::string Read() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
  engine::LogCapture capture_;
};

TEST_F(AnalyticsLogTest, TheEditorWritesEveryEventAsTheHostWouldReceiveIt) {
  EXPECT_FALSE(AnalyticsLog::IsEnabled());
  LogMgr::Instance().AddLog("not_logged");  // before the log is on: dropped
  ASSERT_TRUE(AnalyticsLog::Enable(File()));
  EXPECT_TRUE(AnalyticsLog::IsEnabled());

  // Each line holds a number, the event name and the JSON, separated by tabs. The tab and newline
  // inside the value come out escaped, so they cannot be mistaken for a separator or the end of a
  // line.
  LogMgr::Instance().AddLog("game_basic", {{"type", "app_start"}, {"op", "1"}});
  LogMgr::Instance().AddLog("resource", {{"name", "Jos\xC3\xA9\t\n"}});
  PlatformHelper::Platform().SendAdjustEvent("adj", "{\"a\":1}");
  PlatformHelper::Platform().SendFirebaseEvent("fb", "{}");
  // Read while the log is still open: every line is already on disk.
  EXPECT_EQ(Read(),
            "2\tgame_basic\t{\"type\":\"app_start\",\"op\":\"1\"}\n"
            "2\tresource\t{\"name\":\"Jos\\u00E9\\t\\n\"}\n"
            "3\tadj\t{\"a\":1}\n"
            "4\tfb\t{}\n");

  AnalyticsLog::Disable();
  LogMgr::Instance().AddLog("after");
  EXPECT_EQ(Read().find("after"), std::string::npos);
}

TEST_F(AnalyticsLogTest, EnablingAgainStartsANewFile) {
  ASSERT_TRUE(AnalyticsLog::Enable(File()));
  LogMgr::Instance().AddLog("first");
  // Enabling works without a Disable in between and empties the file, so only the second event is
  // left.
  ASSERT_TRUE(AnalyticsLog::Enable(File()));
  LogMgr::Instance().AddLog("second");
  EXPECT_EQ(Read(), "2\tsecond\t{}\n");
}

TEST_F(AnalyticsLogTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheLogOff) {
  // The folder "missing" does not exist and Enable does not create it, so opening fails.
  EXPECT_FALSE(AnalyticsLog::Enable((dir_ / "missing" / "events.log").string()));
  EXPECT_FALSE(AnalyticsLog::IsEnabled());
  EXPECT_TRUE(capture_.Contains(engine::LogLevel::Error, "analytics log: cannot open"));
  LogMgr::Instance().AddLog("game_basic");  // still fine, goes nowhere
}

}  // namespace
}  // namespace platform

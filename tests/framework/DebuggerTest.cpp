/*
 * Checks that the debug logger writes no entry for any type tried here, known or not, and that the
 * time manager serves a stored time which moves only when UpdateTime is called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "framework/log/Debugger.h"
#include "framework/time/TimeManager.h"

namespace {

using framework::Debugger;
using framework::DebuggerType;

TEST(DebuggerTest, WritesNothingWhateverTheType) {
  engine::LogCapture log;
  for (std::string_view type : {DebuggerType::Default, DebuggerType::UI, DebuggerType::Network, DebuggerType::Log,
                                std::string_view("not a type"), std::string_view("")}) {
    Debugger::TypeLog(type, "a line");
    Debugger::TypeLog(type, 42);
    Debugger::Log("a line", type);
  }
  Debugger::Log(std::string("untyped"));
  Debugger::LogError("an error");
  EXPECT_TRUE(log.Entries().empty());
}

TEST(TimeManagerTest, CachesTheWallClockUntilUpdated) {
  // 1999 ms is just short of two seconds, so it tells truncation, which gives 1, from rounding,
  // which would give 2.
  auto clock = std::make_shared<engine::ManualWallClock>(1999);
  engine::WallClock::SetCurrent(clock);
  framework::TimeManager::UpdateTime();
  EXPECT_EQ(framework::TimeManager::CurrentUtcMilliSeconds(), 1999);
  EXPECT_EQ(framework::TimeManager::CurrentUtcSeconds(), 1);  // truncated
  clock->Set(5'000'500);
  EXPECT_EQ(framework::TimeManager::CurrentUtcMilliSeconds(), 1999);  // still the cached value
  framework::TimeManager::UpdateTime();
  EXPECT_EQ(framework::TimeManager::CurrentUtcSeconds(), 5000);
  // The current clock is shared state, so the manual one is removed before other tests run.
  engine::WallClock::SetCurrent(nullptr);
}

}  // namespace

/*
 * Keeps one atomic copy of the wall clock, so readers get the same time until UpdateTime replaces
 * it, and the seconds are derived from that copy.
 */
#include "framework/time/TimeManager.h"

#include <atomic>

#include "framework/time/TimeUtil.h"

namespace framework {
namespace {
std::atomic<int64_t>& Cached() {
  static std::atomic<int64_t> value{TimeUtil::GetCurrentUTCMilliSeconds()};  // first use of the class
  return value;
}
}  // namespace

int64_t TimeManager::CurrentUtcMilliSeconds() { return Cached().load(); }

void TimeManager::UpdateTime() { Cached().store(TimeUtil::GetCurrentUTCMilliSeconds()); }

int64_t TimeManager::CurrentUtcSeconds() { return CurrentUtcMilliSeconds() / 1000; }

}  // namespace framework

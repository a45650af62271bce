/*
 * Answers how many seconds local time is ahead of UTC at an instant, using a process-wide fixed
 * offset when one is stored and the platform's zone rules otherwise.
 */
#include "framework/time/TimeZone.h"

#include <atomic>
#include <climits>
#include <ctime>

namespace framework {
namespace {
// Outside the int32_t range, so no offset that can be set, 0 included, reads as unset.
constexpr int64_t kNoOffset = INT64_MIN;
std::atomic<int64_t> gFixedMinutes{kNoOffset};
}  // namespace

void TimeZone::SetFixedOffset(std::optional<int32_t> minutesEastOfUtc) {
  gFixedMinutes.store(minutesEastOfUtc ? *minutesEastOfUtc : kNoOffset);
}

std::optional<int32_t> TimeZone::fixedOffset() {
  int64_t m = gFixedMinutes.load();
  if (m == kNoOffset) return std::nullopt;
  return static_cast<int32_t>(m);
}

int64_t TimeZone::OffsetSecondsAt(int64_t unixSeconds) {
  if (auto fixed = fixedOffset()) return static_cast<int64_t>(*fixed) * 60;
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace framework

/*
 * Keeps one process-wide wall clock, made on first use, which SetCurrent swaps; a replaced clock
 * dies unless someone else still holds it.
 */
#include "engine/core/Clock.h"

namespace engine {
namespace {
std::shared_ptr<WallClock>& CurrentWallClock() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemWallClock>();
  return clock;
}
}  // namespace

const WallClock& WallClock::Current() { return *CurrentWallClock(); }

void WallClock::SetCurrent(std::shared_ptr<WallClock> clock) {
  CurrentWallClock() = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
}

}  // namespace engine

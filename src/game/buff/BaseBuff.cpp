/*
 * Fills in the fields shared by the buffs and advances their clock.
 */
#include "game/buff/BaseBuff.h"

#include <algorithm>
#include <utility>

namespace game {

BaseBuff::BaseBuff(std::string id, BuffType type, int64_t durationMs, bool stackable, int32_t priority)
    : id_(std::move(id)),
      type_(type),
      durationMs_(std::max<int64_t>(0, durationMs)),
      stackable_(stackable),
      priority_(priority) {}

void BaseBuff::Tick(BuffContext& ctx, int32_t dtMs) {
  Exec(ctx, dtMs);
  // With duration 0 the elapsed time stays 0, which IsExpired already counts as reached.
  if (durationMs_ > 0) elapsedMs_ += dtMs;
}

}  // namespace game

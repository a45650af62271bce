/*
 * Asks the worker to update its carry count on each refresh, whether attached or not; without a
 * worker it does nothing.
 */
#include "game/buff/PlayerCapacityUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCtrl.h"

namespace game {

PlayerCapacityUpBuff::PlayerCapacityUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::PlayerCapacityUp, durationMs, true, "PlayerCapacityUpBuff") {}

void PlayerCapacityUpBuff::Refresh(bool /*attached*/) {
  if (PlayerCtrl* worker = Worker()) worker->UpdateCarryCount();
}

}  // namespace game

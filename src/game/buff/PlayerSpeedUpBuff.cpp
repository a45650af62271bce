/*
 * Asks the worker to update its speed on each refresh, whether attached or not; without a worker
 * it does nothing.
 */
#include "game/buff/PlayerSpeedUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCtrl.h"

namespace game {

PlayerSpeedUpBuff::PlayerSpeedUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::PlayerSpeedUp, durationMs, true, "PlayerSpeedUpBuff") {}

void PlayerSpeedUpBuff::Refresh(bool /*attached*/) {
  if (PlayerCtrl* worker = Worker()) worker->UpdateSpeed();
}

}  // namespace game

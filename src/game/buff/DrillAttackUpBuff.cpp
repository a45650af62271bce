/*
 * Asks the vehicle to update its drill attack on each refresh, attached or not; without a vehicle
 * it does nothing.
 */
#include "game/buff/DrillAttackUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"

namespace game {

DrillAttackUpBuff::DrillAttackUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::DrillAttackUp, durationMs, true, "DrillAttackUpBuff") {}

void DrillAttackUpBuff::Refresh(bool /*attached*/) {
  if (PlayerCar* car = Car()) car->UpdateDrillAttack();
}

}  // namespace game

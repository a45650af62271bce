/*
 * Asks the vehicle to update its crystal attack on each refresh, attached or not; without a
 * vehicle it does nothing.
 */
#include "game/buff/CrystalAttackUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"

namespace game {

CrystalAttackUpBuff::CrystalAttackUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::CrystalAttackUp, durationMs, true, "CrystalAttackUpBuff") {}

void CrystalAttackUpBuff::Refresh(bool /*attached*/) {
  if (PlayerCar* car = Car()) car->UpdateCrystalAttack();
}

}  // namespace game

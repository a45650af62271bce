#include "game/buff/CrystalAttackUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"

namespace game {
namespace {

PlayerCar* Car() {
  GameBoard* board = TimedEffectBuff::Board();
  return board ? board->PlayerCar.Get() : nullptr;
}

}  // namespace

CrystalAttackUpBuff::CrystalAttackUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::CrystalAttackUp, durationMs, true, "CrystalAttackUpBuff") {}

void CrystalAttackUpBuff::Refresh(bool /*attached*/) { if (PlayerCar* car = Car()) car->UpdateCrystalAttack(); }

}  // namespace game

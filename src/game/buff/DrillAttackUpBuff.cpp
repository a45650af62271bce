#include "game/buff/DrillAttackUpBuff.h"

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

DrillAttackUpBuff::DrillAttackUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::DrillAttackUp, durationMs, true, "DrillAttackUpBuff") {}

void DrillAttackUpBuff::Refresh(bool /*attached*/) { if (PlayerCar* car = Car()) car->UpdateDrillAttack(); }

}  // namespace game

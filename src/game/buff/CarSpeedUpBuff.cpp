/*
 * Asks the vehicle to update its speed on each refresh, whichever way the attached flag points;
 * without a vehicle it does nothing.
 */
#include "game/buff/CarSpeedUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"

namespace game {

CarSpeedUpBuff::CarSpeedUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::CarSpeedUp, durationMs, true, "CarSpeedUpBuff") {}

void CarSpeedUpBuff::Refresh(bool /*attached*/) {
  if (PlayerCar* car = Car()) car->UpdateSpeed();
}

}  // namespace game

/*
 * Asks the vehicle to update its collect range on each refresh, attached or not; without a vehicle
 * it does nothing.
 */
#include "game/buff/CollectRangeUpBuff.h"

#include <utility>

#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"

namespace game {

CollectRangeUpBuff::CollectRangeUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::CollectRangeUp, durationMs, true, "CollectRangeUpBuff") {}

void CollectRangeUpBuff::Refresh(bool /*attached*/) {
  if (PlayerCar* car = Car()) car->UpdateCollectRange();
}

}  // namespace game

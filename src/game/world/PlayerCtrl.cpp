#include "game/world/PlayerCtrl.h"

#include "game/buff/BuffValues.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {

void PlayerCtrl::SetInCar(bool inCarState) {
  if (rigidbody) rigidbody->SetIsKinematic(inCarState);
  if (eft_walk) eft_walk->SetActive(!inCarState);
  inCar = inCarState;
}

void PlayerCtrl::UpdateSpeed() {
  float factor = 1.0f;
  if (BuffActive(BuffType::PlayerSpeedUp)) {
    auto p = ItemParameter(ToInt(PropType::PlayerSpeedUp), 0);
    if (!p) return;
    factor += *p;
  }
  auto tuning = TuningValue(8);
  auto value = Models().Game().GetPlayerSpeedV();
  if (!tuning || !value) return;
  moveSpeed = *value * factor * *tuning;
}

void PlayerCtrl::UpdateCarryCount() {
  auto value = Models().Game().GetPlayerCapacityV();
  if (!value) return;  // a gap in the table keeps the count the worker has
  int32_t count = Whole(*value);
  if (BuffActive(BuffType::PlayerCapacityUp)) {
    auto p = ItemParameter(ToInt(PropType::PlayerCapacityUp), 0);
    if (!p) return;
    count += Whole(*p);
  }
  maxCarryOreCount = count;
}

}  // namespace game

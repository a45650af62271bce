/*
 * Has each robot in the game model's Robots list recompute its move speed and carry count, then
 * starts or stops its power effect according to the attached flag.
 */
#include "game/buff/AssistantUpBuff.h"

#include <utility>

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/zones/RobotCtrl.h"

namespace game {

AssistantUpBuff::AssistantUpBuff(std::string id, int64_t durationMs)
    : TimedEffectBuff(std::move(id), BuffType::AssistantUp, durationMs, true, "AssistantUpBuff") {}

void AssistantUpBuff::Refresh(bool attached) {
  if (!Board()) return;
  for (const auto& entry : Models().Game().Robots) {
    RobotCtrl* robot = entry.Get();
    // Entries can be empty, so each is tested before use.
    if (!robot) continue;
    robot->UpdateMoveSpeed();
    robot->UpdateCarryOreCount();
    if (attached) {
      robot->PlayEftPower();
    } else {
      robot->StopEftPower();
    }
  }
}

}  // namespace game

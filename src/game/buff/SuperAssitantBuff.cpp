/*
 * Ties a robot's presence to a buff's lifetime: the base class calls Refresh from its add and
 * remove hooks, and both directions use the same stored robotId.
 */
#include "game/buff/SuperAssitantBuff.h"

#include <string>
#include <utility>

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {

SuperAssitantBuff::SuperAssitantBuff(std::string id, int64_t durationMs, int32_t robotId_)
    : TimedEffectBuff(std::move(id), BuffType::SuperAssitant, durationMs, false, "SuperAssitantBuff"),
      robotId(robotId_) {}

void SuperAssitantBuff::Refresh(bool attached) {
  GameModel& game = Models().Game();
  if (attached) {
    // Refresh cannot await, so the task is let go under a label carrying the robot id.
    game.GenSuperRobot(robotId).Forget("GenSuperRobot " + std::to_string(robotId));
  } else {
    game.RemoveSuperRobot(robotId);
  }
}

}  // namespace game

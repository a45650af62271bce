#pragma once

#include <cstdint>

#include "engine/scene/Transform.h"
#include "game/models/GameModel.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/RobotCtrl.h"

namespace game {

/// Whoever carries a stack of ore: the worker on its own grid, or a robot on a one-column grid.
/// Built and used within one call; it keeps raw pointers and never outlives the call.
struct OreCarrier {
  GameModel::OreStack* stack = nullptr;
  engine::Transform* parent = nullptr;
  int32_t gridWidth = 1;
  int32_t gridHeight = 1;
  int32_t maxCount = 0;
  PlayerCtrl* worker = nullptr;
  RobotCtrl* robot = nullptr;

  static OreCarrier Of(PlayerCtrl& p) {
    return {&p.carryOre, p.carryOreParent.Get(), p.gridWidth, p.gridHeight, p.maxCarryOreCount, &p, nullptr};
  }
  static OreCarrier Of(RobotCtrl& r) {
    return {&r.carryOre, r.carryOreParent.Get(), 1, 1, r.maxCarryOreCount, nullptr, &r};
  }

  void SetCarrying(bool carrying) const {
    if (worker) worker->SetCarrying(carrying);
    if (robot) robot->SetCarrying(carrying);
  }
};

}  // namespace game

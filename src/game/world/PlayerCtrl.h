#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/world/OreItem.h"

namespace game {

/// The worker: its carried stack, capacity and carry grid.
class PlayerCtrl : public engine::Component {
 public:
  bool inCar = false;
  /// The carried stack, bottom first.
  std::vector<engine::Ref<OreItem>> carryOre;
  int32_t maxCarryOreCount = 10;
  /// Shows and parents the carried stack.
  engine::Ref<engine::Transform> carryOreParent;
  int32_t gridWidth = 1;
  int32_t gridHeight = 1;
  bool carrying = false;

  void SetCarrying(bool value) { carrying = value; }
};

}  // namespace game

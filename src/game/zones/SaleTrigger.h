#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace game {

/// The raw-ore sale point: its truck and waiting pile share one grid.
class SaleTrigger : public engine::Component {
 public:
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Parent of the truck's items.
  engine::Ref<engine::Transform> saleOreParent;
  /// Parent of the waiting pile.
  engine::Ref<engine::Transform> saleRemainParent;
  /// The truck's capacity.
  int32_t max_progress = 0;
  bool carReady = false;
};

}  // namespace game

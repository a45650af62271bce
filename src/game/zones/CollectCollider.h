#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"

namespace game {

/// The collect area, where the vehicle's vacuum drops what it swallows. Its grid and item parent
/// lay out `GameModel.collectAreaOres`; the zone behaviour arrives with the work zones.
class CollectCollider : public engine::Component {
 public:
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Parent of the collect-area items.
  engine::Ref<engine::Transform> node_collects;

  // ---- Transfers ----
  /// Where the robots stand to pick up.
  engine::Ref<engine::Transform> robotTarget;

  static void RegisterFields(engine::FieldRegistry<CollectCollider>& f) {
    f.Field("gridWidth", &CollectCollider::gridWidth)
        .Field("gridHeight", &CollectCollider::gridHeight)
        .Field("node_collects", &CollectCollider::node_collects)
        .Field("robotTarget", &CollectCollider::robotTarget);
  }
};

}  // namespace game

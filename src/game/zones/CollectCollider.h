#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/scene/Transform.h"
#include "game/zones/StayColliderComp.h"

namespace game {

/// The collect area, where the vehicle's vacuum drops what it swallows. Its grid and item parent
/// lay out `GameModel.collectAreaOres`; the zone behaviour arrives with the work zones.
class CollectCollider : public StayColliderComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CollectCollider>& f) {
    RegisterBaseFields(f);
    f.Field("gridWidth", &CollectCollider::gridWidth)
        .Field("gridHeight", &CollectCollider::gridHeight)
        .Field("node_collects", &CollectCollider::node_collects)
        .Field("robotTarget", &CollectCollider::robotTarget);
  }

  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Parent of the collect-area items.
  engine::Ref<engine::Transform> node_collects;

  // ---- Transfers ----
  /// Where the robots stand to pick up.
  engine::Ref<engine::Transform> robotTarget;
};

}  // namespace game

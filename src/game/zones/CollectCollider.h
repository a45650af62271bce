#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayColliderComp.h"

namespace game {

/// The collect area, where the vehicle's vacuum drops what it swallows. Bumping into the pile
/// (worker or vehicle) picks up once per contact as much as the worker can still carry; standing
/// against it with a full load shows the capacity tip. Its grid and item parent lay out
/// `GameModel.collectAreaOres`.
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

  /// The tutorial's pick-up steps (10006 and 10023) end here.
  void CheckGuide();

 protected:
  void OnStayTimeReached() override;
  void OnPlayerEnter(const engine::Collision& contact) override;
  void OnPlayerExit(const engine::Collision& contact) override;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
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
  bool isCarrying = false;

  void SetCarrying(bool value) { isCarrying = value; }

  // ---- Buffs, boosters, boarding and buildings ----
  engine::Ref<engine::Rigidbody> rigidbody;
  /// Walking dust; hidden while driving.
  engine::Ref<engine::GameObject> eft_walk;
  /// Walking speed; recomputed by UpdateSpeed.
  float moveSpeed = 5.0f;

  static void RegisterFields(engine::FieldRegistry<PlayerCtrl>& f) {
    f.Field("maxCarryOreCount", &PlayerCtrl::maxCarryOreCount)
        .Field("carryOreParent", &PlayerCtrl::carryOreParent)
        .Field("gridWidth", &PlayerCtrl::gridWidth)
        .Field("gridHeight", &PlayerCtrl::gridHeight)
        .Field("rigidbody", &PlayerCtrl::rigidbody)
        .Field("eft_walk", &PlayerCtrl::eft_walk)
        .Field("moveSpeed", &PlayerCtrl::moveSpeed);
  }

  /// Driving: the body turns kinematic and the dust hides; on foot the reverse. Sets inCar.
  virtual void SetInCar(bool inCarState);
  /// Walk in a world direction (below a length of 0.1 the worker stands); arrives with the
  /// worker's walking.
  virtual void Move(engine::Vector3 /*direction*/) {}
  /// Walking speed from the upgrade value, the speed booster and the walking factor; a missing
  /// table value keeps the old speed.
  void UpdateSpeed();
  /// Capacity from the upgrade value plus the capacity booster's items.
  void UpdateCarryCount();
};

}  // namespace game

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/world/OreItem.h"

namespace game {

/// The body of one assistant robot: its navigation agent, carried stack, speed and capacity, and
/// the glow of the assistant booster. Hired robots take their values from their own upgrade
/// levels; the super robot always has the top levels of assistant 1 and ignores the booster.
class RobotCtrl : public engine::Component {
 public:
  /// Assistant id 1 to 4; for a super robot its robot id.
  int32_t id = 1;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Transform> carryOreParent;
  /// Speed before the walking factor; recomputed by UpdateMoveSpeed.
  float moveSpeed = 3.5f;
  int32_t maxCarryOreCount = 5;
  bool isSuper = false;
  bool isCarrying = false;
  /// The carried stack, bottom first.
  std::vector<engine::Ref<OreItem>> carryOre;
  /// Shown while the assistant booster runs.
  engine::Ref<engine::GameObject> eft_power;

  static void RegisterFields(engine::FieldRegistry<RobotCtrl>& f);

  /// Take the id, take the object's own agent when none is set, warp it to `position` and reload
  /// the speed and capacity.
  void Init(int32_t rid, engine::Vector3 position);
  void SetCarrying(bool carrying) { isCarrying = carrying; }
  /// A missing table row or value keeps the old speed.
  void UpdateMoveSpeed();
  /// A missing table row keeps the old capacity.
  void UpdateCarryOreCount();
  void PlayEftPower();
  void StopEftPower();
};

}  // namespace game

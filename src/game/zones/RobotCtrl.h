#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerAnimState.h"

namespace framework {
class MessageBody;
}

namespace game {

/// The body of one assistant robot: its navigation agent, carried stack, speed and capacity, its
/// animation, the empty-pile tip and the glow of the assistant booster. Hired robots take their
/// values from their own upgrade levels; the super robot always has the top levels of assistant 1
/// and ignores the booster. The behaviour on the same object steers it.
class RobotCtrl : public engine::Component {
 public:
  /// What the behaviour's arrival test and the frame animation read of the navigation agent.
  struct AgentReading {
    bool exists = false;
    /// Its object is active in the hierarchy.
    bool active = false;
    bool enabled = false;
    bool onNavMesh = false;
    bool pathPending = false;
    bool hasPath = false;
    float remainingDistance = 0.0f;
    float stoppingDistance = 0.0f;
    engine::Vector3 velocity;
  };

  /// Assistant id 1 to 4; for a super robot its robot id.
  int32_t id = 1;
  /// Parameters "walk", "run", "drive" and "carry", as the worker's.
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Transform> carryOreParent;
  /// Speed before the walking factor; recomputed by UpdateMoveSpeed.
  float moveSpeed = 3.5f;
  int32_t maxCarryOreCount = 5;
  bool isSuper = false;
  bool isCarrying = false;
  /// Kept for the templates; nothing reads it.
  bool isRunning = true;
  /// The carried stack, bottom first.
  std::vector<engine::Ref<OreItem>> carryOre;
  /// The state last written to `anim`.
  PlayerAnimState currentAnimState = PlayerAnimState::Idle;
  /// Where the robot walks to; cleared when it stops.
  engine::Ref<engine::Transform> currentTarget;
  /// Shown and played while the assistant booster runs.
  engine::Ref<engine::ParticleSystem> eft_power;
  /// Shown over the robot when it found the collect area empty.
  engine::Ref<engine::GameObject> noOreTip;

  static void RegisterFields(engine::FieldRegistry<RobotCtrl>& f);

  /// Take the id, take the object's own agent when none is set, warp it to `position` and reload
  /// the speed and capacity.
  void Init(int32_t rid, engine::Vector3 position);
  /// Listen for upgrades from the first frame on.
  void Start() override { AddEvent(); }
  void OnDestroy() override { RemoveEvent(); }
  /// The animation follows the agent's speed while it has distance left.
  void Update() override;
  void AddEvent();
  void RemoveEvent();
  void onUpgradeAttr(const framework::MessageBody& body);

  /// A missing table row or value keeps the old speed.
  void UpdateMoveSpeed();
  /// A missing table row keeps the old capacity.
  void UpdateCarryOreCount();

  /// Write the animation for moving or standing, when it changed: a loaded robot walks carrying,
  /// an empty one runs.
  void UpdateAnimationState(bool moving);
  void SetCarrying(bool carrying);
  /// Walk to the node: the agent's destination is set and the agent released.
  void SetTarget(engine::Transform* node);
  /// Stop where it stands: the agent held with no velocity, the target cleared.
  void StopMove();
  /// Hold the agent while picking up.
  void SetCollectAnim(bool held);
  void ShowNoOreTip();
  void HideNoOreTip();
  void PlayEftPower();
  void StopEftPower();

  /// The agent as the behaviour sees it; tests stand in a scripted agent here.
  virtual AgentReading ReadAgent() const;

 private:
  /// The agent is there and moves faster than 0.1 units per second.
  bool AgentMoving() const;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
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

/// The worker the player walks with the stick: its carried stack, speed and capacity from the
/// upgrades and boosters, its animation, and the footsteps. The level board hands it the stick's
/// direction every frame while it is on foot.
class PlayerCtrl : public engine::Component {
 public:
  /// The worker's animation; parameters "walk", "run", "drive" and "carry".
  engine::Ref<engine::Animator> anim;
  /// The point the follow camera tracks.
  engine::Ref<engine::Transform> follow;
  /// Walking dust; hidden while driving.
  engine::Ref<engine::GameObject> eft_walk;
  /// The body, moved by velocity; kinematic while driving.
  engine::Ref<engine::Rigidbody> rigidbody;
  /// Anchor of the carried stack on the back.
  engine::Ref<engine::Transform> carryOreParent;
  int32_t gridWidth = 1;
  int32_t gridHeight = 1;
  /// Walking speed in units per second; recomputed by UpdateSpeed.
  float moveSpeed = 5.0f;
  /// Kept for the level template; nothing reads it.
  float runSpeed = 10.0f;
  /// Capacity in items; recomputed by UpdateCarryCount.
  int32_t maxCarryOreCount = 10;
  bool inCar = false;
  bool isCarrying = false;
  /// The last deflection that moved the worker was 0.6 or more.
  bool isRunning = false;
  /// The state last written to the animation.
  PlayerAnimState currentAnimState = PlayerAnimState::Idle;
  /// The carried stack, bottom first.
  std::vector<engine::Ref<OreItem>> carryOre;
  /// While set, Move does nothing.
  bool collectOreAnim = false;
  /// Shown only while the worker speed booster runs.
  std::vector<engine::Ref<engine::GameObject>> buffSpeedUpGos;
  /// Local position of `carryOreParent` when the worker started.
  engine::Vector3 originOreParentLocalPos;

  static void RegisterFields(engine::FieldRegistry<PlayerCtrl>& f);

  /// Listen for upgrades, remember the stack anchor's place, compute speed and capacity.
  void Start() override;
  void OnDestroy() override { RemoveEvent(); }
  void AddEvent();
  void RemoveEvent();
  void onUpgradeAttr(const framework::MessageBody& body);

  /// Walking speed from the upgrade value, the speed booster and the walking factor; a missing
  /// table value keeps the old speed. Then the booster's objects.
  void UpdateSpeed();
  /// Capacity from the upgrade value plus the capacity booster's items; then the backpack.
  void UpdateCarryCount();
  void UpdateSpeedModel();
  /// While the capacity booster runs the child "model_buff7" is worn and the stack rides on its
  /// "oreParent"; otherwise it is hidden and the stack anchor goes back to its place.
  void UpdateCarryBuffModel();

  /// Walk along the stick's direction (world axes, y 0) at full speed from a deflection of 0.1,
  /// turning towards it; below that stand still. Nothing without a stick on the board or while
  /// `collectOreAnim` is set.
  virtual void Move(engine::Vector3 direction);
  /// Write the animation state for moving or standing, when it changed.
  void UpdateAnimationState(bool moving);
  void SetCarrying(bool value);
  /// Driving: the body turns kinematic and the dust hides; on foot the reverse. Sets inCar.
  virtual void SetInCar(bool inCarState);
  /// While set the worker does not walk; setting it stops the body.
  void SetCollectAnim(bool value);
  void ClearCarryOre() {}
  bool IsMaxCarry() const { return static_cast<int64_t>(carryOre.size()) >= maxCarryOreCount; }
  engine::Vector3 GetLinearVelocity() const;

 protected:
  // The animation state machine and the footsteps loop, kept behind these calls so that the
  // walking and animation rules can be watched without an animator or a sound device.
  /// The worker has an animation state machine.
  virtual bool HasAnim() const { return static_cast<bool>(anim); }
  virtual void SetAnimBool(std::string_view name, bool value) {
    if (engine::Animator* a = anim.Get()) a->SetBool(name, value);
  }
  virtual bool FootstepsPlaying() const;
  virtual void PlayFootsteps();
  virtual void StopFootsteps();
};

}  // namespace game

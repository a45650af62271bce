#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/models/GameEnums.h"

namespace game {

/// The vehicle: its seat, its mounted head, its head's engine loop and the values it drives and
/// drills with, recomputed from the upgrade levels and the boosters' buffs.
class PlayerCar : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rigidbody;
  /// Driving speed before the fixed factor 1.2.
  float moveSpeed = 5.0f;
  float rotateSpeed = 5.0f;
  /// The seat the worker sits on while driving.
  engine::Ref<engine::Transform> playerParent;
  CarHeadType headType = CarHeadType::None;
  /// Damage per drilling period to an ordinary rock, and to a crystal rock.
  int32_t attack = 10;
  int32_t crystalAttack = 10;
  /// Radius of the collector's pass.
  float collectRange = 5.0f;

  static void RegisterFields(engine::FieldRegistry<PlayerCar>& f);

  /// Mount another head: show its model, restart the engine loop and announce it. The mounted head
  /// changes nothing.
  virtual void ChangeHeadType(CarHeadType type);
  /// Stop the loops, then, while the worker drives, start the mounted head's positional loop.
  virtual void UpdateCarSound();
  /// Stop the three head loops.
  virtual void StopCarSounds();
  /// Drive in a world direction (below a length of 0.05 the vehicle stands); arrives with the
  /// vehicle's driving.
  virtual void Move(engine::Vector3 /*direction*/) {}

  // Recomputed values; a missing table value keeps the old one.
  void UpdateSpeed();
  void UpdateDrillAttack();
  void UpdateCollectRange();
  void UpdateCrystalAttack();
};

}  // namespace game

#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "game/models/OreType.h"

namespace game {

/// One loose piece of ore as a scene object, handed out by the item pools: thrown from a rock,
/// lying on the ground, stacked in a zone or carried. It carries the item's identity and prices.
///
/// The item templates set `oreType`, `processOut`, `salePrice`, `rb` and `collider`.
class OreItem : public engine::Component {
 public:
  /// Item number on the ground; the key of its saved ground record.
  int32_t id = 0;
  /// The item's kind; selects its pool.
  OreType oreType = OreType::None;
  /// What the converter makes of it; None when it cannot be converted.
  OreType processOut = OreType::None;
  /// The rest check runs.
  bool isCheckingStop = false;
  /// Linear (units/s) and angular (rad/s) speed below which the item counts as still.
  float stopThreshold = 0.05f;
  /// Seconds the item has been still.
  float stopTime = 0.0f;
  /// Stillness needed to come to rest, in seconds.
  float requiredStopTime = 0.5f;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Collider> collider;
  /// Money a truck pays for the item.
  int32_t salePrice = 1;

  static void RegisterFields(engine::FieldRegistry<OreItem>& f);

  /// Take the body and collider of the item's own node when they are unset.
  void Awake() override;
  /// The rest check, while it runs.
  void Update() override;

  /// Take a number; the rest check stops.
  void init(int32_t itemId);
  /// Physics off: the rest check stops, the body turns kinematic without gravity, the collider off.
  void disableRigi();
  /// Physics on: mass 1, no damping, gravity, collider, zero velocities; the item starts watching
  /// for rest. A thrower sets its own mass and damping afterwards.
  void enableRigi();
  /// The item has come to rest: below the mining ground it leaves the level for its pool,
  /// on it it is queued for the ground save.
  void saveDate();

  /// The line of the mining ground: items at rest below this world z leave the level.
  static constexpr float kMiningGroundZ = 2.3f;

 private:
  void FetchParts();
};

}  // namespace game

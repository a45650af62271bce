#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/models/GameEnums.h"
#include "game/world/OreItem.h"

namespace framework {
class MessageBody;
}

namespace game {

class Ore;

/// The vehicle: its seat, its mounted head, its head's engine loop and the values it drives and
/// drills with, recomputed from the upgrade levels and the boosters' buffs. While the worker drives
/// it the drill heads spin and the collector vacuums the loose items in front of it into the collect
/// area; the tutorial's pointers at the nearest rock, item or crystal rock are scanned from here.
class PlayerCar : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rigidbody;
  /// Driving speed before the fixed factor 1.2.
  float moveSpeed = 5.0f;
  /// Turning: the interpolation factor per second towards the driving direction.
  float rotateSpeed = 5.0f;
  /// The seat the worker sits on while driving.
  engine::Ref<engine::Transform> playerParent;
  CarHeadType headType = CarHeadType::None;
  /// Damage per drilling period to an ordinary rock, and to a crystal rock.
  int32_t attack = 10;
  int32_t crystalAttack = 10;
  /// Radius of the collector's pass.
  float collectRange = 5.0f;
  /// Full opening angle of the collect cone, in degrees.
  float collectAngle = 60.0f;
  /// Game seconds between two collect passes.
  float collectInterval = 0.1f;
  float collectFlyDuration = 0.5f;
  float lastCollectTime = 0.0f;
  /// Game time of the last tutorial scan (one timer for every scan).
  float lastGuideCheckTime = 0.0f;
  /// Scratch list of one collect pass.
  std::vector<engine::Ref<OreItem>> _candidates;
  /// Origin of the distance sort of the running pass.
  static inline engine::Vector3 _sortPos{};
  /// Items flying into the collector; never picked twice.
  std::vector<engine::Ref<OreItem>> collectingItems;
  /// The wheels: child 0 the normal model, child 1 the boosted one.
  engine::Ref<engine::Transform> CarWheel1;
  engine::Ref<engine::Transform> CarWheel2;
  engine::Ref<engine::Transform> CarWheel3;
  engine::Ref<engine::Transform> CarWheel4;
  /// The spinning part of the drill head: child 0 normal model, child 1 boosted.
  engine::Ref<engine::Transform> drillHeadAnim;
  /// The spinning part of the crystal head; its child "model_buff" is the boosted model.
  engine::Ref<engine::Transform> crystalHeadAnim;
  /// Sparks at the drilling point.
  engine::Ref<engine::ParticleSystem> ef_attack;
  bool is_ef_attacking = false;

  static constexpr float kMoveDeflection = 0.05f;
  static constexpr float kSpeedFactor = 1.2f;
  /// Degrees a wheel or a drill head turns per unit of speed and second.
  static constexpr float kSpinRate = 300.0f;
  static constexpr int kMaxFlightsPerPass = 10;
  static constexpr float kGuideScanInterval = 0.1f;

  static void RegisterFields(engine::FieldRegistry<PlayerCar>& f);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// The saved head, the values, the body at rest and asleep (and kept from falling asleep on its
  /// own afterwards).
  void Init();
  void AddEvent();
  void RemoveEvent();
  void onUpgradeAttr(const framework::MessageBody& body);
  void UpdateProperty();

  /// Mount another head: show its model, restart the engine loop and announce it. The mounted head
  /// changes nothing.
  virtual void ChangeHeadType(CarHeadType type);
  /// Stop the loops, then, while the worker drives, start the mounted head's positional loop.
  virtual void UpdateCarSound();
  /// Stop the three head loops.
  virtual void StopCarSounds();
  /// Drive in a world direction at full speed from a length of 0.05, turning towards it; below that
  /// the vehicle stops at once. Nothing without a stick on the board.
  virtual void Move(engine::Vector3 direction);
  void RotateWheels();

  /// One collect pass: the nearest items inside the cone in front of the collector start flying
  /// into it, at most 10.
  void StartCollect();
  void CollectOreItem(OreItem* item, engine::Transform* collectPoint);
  /// An item reached the collector: it leaves the ground and its save, the collect area gains one
  /// of its kind, the item goes back to its pool.
  void OnOreItemCollected(OreItem* item);
  /// Squared distances from _sortPos compared: negative when a is nearer.
  static int CompareOreDistance(const OreItem* a, const OreItem* b);

  Ore* FindNearOre() const;
  OreItem* FindNearOreItem() const;
  Ore* FindNearOreCrystal() const;
  /// The tutorial's pointers, at most every 0.1 s of game time.
  void CheckGuide();

  // Recomputed values; a missing table value keeps the old one. Each then shows its model.
  void UpdateSpeed();
  void UpdateDrillAttack();
  void UpdateCollectRange();
  void UpdateCrystalAttack();
  void UpdateSpeedBuffModel();
  void UpdateDrillBuffModel();
  void UpdateCollectBuffModel();
  void UpdateCrystalBuffModel();

  /// Sparks at a world position; shown and started when they were off.
  void PlayEfDrill(engine::Vector3 position);
  void StopEfDrill();

 protected:
  // The engine loops kept behind these calls so that the sound rules can be watched without a
  // sound device.
  virtual bool LoopPlaying(const char* clip) const;
  virtual void PlayLoop(const char* clip);
  virtual void StopLoop(const char* clip);
  /// A one-shot that is dropped when the same clip played less than `minInterval` seconds ago.
  virtual void PlayOneShot(const char* clip, float minInterval);

 private:
  /// The worker sits in the vehicle.
  static bool WorkerAboard();
  /// The collect point "model/heads/collectHead/collect"; null when missing.
  engine::Transform* CollectPoint() const;
  void Spin(engine::Transform* part, const engine::Vector3& axis, float degrees);
};

}  // namespace game

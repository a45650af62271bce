#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "framework/message/MessageBody.h"
#include "game/zones/ProcessInputTrigger.h"
#include "game/zones/ProcessOutTrigger.h"
#include "game/zones/StayColliderComp.h"

namespace game {

/// The converter's body: while its input holds items it converts one every `processTimeInter`
/// seconds (at most one per frame, time beyond the interval dropped), shows its working effect and
/// plays the machine's positional loop. Speed and capacity follow the saved converter levels.
class ProcessCollider : public StayColliderComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessCollider>& f) {
    RegisterBaseFields(f);
    f.Field("ProcessInputTrigger", &ProcessCollider::ProcessInputTrigger)
        .Field("ProcessOutTrigger", &ProcessCollider::ProcessOutTrigger)
        .Field("ef_process", &ProcessCollider::ef_process)
        .Field("particle_smoke", &ProcessCollider::particle_smoke)
        .Field("processTimeInter", &ProcessCollider::processTimeInter);
  }

  engine::Ref<::game::ProcessInputTrigger> ProcessInputTrigger;
  engine::Ref<::game::ProcessOutTrigger> ProcessOutTrigger;
  /// The working effect, shown while converting.
  engine::Ref<engine::Transform> ef_process;
  /// Played while converting.
  std::vector<engine::Ref<engine::ParticleSystem>> particle_smoke;
  /// Starts true so that the stop at set-up always takes effect.
  bool ef_process_playing = true;
  /// Seconds per converted item; set from the converter's Speed level.
  float processTimeInter = 0.5f;
  /// Seconds gathered towards the next conversion.
  float timer = 0.0f;

  /// Listen to "upgrade_attr".
  void Start() override;
  /// The conversion step; replaces the stay timer, which never runs on the body.
  void Update() override;
  void OnDestroy() override;

  /// Set-up at the level build: speed, capacity, the input label, the effect off.
  virtual void Init();
  void UpdateProcessTime();
  void UpdateProcessCapacity();
  void PlayProcessAnim();
  void StopProcessAnim();
  void onUpgradeAttr(const framework::MessageBody& message);
  void AddEvent();
  void RemoveEvent();

 private:
  bool listening_ = false;
};

}  // namespace game

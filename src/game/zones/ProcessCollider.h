#pragma once

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/scene/Transform.h"
#include "game/zones/ProcessInputTrigger.h"
#include "game/zones/ProcessOutTrigger.h"
#include "game/zones/StayColliderComp.h"

namespace game {

/// The converter: its input and output zones and the conversion interval.
class ProcessCollider : public StayColliderComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessCollider>& f) {
    RegisterBaseFields(f);
    f.Field("ProcessInputTrigger", &ProcessCollider::ProcessInputTrigger)
        .Field("ProcessOutTrigger", &ProcessCollider::ProcessOutTrigger)
        .Field("processTimeInter", &ProcessCollider::processTimeInter)
        .Field("ef_process", &ProcessCollider::ef_process);
  }

  engine::Ref<::game::ProcessInputTrigger> ProcessInputTrigger;
  engine::Ref<::game::ProcessOutTrigger> ProcessOutTrigger;
  /// Seconds between two conversion steps; set from the converter's Speed level.
  float processTimeInter = 0.5f;

  // ---- Transfers ----
  /// The working effect, shown while converting.
  engine::Ref<engine::Transform> ef_process;
  /// Starts true so that the stop at set-up always takes effect.
  bool ef_process_playing = true;
  /// Seconds gathered towards the next conversion step.
  float timer = 0.0f;

  /// Set-up at the level build; the conversion behaviour arrives with the converter.
  virtual void Init() {}
};

}  // namespace game

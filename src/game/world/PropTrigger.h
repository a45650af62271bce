#pragma once

#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "game/models/GameEnums.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// A booster prop on the map. A timed prop counts its life down once a second and leaves the map
/// when it runs out; the fixed ore generator has no countdown and stays until it is replaced.
class PropTrigger : public StayTriggerComp {
 public:
  PropType propType = PropType::None;
  /// Node of the countdown label; shown only for timed props.
  engine::Ref<engine::GameObject> timerParent;
  /// Life in seconds.
  float timer = 30.0f;
  bool isTimer = true;
  /// Game time of the prop's creation.
  float birthTime = 0.0f;

  static void RegisterFields(engine::FieldRegistry<PropTrigger>& f);

  /// Take the type and life and start the countdown of a timed prop.
  void Init(PropType type, float time, bool timed);
  /// Restart the countdown of a timed prop.
  void StartTimer();
  void StopTimer();
  void OnDestroy() override { StopTimer(); }

 private:
  engine::Routine timerRoutine_;
};

}  // namespace game

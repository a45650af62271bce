#pragma once

#include "engine/async/Routine.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/tween/Tween.h"
#include "game/models/GameEnums.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// A booster prop on the map: a stay zone that opens the booster screen "PropView" once the worker
/// or the vehicle has stood on it. Its model bobs and spins. A timed prop counts its life down on a
/// label once a second, leaves the map when it runs out, and is taken off the map when taken; the
/// fixed ore generator has no countdown and stays until it is replaced.
class PropTrigger : public StayTriggerComp {
 public:
  PropType propType = PropType::None;
  /// The model that bobs and spins.
  engine::Ref<engine::Transform> propModel;
  /// Node of the countdown label; shown only for timed props.
  engine::Ref<engine::GameObject> timerParent;
  /// Life in seconds; also handed to the booster screen. The countdown runs on a copy.
  float timer = 30.0f;
  /// The countdown label.
  engine::Ref<engine::TextMesh> text_time;
  bool isPlayIdleAnim = true;
  bool isTimer = true;
  /// The running spin sequence.
  engine::Tween idleAnimSequence;
  /// Game time of the prop's creation.
  float birthTime = 0.0f;

  static void RegisterFields(engine::FieldRegistry<PropTrigger>& f);

  /// Take the type and life, start the countdown of a timed prop and the bob and spin.
  void Init(PropType type, float time, bool timed);
  /// Restart the countdown of a timed prop.
  void StartTimer();
  void StopTimer();
  /// Bob (local y to 0.5 and back, 1 s each way) and spin (a 3 s pause, then a full turn in 1 s).
  void PlayIdleAnim();
  /// Kill the spin sequence and every tween of the model, without completing them.
  void StopIdleAnim();

  /// The base's start-up, and the birth time taken again.
  void Start() override;
  void OnDestroy() override;

 protected:
  /// Taken: nothing for 0.2 s after birth; a timed prop leaves the map; "PropView" opens with the
  /// type and the life. A prop taken while that screen is open stays where it is.
  void OnStayTimeReached() override;
  void OnPlayerEnter(engine::Collider* /*contact*/) override {}
  void OnPlayerExit(engine::Collider* /*contact*/) override {}
  void OnPlayerStay(engine::Collider* /*contact*/) override {}

 private:
  engine::Task<> Countdown();

  engine::Routine timerRoutine_;
};

}  // namespace game

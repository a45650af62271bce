#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone where the worker boards the vehicle; shown while the worker is on foot. A vehicle that
/// drives into it goes back to its parking place instead.
class CarInTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CarInTrigger>& f) { RegisterBaseFields(f); }

  /// Nothing: the zone's state is cleared by boarding and leaving, not at creation.
  void Start() override {}
  /// The tutorial's boarding steps: 10001 and 10013 end here.
  void CheckGuide1();

 protected:
  void OnStayTimeReached() override;
  void OnPlayerEnter(engine::Collider* contact) override;
  void OnPlayerExit(engine::Collider* contact) override;
};

}  // namespace game

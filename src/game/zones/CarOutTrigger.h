#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone where the worker leaves the vehicle; shown while the worker drives. Leaving here also
/// parks the vehicle.
class CarOutTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CarOutTrigger>& f) { RegisterBaseFields(f); }

  /// Nothing: the zone's state is cleared by boarding and leaving, not at creation.
  void Start() override {}

 protected:
  void OnStayTimeReached() override;
  void OnPlayerEnter(engine::Collider* contact) override;
  void OnPlayerExit(engine::Collider* contact) override;
};

}  // namespace game

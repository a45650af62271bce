#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone of the vehicle upgrade station: after its stay it opens the upgrade panel on the vehicle's attributes,
/// unless the camera is on a focus move.
class CarUpgradeTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CarUpgradeTrigger>& f) { RegisterBaseFields(f); }

 protected:
  void OnStayTimeReached() override;

 private:
  bool recordErrorLogged_ = false;
};

}  // namespace game

#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone where the worker leaves the vehicle; shown while the worker drives.
class CarOutTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CarOutTrigger>& f) { RegisterBaseFields(f); }
};

}  // namespace game

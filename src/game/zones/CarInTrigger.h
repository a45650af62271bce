#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone where the worker boards the vehicle; shown while the worker is on foot.
class CarInTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CarInTrigger>& f) { RegisterBaseFields(f); }
};

}  // namespace game

#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone before a locked ore field: after its stay it opens the area-unlock panel for the next
/// dig depth, once the loading popup is gone and the tutorial has reached the vehicle upgrades'
/// end (step 10012).
class UnlockAreaTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<UnlockAreaTrigger>& f) { RegisterBaseFields(f); }

 protected:
  void OnStayTimeReached() override;
};

}  // namespace game

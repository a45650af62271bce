#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone of the converter: after its stay it opens the upgrade panel on the converter's attributes,
/// unless the camera is on a focus move.
class ProcessUpgradeTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<ProcessUpgradeTrigger>& f) { RegisterBaseFields(f); }

 protected:
  void OnStayTimeReached() override;

 private:
  bool recordErrorLogged_ = false;
};

}  // namespace game

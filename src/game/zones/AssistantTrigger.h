#pragma once

#include "engine/async/Task.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone of the assistant office: after its stay it opens the office, unless the camera is on
/// a focus move.
class AssistantTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<AssistantTrigger>& f) { RegisterBaseFields(f); }

 protected:
  void OnStayTimeReached() override;

 private:
  /// The opening as a step of its own: a failure inside it is logged and goes no further.
  engine::Task<> OpenOffice();
  bool recordErrorLogged_ = false;
};

}  // namespace game

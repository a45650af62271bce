#pragma once

#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The zone of the worker upgrade station: after its stay it opens the upgrade panel on the
/// worker's attributes, unless the camera is on a focus move or the tutorial asked it to skip one
/// opening (`uiFlag`).
class PlayerUpgradeTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<PlayerUpgradeTrigger>& f) {
    RegisterBaseFields(f);
    f.Field("uiFlag", &PlayerUpgradeTrigger::uiFlag);
  }

  /// The next unblocked firing opens nothing and clears the flag; not saved.
  bool uiFlag = false;
  void SetUIFlag(bool flag) { uiFlag = flag; }

 protected:
  void OnStayTimeReached() override;

 private:
  bool recordErrorLogged_ = false;
};

}  // namespace game

#include "game/zones/PlayerUpgradeTrigger.h"

#include "game/zones/ScreenZone.h"

namespace game {

void PlayerUpgradeTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  if (!screenzone::HasRecord(BuildType::PlayerUpgrade, name(), recordErrorLogged_)) return;
  // A blocked firing leaves the flag for the next one.
  if (screenzone::CameraFocusing()) return;
  if (uiFlag) {
    uiFlag = false;
    return;
  }
  screenzone::OpenUpgrade(UpgradeType::Player);
}

}  // namespace game

/*
 * Opens the vehicle upgrade panel after the stay time, provided the building record exists and the
 * camera is not focusing.
 */
#include "game/zones/CarUpgradeTrigger.h"

#include "game/zones/ScreenZone.h"

namespace game {

void CarUpgradeTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  if (!screenzone::HasRecord(BuildType::CarUpgrade, name(), recordErrorLogged_)) return;
  if (screenzone::CameraFocusing()) return;
  screenzone::OpenUpgrade(UpgradeType::Vehicle);
}

}  // namespace game

/*
 * Opens the converter's upgrade panel when the stay ends, provided its building record exists and
 * no camera move is running.
 */
#include "game/zones/ProcessUpgradeTrigger.h"

#include "game/zones/ScreenZone.h"

namespace game {

void ProcessUpgradeTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  if (!screenzone::HasRecord(BuildType::Process, name(), recordErrorLogged_)) return;
  if (screenzone::CameraFocusing()) return;
  screenzone::OpenUpgrade(UpgradeType::Converter);
}

}  // namespace game

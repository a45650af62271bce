/*
 * Opens the assistant office screen when the stay time is reached, provided the building has its
 * saved record and the camera is not on a focus move.
 */
#include "game/zones/AssistantTrigger.h"

#include "game/screens/ViewPath.h"
#include "game/zones/ScreenZone.h"

namespace game {

void AssistantTrigger::OnStayTimeReached() { OpenOffice().Forget("AssistantTrigger.OnStayTimeReached"); }

engine::Task<> AssistantTrigger::OpenOffice() {
  StayTriggerComp::OnStayTimeReached();
  if (!screenzone::HasRecord(BuildType::Assistant, name(), recordErrorLogged_)) co_return;
  if (screenzone::CameraFocusing()) co_return;
  screenzone::OpenPanel(screens::ViewId::AssistantView);
}

}  // namespace game

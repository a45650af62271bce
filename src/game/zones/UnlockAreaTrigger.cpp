/*
 * Decides at each firing of the stay timer whether the unlock panel may open; a refused firing is
 * dropped, not queued.
 */
#include "game/zones/UnlockAreaTrigger.h"

#include <any>

#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/ViewPath.h"
#include "game/zones/ScreenZone.h"
#include "persistence/StorageModel.h"

namespace game {

void UnlockAreaTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  if (framework::UIManager::Instance().IsShowing(screens::ViewId::Loading)) return;
  if (Models().Storage().guideSubStep() < 10012) return;
  const int32_t depth = Models().Game().GetVehicleAttrLevel(ToInt(VehicleAttributeType::Depth));
  // At depth level 3 the panel receives 4. std::any gives a value back only as its exact type,
  // hence the explicit int32_t.
  screenzone::OpenPanel(screens::ViewId::UnlockAreaView, framework::ViewContextData(std::any(int32_t{depth + 1})));
}

}  // namespace game

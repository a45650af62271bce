/*
 * Helpers for zones that open a screen: they tell whether the camera is busy and whether a
 * building has a saved record, and open panels through the UI manager without waiting.
 */
#include "game/zones/ScreenZone.h"

#include <any>

#include "engine/core/Log.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/ViewPath.h"
#include "game/world/GameBoard.h"
#include "persistence/StorageModel.h"

namespace game::screenzone {

bool CameraFocusing() {
  GameBoard* board = Models().Game().gameBoard.Get();
  return board && board->CameraCtrl && board->CameraCtrl->IsAniming();
}

bool HasRecord(BuildType building, const std::string& zone, bool& logged) {
  if (Models().Storage().GetBuildingState(ToInt(building))) return true;
  if (!logged) {
    logged = true;
    engine::Log::Error("{}: building {} has no saved record; the zone does nothing", zone, ToInt(building));
  }
  return false;
}

void OpenPanel(const char* viewId, std::optional<framework::ViewContextData> data) {
  framework::UIManager::Instance().LoadPanel(viewId, std::move(data)).Forget(std::string("open ") + viewId);
}

void OpenUpgrade(UpgradeType type) {
  // The type travels in a std::any, so the receiver must read it back as exactly UpgradeType, not
  // as its number.
  OpenPanel(screens::ViewId::UpgradeView, framework::ViewContextData(std::any(type)));
}

}  // namespace game::screenzone

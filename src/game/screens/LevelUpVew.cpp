/*
 * Shows the player's current level with a fixed reward text, and may turn the camera to a building
 * when the view is destroyed. OnShowView fills the texts from the player model each time. The
 * camera move waits for OnViewDestroy, which runs the base hook first and then CheckGuide.
 */
#include "game/screens/LevelUpVew.h"

#include <string>

#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/PlayerModel.h"
#include "game/world/BuildingItem.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GameBoard.h"
#include "persistence/StorageModel.h"

namespace game::screens {

void LevelUpVew::RegisterFields(engine::FieldRegistry<LevelUpVew>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_closeBtn", &LevelUpVew::_closeBtn)
      .Field("_levelText", &LevelUpVew::_levelText)
      .Field("_rewardStarText", &LevelUpVew::_rewardStarText);
}

void LevelUpVew::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  // The listener id also marks that the handler is in place, so a second showing does not add
  // another.
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
  if (_levelText) _levelText->SetText(std::to_string(game::Models().Player().Level));
  // A level-up grants one star.
  if (_rewardStarText) _rewardStarText->SetText("+1");
}

void LevelUpVew::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  CheckGuide();
}

void LevelUpVew::CheckGuide() {
  auto& models = game::Models();
  // A different tutorial step, a building state other than 3 or an absent board ends the check
  // here and leaves the camera where it is.
  if (models.Storage().guideSubStep() != 10021) return;
  if (models.Game().GetBuildingState(static_cast<int32_t>(game::BuildType::Process)) != 3) return;
  game::GameBoard* board = models.Game().gameBoard.Get();
  if (!board) return;
  if (!board->CameraCtrl || !board->BuildProcess) return;
  // The tutorial's look at the converter, open to build now: the look of its CanBuild state.
  board->CameraCtrl->SwitchFollower(board->BuildProcess->GetStateTransform(3), {0.0f, 5.0f, -2.5f}, false, 2.0f, 65.0f);
}

}  // namespace game::screens

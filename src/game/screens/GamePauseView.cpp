/*
 * Pairs the pause made on awake with a resume in each button handler, so a new way to close the
 * panel has to resume the game as well. The yes and no answers are logged with the level; closing
 * by the third button is not.
 */
#include "game/screens/GamePauseView.h"

#include <string>

#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/ViewPath.h"
#include "platform/LogMgr.h"

namespace game::screens {

void GamePauseView::RegisterFields(engine::FieldRegistry<GamePauseView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("btn_no", &GamePauseView::btn_no)
      .Field("btn_yes", &GamePauseView::btn_yes)
      .Field("btn_close", &GamePauseView::btn_close);
}

void GamePauseView::OnViewAwake() {
  ViewBase::OnViewAwake();
  // Pausing belongs to the panel and not to its opener, so it does not matter from where the panel
  // is opened.
  game::Models().Game().pauseGame();
  if (btn_no) noListener_ = btn_no->onClick().AddListener(this, [this] { OnNoClick(); });
  if (btn_yes) yesListener_ = btn_yes->onClick().AddListener(this, [this] { OnYesClick(); });
  if (btn_close) closeListener_ = btn_close->onClick().AddListener(this, [this] { OnCloseClick(); });
}

void GamePauseView::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  if (btn_no) btn_no->onClick().RemoveListener(noListener_);
  if (btn_yes) btn_yes->onClick().RemoveListener(yesListener_);
  if (btn_close) btn_close->onClick().RemoveListener(closeListener_);
}

void GamePauseView::OnNoClick() {
  game::Models().Game().resumeGame();
  framework::UIManager::Instance().CloseView(ViewId::GamePause);
  LogRestart("2");
}

void GamePauseView::OnYesClick() {
  auto& g = game::Models().Game();
  // Resumed first, so that the restart does not begin in a paused game. The restart is a task that
  // runs on by itself while the panel closes.
  g.resumeGame();
  g.restartGame().Forget("restart from the pause panel");
  framework::UIManager::Instance().CloseView(ViewId::GamePause);
  LogRestart("1");
}

void GamePauseView::OnCloseClick() {
  game::Models().Game().resumeGame();
  framework::UIManager::Instance().CloseView(ViewId::GamePause);
}

void GamePauseView::LogRestart(const char* type) {
  platform::LogMgr::Instance().AddLog(
      "restart",
      platform::StringDictionary{{"level", std::to_string(game::Models().Game().startLevel)}, {"type", type}});
}

}  // namespace game::screens

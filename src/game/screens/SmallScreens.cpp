/*
 * Connects the buttons of the small popups to the game models: a new connectivity check, a plain
 * close, and the next or the same level after a round. The popups that can be shown again add
 * their listener on show behind an id check; the result panel adds its two on awake and removes
 * them on destruction. The model calls return tasks that nothing here waits for.
 */
#include "game/screens/SmallScreens.h"

#include "game/models/CommonModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"

namespace game::screens {

void NetErrView::RegisterFields(engine::FieldRegistry<NetErrView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_netBtn", &NetErrView::_netBtn);
}

void NetErrView::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  // A nonzero id means the button is connected; a second listener would start two checks for one
  // press.
  if (_netBtn && !netListener_) netListener_ = _netBtn->onClick().AddListener(this, [this] { OnClickNetBtn(); });
}

void NetErrView::OnClickNetBtn() {
  game::Models().Common().CheckForceNet(0).Forget("connectivity check from NetErrView");
}

void MapVew::RegisterFields(engine::FieldRegistry<MapVew>& f) {
  ViewBase::RegisterFields(f);
  f.Field("btn_close", &MapVew::btn_close);
}

void MapVew::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  // The layer is shown again when its button is pressed while it is open: one listener only.
  if (btn_close && !closeListener_) closeListener_ = btn_close->onClick().AddListener(this, [this] { onCloseClick(); });
}

void GameOverView::RegisterFields(engine::FieldRegistry<GameOverView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("btn_next", &GameOverView::btn_next).Field("btn_again", &GameOverView::btn_again);
}

void GameOverView::OnViewAwake() {
  ViewBase::OnViewAwake();
  init();
  updateUI();
}

void GameOverView::init() {
  if (btn_next) nextListener_ = btn_next->onClick().AddListener(this, [this] { OnNext(); });
  if (btn_again) againListener_ = btn_again->onClick().AddListener(this, [this] { OnAgain(); });
}

void GameOverView::updateUI() {
  // Read once on awake, so the status must be settled before the panel opens. Every status other
  // than Win shows the retry button.
  const bool win = game::Models().Game().status == game::GameStatus::Win;
  if (btn_next) btn_next->gameObject()->SetActive(win);
  if (btn_again) btn_again->gameObject()->SetActive(!win);
  game::PlayModelSound(win ? "Sounds_win" : "Sounds_fail");
}

void GameOverView::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  if (btn_next) btn_next->onClick().RemoveListener(nextListener_);
  if (btn_again) btn_again->onClick().RemoveListener(againListener_);
}

void GameOverView::OnNext() {
  auto& game = game::Models().Game();
  // Counts from startLevel: 3 leads to level 4.
  game.jumpLevel(game.startLevel + 1, false).Forget("next level from GameOver");
}

void GameOverView::OnAgain() { game::Models().Game().restartGame().Forget("restart from GameOver"); }

}  // namespace game::screens

/*
 * Runs a layer with two tabs that share one 3D preview of the worker. Showing it registers the
 * button listeners, starts the preview load without waiting for it and selects tab 0; when the
 * load ends, the object goes to both tab contents. A colour message repaints the preview and the
 * worker on the board through the same function. Once the opening animation is over, a polling
 * routine waits for the first upgrade row and then runs the tutorial side step, whose progress is
 * kept in storage.
 */
#include "game/screens/IndividuationView.h"

#include "engine/async/Wait.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/PreviewLoader.h"
#include "game/world/GameBoard.h"
#include "game/world/PlayerCtrl.h"
#include "game/world/WorkerSkin.h"
#include "persistence/StorageModel.h"

namespace game::screens {

namespace {
constexpr int32_t kGuideStep = 10020;
constexpr int32_t kGuideBefore = 10019;
}  // namespace

void PlayerDisplayItem::RegisterFields(engine::FieldRegistry<PlayerDisplayItem>& f) {
  f.Field("_animtor", &PlayerDisplayItem::_animtor);
}

void PlayerDisplayItem::OnItemInit() {
  if (_animtor) {
    // Clearing all four flags leaves no movement pose set; without an animator the colour below is
    // still applied.
    for (const char* pose : {"walk", "run", "drive", "carry"}) _animtor->SetBool(pose, false);
  }
  ChangeColor();
}

void PlayerDisplayItem::ChangeColor() { game::ApplyPlayerSkinColor(*transform()); }

void IndividuationView::RegisterFields(engine::FieldRegistry<IndividuationView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_closeBtn", &IndividuationView::_closeBtn)
      .Field("_btns", &IndividuationView::_btns)
      .Field("_upgradeContent", &IndividuationView::_upgradeContent)
      .Field("_skinContent", &IndividuationView::_skinContent);
}

void IndividuationView::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  // Id 0 means no listener yet, so showing the layer again does not make one press close it twice.
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
  InitPlayerDisplayGo().Forget("IndividuationView.InitPlayerDisplayGo");
  // The layer is shown again when its button is pressed while it is open: the tabs keep one
  // listener each.
  if (tabListeners_.empty()) {
    for (size_t i = 0; i < _btns.size(); ++i) {
      if (!_btns[i]) continue;
      // Captured by value as the position in _btns; null buttons are skipped, so positions in
      // tabListeners_ can differ.
      const int index = static_cast<int>(i);
      tabListeners_.push_back(_btns[i]->onClick().AddListener(this, [this, index] { OnClickBtnI(index); }));
    }
  }
  OnClickBtnI(0);
}

void IndividuationView::OnClickBtnI(int index) {
  for (size_t i = 0; i < _btns.size(); ++i) {
    if (!_btns[i]) continue;
    if (engine::Transform* sel = _btns[i]->transform()->Find("Sel"))
      sel->gameObject()->SetActive(static_cast<int>(i) == index);
  }
  if (index == 1) {
    if (_upgradeContent) _upgradeContent->gameObject()->SetActive(false);
    if (_skinContent) _skinContent->Show();
  } else if (index == 0) {
    if (_upgradeContent) _upgradeContent->Show();
    if (_skinContent) _skinContent->gameObject()->SetActive(false);
  }
}

engine::Task<> IndividuationView::InitPlayerDisplayGo() {
  const engine::Ref<IndividuationView> self(this);
  // Each show starts its own load; if two overlap, the one that finishes last supplies the
  // preview.
  engine::Ref<engine::GameObject> go = co_await LoadPreview("Item_PlayerDisplay", self);
  if (!go) co_return;
  // Shown again while open: the newer preview replaces the one held.
  DestroyPreview(self->displayGo);
  self->displayGo = go;
  if (self->_upgradeContent) self->_upgradeContent->SetDisplayGo(*go);
  if (self->_skinContent) self->_skinContent->SetDisplayGo(*go);
}

void IndividuationView::OnViewDestroy() {
  ViewBase::OnViewDestroy();
  DestroyPreview(displayGo);
}

std::vector<std::string>& IndividuationView::AddMessage() {
  // Must match the name tested in HandleMessage.
  messageList.emplace_back("player_color_change");
  return messageList;
}

void IndividuationView::HandleMessage(const framework::MessageBody& message) {
  if (message.name == "player_color_change") RefreshPlayerDisplayColor();
}

void IndividuationView::RefreshPlayerDisplayColor() {
  // Before the preview has loaded only the board's worker is painted; the preview takes its colour
  // in OnItemInit.
  if (displayGo) {
    if (auto* display = displayGo->GetComponent<PlayerDisplayItem>()) display->ChangeColor();
  }
  game::GameBoard* board = game::Models().Game().gameBoard.Get();
  if (board && board->PlayerCtrl) game::ApplyPlayerSkinColor(*board->PlayerCtrl->transform());
}

void IndividuationView::OnStartAnimComplete() {
  // Ends an earlier wait first, so that two pollers never both reach CheckGuide.
  StopRoutine(waitRoutine_);
  waitRoutine_ = StartRoutine(WaitViewFinish());
}

engine::Task<> IndividuationView::WaitViewFinish() {
  // CheckGuide uses _upgradeContent and its list without null checks and relies on this condition.
  // A list that stays empty keeps the routine polling.
  while (!_upgradeContent || !_upgradeContent->_loopListView || _upgradeContent->_loopListView->ShownItemCount() == 0)
    co_await engine::Delay(0.1);
  CheckGuide();
}

void IndividuationView::CheckGuide() {
  auto& models = game::Models();
  auto& storage = models.Storage();
  // With sub step 10018 this returns; with 10019 reached and recorded but 10020 not, it goes on.
  if (storage.guideSubStep() < kGuideBefore || !storage.hasGuideSpecialStep(kGuideBefore) ||
      storage.hasGuideSpecialStep(kGuideStep))
    return;
  auto& game = models.Game();
  game.LogGuideStart(kGuideStep, 1);
  engine::LoopListViewItem* first = _upgradeContent->_loopListView->GetShownItemByIndex(0);
  auto* row = first ? first->GetComponent<PlayerUpgradeItem>() : nullptr;
  game::UIGuideCtrl* guide = game.uiGuideCtrl.Get();
  // With 3 stars and a cost of 5 no hand appears, and the step is closed and recorded at once
  // below. With 5 stars it is recorded only when the callback runs.
  if (row && row->_starBtn && guide && models.Currency().Star >= row->cost) {
    const engine::Ref<engine::Transform> target(row->_starBtn->transform());
    guide->ShowGuide(target, engine::Ref<engine::Transform>(transform()), game::GuideFingerType::RightDown, true,
                     [target] {
                       // The models are fetched anew and only target is captured, so the callback
                       // does not depend on this view.
                       auto& m = game::Models();
                       m.Game().LogGuideEnd(kGuideStep);
                       m.Storage().addGuideSpecialStep(kGuideStep);
                       if (game::UIGuideCtrl* g = m.Game().uiGuideCtrl.Get()) g->StopGuide(target);
                     },
                     {0.0f, 0.0f});
    return;
  }
  game.LogGuideEnd(kGuideStep);
  storage.addGuideSpecialStep(kGuideStep);
}

}  // namespace game::screens

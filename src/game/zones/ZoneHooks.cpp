/*
 * Gives zones short calls to the HUD tip, the guide marks and the saved tutorial step. The view,
 * board and worker are looked up anew on each call, so none is held between calls. Moving on a
 * step takes two calls in order: EndGuideStep logs and stores, then CheckBoardGuide lets the board
 * act on it.
 */
#include "game/zones/ZoneHooks.h"

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "localization/Localization.h"
#include "persistence/StorageModel.h"

namespace game::zone {

namespace {
GameBoard* Board() { return Models().Game().gameBoard.Get(); }
}  // namespace

void ShowWorkerTip(const std::string& key, int32_t iconState) {
  GameView* hud = Models().Game().gameView.Get();
  GameBoard* board = Board();
  PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  if (!hud || !worker) return;
  hud->ShowPlayerTip(engine::Ref<engine::Transform>(worker->transform()), localization::Localization::Get(key),
                     iconState);
}

void HideWorkerTip() {
  if (GameView* hud = Models().Game().gameView.Get()) hud->HidePlayerTip();
}

void HideGuide(engine::Transform* zone) {
  GameBoard* board = Board();
  ::game::GuideCtrl* guide = board ? board->GuideCtrl.Get() : nullptr;
  if (!guide) return;
  guide->HideGuideLine();
  guide->HideArrow(zone);
}

// Unlike CompletePointedStep, this does not compare `step` with the saved one, so the caller has
// to check that first.
void EndGuideStep(int32_t step, int32_t next) {
  Models().Game().LogGuideEnd(step);
  Models().Storage().SetguideSubStep(next);
}

void CheckBoardGuide() {
  if (GameBoard* board = Board()) board->CheckGuide(true);
}

}  // namespace game::zone

/*
 * Ends a tutorial step only while it is the saved one, so a repeated call does nothing once
 * another step is stored.
 */
#include "game/zones/ZoneGuide.h"

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "persistence/StorageModel.h"

namespace game::zoneguide {

void CompletePointedStep(engine::Transform* zone, int32_t step, int32_t next) {
  auto& storage = Models().Storage();
  if (storage.guideSubStep() != step) return;
  GameModel& game = Models().Game();
  GameBoard* board = game.gameBoard.Get();
  if (board && board->GuideCtrl) {
    board->GuideCtrl->HideGuideLine();
    board->GuideCtrl->HideArrow(zone);
  }
  game.LogGuideEnd(step);
  storage.SetguideSubStep(next);
  // Comes after the store because the board shows the stored step.
  if (board) board->CheckGuide(true);
}

}  // namespace game::zoneguide

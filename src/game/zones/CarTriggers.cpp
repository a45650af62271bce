// The vehicle's entry and exit zones.
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "framework/log/Debugger.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CarOutTrigger.h"
#include "persistence/StorageModel.h"

namespace game {

// Boarding comes first, then the zone is reset because Start does nothing, and the tutorial is
// checked last, after the boarding call has been made.
void CarInTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  engine::Log::Info("上车！！！");
  Models().Game().playerInCar();
  ResetTrigger();
  HideFill();
  CheckGuide1();
}

void CarInTrigger::OnPlayerEnter(engine::Collider* contact) {
  framework::Debugger::Log("提示：站在这里上车");
  // A null contact or a tag other than the vehicle's ends here, so a worker who walks in does not
  // reset the zone.
  if (!contact || contact->tag() != playerCarTag) return;
  // The vehicle itself drove in: back to its parking place, and nothing boards.
  if (GameBoard* board = Models().Game().gameBoard.Get()) board->initPlayerCarPos(true);
  ResetTrigger();
  HideFill();
}

void CarInTrigger::OnPlayerExit(engine::Collider* /*contact*/) { framework::Debugger::Log("离开了上车区域"); }

void CarInTrigger::CheckGuide1() {
  GameModel& game = Models().Game();
  auto& storage = Models().Storage();
  const int32_t step = storage.guideSubStep();
  // At other steps the saved tutorial progress stays as it is, so ordinary boardings change
  // nothing here.
  if (step != 10013 && step != 10001) return;
  game.LogGuideEnd(step);
  GameBoard* board = game.gameBoard.Get();
  if (board && board->GuideCtrl) {
    board->GuideCtrl->HideAllArrows();
    board->GuideCtrl->HideGuideLine();
  }
  // The new step is stored before the board checks the tutorial, so a check that reads the save
  // finds 10014 or 10002. It is stored even when there is no board.
  storage.SetguideSubStep(step == 10013 ? 10014 : 10002);
  if (board) board->CheckGuide(true);
}

void CarOutTrigger::OnStayTimeReached() {
  framework::Debugger::Log("下车");
  StayTriggerComp::OnStayTimeReached();
  // The same reset follows as after boarding, but no tutorial step ends here.
  Models().Game().playerOutCar(true);
  ResetTrigger();
  HideFill();
}

void CarOutTrigger::OnPlayerEnter(engine::Collider* /*contact*/) { framework::Debugger::Log("提示：站在这里下车"); }

void CarOutTrigger::OnPlayerExit(engine::Collider* /*contact*/) { framework::Debugger::Log("离开了下车区域"); }

}  // namespace game

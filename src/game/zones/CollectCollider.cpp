/*
 * Hands the collected ore to the worker on contact, warns about a full load after the stay time,
 * and moves the tutorial past its pick-up steps.
 */
#include "game/zones/CollectCollider.h"

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/zones/ZoneHooks.h"
#include "persistence/StorageModel.h"

namespace game {

void CollectCollider::OnPlayerEnter(const engine::Collision& /*contact*/) {
  // Whoever touches the pile, the worker or the vehicle it drives, loads the worker's stack.
  GameModel& g = Models().Game();
  // The tutorial is checked before the pick-up, which may empty the list; touching an empty pile
  // does not end a step.
  if (!g.collectAreaOres.empty()) CheckGuide();
  g.carryCollectOre();
}

void CollectCollider::OnStayTimeReached() {
  StayColliderComp::OnStayTimeReached();
  GameBoard* board = Models().Game().gameBoard.Get();
  PlayerCtrl* worker = board ? board->PlayerCtrl.Get() : nullptr;
  // Without a board or a worker there is no load to judge, so no tip appears.
  if (worker && worker->IsMaxCarry()) zone::ShowWorkerTip("MAX CAPACITY", 0);
}

void CollectCollider::OnPlayerExit(const engine::Collision& /*contact*/) { zone::HideWorkerTip(); }

void CollectCollider::CheckGuide() {
  const int32_t step = Models().Storage().guideSubStep();
  if (step != 10006 && step != 10023) return;
  zone::HideGuide(transform());
  zone::EndGuideStep(step, step == 10006 ? 10007 : 10024);
  zone::CheckBoardGuide();
}

}  // namespace game

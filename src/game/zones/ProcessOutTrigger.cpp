/*
 * Hands processed items from the converter's output stack to the worker on entry, gated by the
 * building state of the processed-ore sale, and moves the tutorial on from step 10025.
 */
#include "game/zones/ProcessOutTrigger.h"

#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/zones/ZoneHooks.h"
#include "persistence/StorageModel.h"

namespace game {

void ProcessOutTrigger::OnPlayerEnter(engine::Collider* /*contact*/) {
  GameModel& game = Models().Game();
  // Processed items are handed out only once they can be sold.
  if (game.GetBuildingState(ToInt(BuildType::ProcessSale)) != ToInt(BuildState::Finish)) return;
  // The stack is read before the transfer below, which can change it.
  if (!game.processOutOres.empty()) CheckGuide();
  game.carryProcessOre();
}

void ProcessOutTrigger::CheckGuide() {
  if (Models().Storage().guideSubStep() != 10025) return;
  zone::HideGuide(transform());
  zone::EndGuideStep(10025, 10026);
  zone::CheckBoardGuide();
}

}  // namespace game

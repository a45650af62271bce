/*
 * Moves the worker's ore into the converter's input stack on entry and keeps that stack's label
 * and shown items in step with it. The stack itself lives in the game model, so this zone holds
 * only the presentation: the grid, the item parent and the text. A routine started at start-up
 * repeats for as long as it is kept running.
 */
#include "game/zones/ProcessInputTrigger.h"

#include <vector>

#include "engine/async/Wait.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/OreItem.h"
#include "game/zones/ZoneHooks.h"
#include "persistence/StorageModel.h"

namespace game {

void ProcessInputTrigger::Start() { StartRoutine(CleanupRoutine()); }

void ProcessInputTrigger::UpdateTextProgress() {
  const auto count = Models().Game().processInputOres.size();
  progressText = std::to_string(count) + "/" + std::to_string(max_progress);
  if (text_progress) text_progress->SetText(progressText);
}

void ProcessInputTrigger::OnPlayerEnter(engine::Collider* /*contact*/) {
  Models().Game().processInputOresFunc();
  CheckGuide();
}

void ProcessInputTrigger::CheckGuide() {
  if (Models().Storage().guideSubStep() != 10024) return;
  zone::HideGuide(transform());
  zone::EndGuideStep(10024, 10025);
  zone::CheckBoardGuide();
}

engine::Task<> ProcessInputTrigger::CleanupRoutine() {
  while (true) {
    co_await engine::Delay(1.0);
    GameModel& game = Models().Game();
    engine::Transform* parent = oresParent.Get();
    // A single item in the stack skips the whole pass, because the children may then belong to it;
    // only an empty stack proves them left over.
    if (!game.processInputOres.empty() || !parent || parent->childCount() == 0) continue;
    // Collected first: a release moves the item out from under the parent.
    std::vector<engine::Ref<OreItem>> leftovers;
    for (engine::Transform* child : parent->children()) {
      // Inactive children are passed over, so only items still shown go back.
      if (!child->gameObject()->activeSelf()) continue;
      if (OreItem* item = child->gameObject()->GetComponent<OreItem>()) leftovers.emplace_back(item);
    }
    for (const auto& item : leftovers)
      if (item) game.ReleaseOreItem(item.Get());
  }
}

}  // namespace game

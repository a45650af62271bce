// The collect area's stack in the level, and the rocks and loose items handed out by the pools.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/models/OrePools.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"

namespace game {

using engine::Vector3;

// ---- the collect area ----

void GameModel::AddCollectOre(OreType oreType, int32_t num, bool save, bool refreshLayout) {
  GameBoard* board = gameBoard.Get();
  CollectCollider* area = board ? board->CollectArea.Get() : nullptr;
  // Checked before anything changes, so without a level the stack stays as it was.
  if (!area) {
    engine::Log::Error("AddCollectOre: no level board or collect area");
    return;
  }
  const StackLayout layout = OreStacks::Raw(area->gridWidth, area->gridHeight);
  // This covers the items already stacked; the new ones are handed the same layout by the next
  // call.
  if (refreshLayout) stacks.refreshOresLayout(collectAreaOres, layout);
  stacks.GeneratorOres(oreType, num, layout, area->node_collects.Get(), collectAreaOres);
  // With save false no save is asked for here, which leaves that to the caller.
  if (save) SaveCollect(SaveTriggerType::Collect);
}

void GameModel::RefreshOresVisibility(const OreStack* ores, int32_t /*maxShow*/) {
  // Compared by address: a call for a stack other than the collect area's does nothing.
  if (ores != &collectAreaOres) return;
  GameBoard* board = gameBoard.Get();
  CollectCollider* area = board ? board->CollectArea.Get() : nullptr;
  if (!area) return;
  stacks.refreshOresLayout(collectAreaOres, OreStacks::Raw(area->gridWidth, area->gridHeight));
}

void GameModel::TransferOres(const StackLayout& layout, OreStack& sourceList, OreStack& targetList,
                             engine::Transform* targetParent, int32_t maxTransferCount, int32_t startTargetIndex,
                             std::function<void(bool)> onFinish, std::function<void()> onStart) {
  // The collect area is laid out again only when the transfer reports true, whichever stacks took
  // part. The callbacks are moved on and must not be used after this.
  if (stacks.TransferOres(layout, sourceList, targetList, targetParent, maxTransferCount, startTargetIndex,
                          std::move(onFinish), std::move(onStart)))
    RefreshOresVisibility(&collectAreaOres, stacks.collectAreaShowMax);
}

// ---- rocks and loose items ----

Ore* GameModel::GenerateOre(OreType oreType) {
  Ore* ore = TakeRock(oreType);
  if (!ore) return nullptr;
  // The search keeps a rock from being listed twice if an entry for it is still there.
  if (std::find(Ores.begin(), Ores.end(), engine::Ref<Ore>(ore)) == Ores.end()) Ores.emplace_back(ore);
  return ore;
}

void GameModel::ReleaseOre(Ore* item) {
  if (!item) return;
  // The same pass clears out entries that have become empty.
  std::erase_if(Ores, [item](const engine::Ref<Ore>& r) { return !r || r.Get() == item; });
  ReturnRock(item->oreType, item->gameObject());
}

OreItem* GameModel::GenerateOreItem(OreType oreType, engine::Transform* parent, std::optional<Vector3> pos) {
  return TakeOreItem(oreType, parent, pos);
}

void GameModel::ReleaseOreItem(OreItem* item) {
  // This leaves oreItems alone; taking the item off that list is up to RemoveOreItem.
  if (!item) return;
  // A flight still under way must not land a pooled object in a stack.
  AnimManager::KillOreTweens(item, false);
  // Done before the object goes back to the pool, which may hand it out again for another use.
  saves.DropPendingAdd(item);
  ReturnOreItem(item->oreType, item->gameObject());
}

void GameModel::AddOreItem(OreItem* item) {
  if (!item) return;
  // An item is listed once, so adding it again changes nothing.
  if (std::find(oreItems.begin(), oreItems.end(), engine::Ref<OreItem>(item)) == oreItems.end())
    oreItems.emplace_back(item);
}

void GameModel::RemoveOreItem(OreItem* item) {
  if (!item) return;
  // Takes the item off the list without returning it to the pool. Unlike ReleaseOre, it leaves
  // emptied entries in place.
  std::erase_if(oreItems, [item](const engine::Ref<OreItem>& r) { return r.Get() == item; });
}

}  // namespace game

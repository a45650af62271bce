// Zone stacks, the grid slot rule, and the rocks and loose items handed out by the pools.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/models/GameModel.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/AnimManager.h"
#include "game/world/OreItem.h"
#include "resources/ObjectPoolMgr.h"

namespace game {

namespace {

using engine::Vector3;
using resources::ObjectPoolMgr;

constexpr Vector3 kItemScale{0.6f, 0.19f, 0.24f};
constexpr Vector3 kRawSpacing{0.32f, 0.19f, 0.24f};

// Rock kinds by ore type; every type without a rock kind of its own is taken from the iron kind.
engine::GameObject* GetRock(ObjectPoolMgr& pools, OreType type) {
  switch (type) {
    case OreType::Copper: return pools.Get<resources::OreCopper>();
    case OreType::Gold: return pools.Get<resources::OreGold>();
    case OreType::Stone4: return pools.Get<resources::Stone4>();
    case OreType::Stone5: return pools.Get<resources::Stone5>();
    case OreType::Stone6: return pools.Get<resources::Stone6>();
    case OreType::Stone7: return pools.Get<resources::Stone7>();
    case OreType::Stone8: return pools.Get<resources::Stone8>();
    case OreType::Stone9: return pools.Get<resources::Stone9>();
    default: return pools.Get<resources::OreIron>();
  }
}

// Returns false when the type has no rock kind of its own (the object is destroyed instead).
bool ReleaseRock(ObjectPoolMgr& pools, OreType type, engine::GameObject* obj) {
  switch (type) {
    case OreType::Iron: pools.Release<resources::OreIron>(obj); return true;
    case OreType::Copper: pools.Release<resources::OreCopper>(obj); return true;
    case OreType::Gold: pools.Release<resources::OreGold>(obj); return true;
    case OreType::Stone4: pools.Release<resources::Stone4>(obj); return true;
    case OreType::Stone5: pools.Release<resources::Stone5>(obj); return true;
    case OreType::Stone6: pools.Release<resources::Stone6>(obj); return true;
    case OreType::Stone7: pools.Release<resources::Stone7>(obj); return true;
    case OreType::Stone8: pools.Release<resources::Stone8>(obj); return true;
    case OreType::Stone9: pools.Release<resources::Stone9>(obj); return true;
    default: return false;
  }
}

engine::GameObject* GetItem(ObjectPoolMgr& pools, OreType type, engine::Transform* parent,
                            std::optional<Vector3> pos) {
  switch (type) {
    case OreType::Copper: return pools.Get<resources::OreCopperItem>(parent, pos);
    case OreType::Gold: return pools.Get<resources::OreGoldItem>(parent, pos);
    case OreType::Stone4: return pools.Get<resources::Stone4Item>(parent, pos);
    case OreType::Stone5: return pools.Get<resources::Stone5Item>(parent, pos);
    case OreType::Stone6: return pools.Get<resources::Stone6Item>(parent, pos);
    case OreType::Stone7: return pools.Get<resources::Stone7Item>(parent, pos);
    case OreType::Stone8: return pools.Get<resources::Stone8Item>(parent, pos);
    case OreType::Stone9: return pools.Get<resources::Stone9Item>(parent, pos);
    case OreType::IronProcess: return pools.Get<resources::IronProcessItem>(parent, pos);
    case OreType::CopperProcess: return pools.Get<resources::CopperProcessItem>(parent, pos);
    case OreType::GoldProcess: return pools.Get<resources::GoldProcessItem>(parent, pos);
    default: return pools.Get<resources::OreIronItem>(parent, pos);
  }
}

bool ReleaseItem(ObjectPoolMgr& pools, OreType type, engine::GameObject* obj) {
  switch (type) {
    case OreType::Iron: pools.Release<resources::OreIronItem>(obj); return true;
    case OreType::Copper: pools.Release<resources::OreCopperItem>(obj); return true;
    case OreType::Gold: pools.Release<resources::OreGoldItem>(obj); return true;
    case OreType::Stone4: pools.Release<resources::Stone4Item>(obj); return true;
    case OreType::Stone5: pools.Release<resources::Stone5Item>(obj); return true;
    case OreType::Stone6: pools.Release<resources::Stone6Item>(obj); return true;
    case OreType::Stone7: pools.Release<resources::Stone7Item>(obj); return true;
    case OreType::Stone8: pools.Release<resources::Stone8Item>(obj); return true;
    case OreType::Stone9: pools.Release<resources::Stone9Item>(obj); return true;
    case OreType::IronProcess: pools.Release<resources::IronProcessItem>(obj); return true;
    case OreType::CopperProcess: pools.Release<resources::CopperProcessItem>(obj); return true;
    case OreType::GoldProcess: pools.Release<resources::GoldProcessItem>(obj); return true;
    default: return false;
  }
}

void DestroyObject(engine::GameObject* obj) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}

}  // namespace

// ---- stacks ----

GameModel::OreStack* GameModel::StackOf(SaveTriggerType type) {
  switch (type) {
    case SaveTriggerType::Collect: return &collectAreaOres;
    case SaveTriggerType::Sale: return &onSaleOres;
    case SaveTriggerType::SaleRemain: return &onSaleRemainOres;
    case SaveTriggerType::ProcessInput: return &processInputOres;
    case SaveTriggerType::ProcessOut: return &processOutOres;
    case SaveTriggerType::ProcessSale: return &onProcessSaleOres;
    case SaveTriggerType::ProcessSaleRemain: return &onProcessSaleRemainOres;
    default: return nullptr;
  }
}

Vector3 GameModel::GridSlot(int32_t index, int32_t gridWidth, int32_t gridDepth, Vector3 itemScale, Vector3 spacing,
                            bool hidden) {
  if (hidden) return {0.0f, -100.0f, 0.0f};
  const int32_t n = std::max(1, gridWidth * gridDepth);  // a zero-sized grid never divides by zero
  const int32_t w = std::max(1, gridWidth);
  const int32_t layer = index / n;
  const int32_t e = index % n;
  const int32_t column = e % w;
  const int32_t row = e / w;
  const float x = spacing.x * (static_cast<float>(column) - static_cast<float>(gridWidth) / 2.0f + 0.5f);
  const float y = itemScale.y / 2.0f + spacing.y * static_cast<float>(layer);
  const float z = spacing.z * (static_cast<float>(row) - static_cast<float>(gridDepth) / 2.0f + 0.5f);
  return {x, y, z};
}

Vector3 GameModel::SlotFor(const OreStack& ores, int32_t index, int32_t gridWidth, int32_t gridDepth,
                           Vector3 itemScale, Vector3 spacing) const {
  const bool hidden = &ores == &collectAreaOres && index >= collectAreaShowMax;
  return GridSlot(index, gridWidth, gridDepth, itemScale, spacing, hidden);
}

void GameModel::refreshOresLayout(OreStack& ores, int32_t gridWidth, int32_t gridDepth, Vector3 itemScale,
                                  Vector3 spacing) {
  std::erase_if(ores, [](const engine::Ref<OreItem>& r) { return !r; });
  for (size_t i = 0; i < ores.size(); ++i) {
    OreItem* item = ores[i].Get();
    const Vector3 slot = SlotFor(ores, static_cast<int32_t>(i), gridWidth, gridDepth, itemScale, spacing);
    if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
    if (Vector3::Distance(item->transform()->localPosition(), slot) > 0.01f) item->transform()->SetLocalPosition(slot);
  }
}

void GameModel::GeneratorOres(OreType oreType, int32_t num, int32_t gridWidth, int32_t gridDepth, Vector3 itemScale,
                              Vector3 spacing, engine::Transform* parent, OreStack& targetList) {
  if (num <= 0) return;
  int32_t index = static_cast<int32_t>(targetList.size());
  for (int32_t k = 0; k < num; ++k, ++index) {
    OreItem* item = GenerateOreItem(oreType, parent);
    if (!item) continue;  // the slot stays empty until the next re-lay
    DisableItemPhysics(item);
    auto* t = item->transform();
    t->SetLocalPosition(SlotFor(targetList, index, gridWidth, gridDepth, itemScale, spacing));
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalScale({0.6f, 0.6f, 0.6f});
    item->gameObject()->SetActive(true);
    targetList.emplace_back(item);
  }
}

void GameModel::AddCollectOre(OreType oreType, int32_t num, bool save, bool refreshLayout) {
  GameBoard* board = gameBoard.Get();
  CollectCollider* area = board ? board->CollectArea.Get() : nullptr;
  if (!area) {
    engine::Log::Error("AddCollectOre: no level board or collect area");
    return;
  }
  if (refreshLayout) refreshOresLayout(collectAreaOres, area->gridWidth, area->gridHeight, kItemScale, kRawSpacing);
  GeneratorOres(oreType, num, area->gridWidth, area->gridHeight, kItemScale, kRawSpacing, area->node_collects.Get(),
                collectAreaOres);
  if (save) SaveCollect(SaveTriggerType::Collect);
}

void GameModel::RefreshOresVisibility(const OreStack* ores, int32_t /*maxShow*/) {
  if (ores != &collectAreaOres) return;
  GameBoard* board = gameBoard.Get();
  CollectCollider* area = board ? board->CollectArea.Get() : nullptr;
  if (!area) return;
  refreshOresLayout(collectAreaOres, area->gridWidth, area->gridHeight, kItemScale, kRawSpacing);
}

void GameModel::SaveCollect(SaveTriggerType type) { dirtyCollectTypes.insert(type); }

// ---- rocks and loose items ----

Ore* GameModel::GenerateOre(OreType oreType) {
  auto* pools = ObjectPoolMgr::Instance();
  engine::GameObject* obj = pools ? GetRock(*pools, oreType) : nullptr;
  Ore* ore = obj ? obj->GetComponent<Ore>() : nullptr;
  if (!ore) return nullptr;
  if (std::find(Ores.begin(), Ores.end(), engine::Ref<Ore>(ore)) == Ores.end()) Ores.emplace_back(ore);
  return ore;
}

void GameModel::ReleaseOre(Ore* item) {
  if (!item) return;
  std::erase_if(Ores, [item](const engine::Ref<Ore>& r) { return !r || r.Get() == item; });
  auto* pools = ObjectPoolMgr::Instance();
  if (!pools || !ReleaseRock(*pools, item->oreType, item->gameObject())) DestroyObject(item->gameObject());
}

OreItem* GameModel::GenerateOreItem(OreType oreType, engine::Transform* parent, std::optional<Vector3> pos) {
  auto* pools = ObjectPoolMgr::Instance();
  engine::GameObject* obj = pools ? GetItem(*pools, oreType, parent, pos) : nullptr;
  return obj ? obj->GetComponent<OreItem>() : nullptr;
}

void GameModel::ReleaseOreItem(OreItem* item) {
  if (!item) return;
  // A flight still under way must not land a pooled object in a stack.
  AnimManager::KillOreTweens(item, false);
  std::erase_if(saveAddOreItems, [item](const engine::Ref<OreItem>& r) { return !r || r.Get() == item; });
  auto* pools = ObjectPoolMgr::Instance();
  if (!pools || !ReleaseItem(*pools, item->oreType, item->gameObject())) DestroyObject(item->gameObject());
}

void GameModel::AddOreItem(OreItem* item) {
  if (!item) return;
  if (std::find(oreItems.begin(), oreItems.end(), engine::Ref<OreItem>(item)) == oreItems.end())
    oreItems.emplace_back(item);
}

void GameModel::RemoveOreItem(OreItem* item) {
  if (!item) return;
  std::erase_if(oreItems, [item](const engine::Ref<OreItem>& r) { return r.Get() == item; });
}

void GameModel::AddSaveOreItem(OreItem* item) {
  if (!item) return;
  if (std::find(saveAddOreItems.begin(), saveAddOreItems.end(), engine::Ref<OreItem>(item)) != saveAddOreItems.end())
    return;
  saveAddOreItems.emplace_back(item);
  needSaveOre = true;
}

void GameModel::RemoveSaveOreItem(OreItem* item) {
  if (!item) return;
  if (std::find(saveRemoveOreItems.begin(), saveRemoveOreItems.end(), item->id) != saveRemoveOreItems.end()) return;
  saveRemoveOreItems.push_back(item->id);
  needSaveOre = true;
}

void GameModel::DisableItemPhysics(OreItem* item) {
  if (!item) return;
  item->isCheckingStop = false;
  if (auto* rb = item->rb.Get()) {
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
  }
  if (auto* c = item->collider.Get()) c->SetEnabled(false);
}

}  // namespace game

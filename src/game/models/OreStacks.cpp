// The zone stacks, the grid slot rule and the flights between stacks.
#include "game/models/OreStacks.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "game/models/OrePools.h"
#include "game/world/AnimManager.h"
#include "game/world/OreItem.h"

namespace game {

using engine::Vector3;

// The pointer refers to a member, so it lives as long as this object and edits through it change
// the real stack. OreSaveQueue skips a save when it gets null.
OreStacks::OreStack* OreStacks::StackOf(SaveTriggerType type) {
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

void OreStacks::Clear() {
  // The result is dereferenced unchecked, which relies on the values 1 to 7 each having a case in
  // StackOf.
  for (int32_t t = 1; t <= 7; ++t) StackOf(static_cast<SaveTriggerType>(t))->clear();
}

// Slots fill along x, then z, then upwards, centred on the parent's origin in x and z. On a 4 x 3
// raw grid, index 17 is layer 1 with remainder 5, so column 1 and row 1, giving x = 0.32 * (1 - 2
// + 0.5) = -0.16, y = 0.095 + 0.19 = 0.285 and z = 0.
Vector3 OreStacks::GridSlot(int32_t index, const StackLayout& layout, bool hidden) {
  if (hidden) return {0.0f, -100.0f, 0.0f};
  const int32_t n = std::max(1, layout.gridWidth * layout.gridDepth);  // a zero-sized grid never divides by zero
  // The width is a divisor by itself below, so it needs its own lower bound.
  const int32_t w = std::max(1, layout.gridWidth);
  const int32_t layer = index / n;
  const int32_t e = index % n;
  const int32_t column = e % w;
  const int32_t row = e / w;
  const Vector3 spacing = layout.spacing;
  const float x = spacing.x * (static_cast<float>(column) - static_cast<float>(layout.gridWidth) / 2.0f + 0.5f);
  const float y = layout.itemSize.y / 2.0f + spacing.y * static_cast<float>(layer);
  const float z = spacing.z * (static_cast<float>(row) - static_cast<float>(layout.gridDepth) / 2.0f + 0.5f);
  return {x, y, z};
}

Vector3 OreStacks::SlotFor(const OreStack& ores, int32_t index, const StackLayout& layout) const {
  // The collect area is recognised by address, so a copy of the list would get no limit. With a
  // limit of 400, index 399 is the last one shown.
  const bool hidden = &ores == &collectAreaOres && index >= collectAreaShowMax;
  return GridSlot(index, layout, hidden);
}

void OreStacks::refreshOresLayout(OreStack& ores, const StackLayout& layout) {
  // Must run first: the loop dereferences every entry, and closing the gaps gives the later items
  // lower indexes, hence new slots.
  std::erase_if(ores, [](const engine::Ref<OreItem>& r) { return !r; });
  for (size_t i = 0; i < ores.size(); ++i) {
    OreItem* item = ores[i].Get();
    const Vector3 slot = SlotFor(ores, static_cast<int32_t>(i), layout);
    if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
    if (Vector3::Distance(item->transform()->localPosition(), slot) > 0.01f) item->transform()->SetLocalPosition(slot);
  }
}

void OreStacks::GeneratorOres(OreType oreType, int32_t num, const StackLayout& layout, engine::Transform* parent,
                              OreStack& targetList) {
  if (num <= 0) return;
  int32_t index = static_cast<int32_t>(targetList.size());
  for (int32_t k = 0; k < num; ++k, ++index) {
    OreItem* item = TakeOreItem(oreType, parent);
    // The index still advances while the list does not grow. If the second of three takes fails on
    // a list of 10, items stand in slots 10 and 12 but are entries 10 and 11.
    if (!item) continue;  // the slot stays empty until the next re-lay
    DisableItemPhysics(item);
    auto* t = item->transform();
    t->SetLocalPosition(SlotFor(targetList, index, layout));
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalScale({0.6f, 0.6f, 0.6f});
    item->gameObject()->SetActive(true);
    targetList.emplace_back(item);
  }
}

bool OreStacks::TransferOres(const StackLayout& layout, OreStack& sourceList, OreStack& targetList,
                             engine::Transform* targetParent, int32_t maxTransferCount, int32_t startTargetIndex,
                             std::function<void(bool)> onFinish, std::function<void()> onStart) {
  std::vector<OreItem*> batch;
  if (maxTransferCount > 0) {
    while (!sourceList.empty() && static_cast<int32_t>(batch.size()) < maxTransferCount) {
      // Taking from the back reverses the order: from A, B, C with a maximum of 2, C gets the
      // first target slot and B the next.
      OreItem* item = sourceList.back().Get();
      sourceList.pop_back();
      if (item) batch.push_back(item);  // a destroyed entry is dropped and not counted
    }
  }
  if (batch.empty()) {
    if (onStart) onStart();
    if (onFinish) onFinish(true);
    return false;
  }
  for (size_t k = 0; k < batch.size(); ++k) {
    OreItem* item = batch[k];
    // A re-lay places items by list index, so for a target without destroyed entries the items
    // keep these slots only if startTargetIndex equals its size at the call.
    const Vector3 slot = SlotFor(targetList, startTargetIndex + static_cast<int32_t>(k), layout);
    if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
    std::function<void()> landed;
    // The last item has the longest delay, so its landing ends the batch: three items start at 0,
    // 0.04 and 0.08 seconds and the last lands at about 0.48.
    if (k + 1 == batch.size() && onFinish) landed = [onFinish] { onFinish(true); };
    AnimManager::Instance().playOreAnim(item, targetParent, slot, kOreFlyDuration,
                                        kOreFlyStagger * static_cast<float>(k), std::move(landed), onStart);
    // Listed before it lands, so a save or size check made during the flight already counts it
    // here.
    targetList.emplace_back(item);
  }
  return &sourceList == &collectAreaOres || &targetList == &collectAreaOres;
}

void OreStacks::DisableItemPhysics(OreItem* item) {
  if (!item) return;
  item->isCheckingStop = false;
  // The body and the collider are tested separately, so an item lacking one still has the other
  // switched off.
  if (auto* rb = item->rb.Get()) {
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
  }
  if (auto* c = item->collider.Get()) c->SetEnabled(false);
}

}  // namespace game

// The two debounced ore saves: the ground-ore list and the seven zone stacks. Records are built on
// a worker from copies taken on the main thread; the save model is written on the main thread.
#include "game/models/OreSaveQueue.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "game/models/ModelMgr.h"
#include "game/models/OreStacks.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"

namespace game {

namespace {

constexpr float kSaveInterval = 2.0f;
// The z line in single precision: items below it are not kept on the ground.
constexpr float kLineZ = 2.3f;

persistence::XYZ Rounded(engine::Vector3 v) {
  return {OreSaveQueue::Round2(v.x), OreSaveQueue::Round2(v.y), OreSaveQueue::Round2(v.z)};
}

}  // namespace

OreSaveQueue::OreSaveQueue(OreStacks& stacks) : stacks_(stacks) {
  _addDataBuffer.reserve(128);
  _removeIdBuffer.reserve(128);
  _dirtyTypeBuffer.reserve(8);
  _saveTypeListBuffer.reserve(256);
}

void OreSaveQueue::AddSaveOreItem(OreItem* item) {
  if (!item) return;
  if (std::find(saveAddOreItems.begin(), saveAddOreItems.end(), engine::Ref<OreItem>(item)) != saveAddOreItems.end())
    return;
  saveAddOreItems.emplace_back(item);
  needSaveOre = true;
}

void OreSaveQueue::RemoveSaveOreItem(OreItem* item) {
  if (!item) return;
  if (std::find(saveRemoveOreItems.begin(), saveRemoveOreItems.end(), item->id) != saveRemoveOreItems.end()) return;
  saveRemoveOreItems.push_back(item->id);
  needSaveOre = true;
}

void OreSaveQueue::DropPendingAdd(const OreItem* item) {
  std::erase_if(saveAddOreItems, [item](const engine::Ref<OreItem>& r) { return !r || r.Get() == item; });
}

double OreSaveQueue::Round2(float value) {
  // nearbyint rounds half to even under the default rounding mode.
  return std::nearbyint(static_cast<double>(value) * 100.0) / 100.0;
}

std::vector<persistence::OreItemInfo> OreSaveQueue::BuildOreItemRecords(std::vector<persistence::OreItemInfo> list,
                                                                        const std::vector<OreSaveData>& adds,
                                                                        const std::vector<int32_t>& removeIds) {
  for (const auto& a : adds) {
    auto it = std::find_if(list.begin(), list.end(), [&](const persistence::OreItemInfo& r) { return r.Id == a.id; });
    if (it != list.end()) {
      it->Position = Rounded(a.pos);
      it->Rotate = Rounded(a.rot);
    } else if (a.pos.z >= kLineZ) {
      persistence::OreItemInfo r;
      r.Id = a.id;
      r.OreType = a.type;
      r.Position = Rounded(a.pos);
      r.Rotate = Rounded(a.rot);
      list.push_back(r);
    }
  }
  for (int32_t id : removeIds) std::erase_if(list, [id](const persistence::OreItemInfo& r) { return r.Id == id; });
  const double line = static_cast<double>(kLineZ);
  std::erase_if(list, [line](const persistence::OreItemInfo& r) { return !r.Position || r.Position->Z < line; });
  return list;
}

std::vector<persistence::OreItemInfo> OreSaveQueue::ApplyPasses(std::vector<persistence::OreItemInfo> list,
                                                                const std::vector<OreSavePass>& passes) {
  for (const auto& pass : passes) list = BuildOreItemRecords(std::move(list), pass.adds, pass.removes);
  return list;
}

void OreSaveQueue::RequeueOrePasses(std::vector<OreSavePass> passes) {
  // A failed write needs no passes: the save model's cached list already holds the turn's records
  // and only the file is behind, so an empty pass is enough to have the next turn write it. Passes
  // queued by an even earlier failure stay first: the order of the queue is the order of play.
  if (passes.empty()) passes.emplace_back();
  retryPasses_.insert(retryPasses_.end(), std::make_move_iterator(passes.begin()),
                      std::make_move_iterator(passes.end()));
  needSaveOre = true;
}

bool OreSaveQueue::collectSaveInFlight(SaveTriggerType type) const {
  const auto i = static_cast<size_t>(type);
  return i < 8 && collectGeneration_[i] != collectStored_[i];
}

void OreSaveQueue::UpdateSaveOreItems() {
  if (!needSaveOre) return;
  const float now = engine::Time::time();
  if (now - lastSaveOreTime <= kSaveInterval) return;
  if (oreSaveInFlight()) return;  // one in flight: this turn waits, its items stay queued
  needSaveOre = false;
  lastSaveOreTime = now;
  SaveOreItem(false);  // a failed store sets needSaveOre again
}

void OreSaveQueue::SaveOreItem(bool sync) {
  if (saveAddOreItems.empty() && saveRemoveOreItems.empty() && retryPasses_.empty() && !(sync && oreSaveInFlight()))
    return;
  _addDataBuffer.clear();
  for (const auto& ref : saveAddOreItems) {
    OreItem* item = ref.Get();
    if (!item) continue;
    auto* t = item->transform();
    _addDataBuffer.push_back({item->id, static_cast<int32_t>(item->oreType), t->position(), t->eulerAngles()});
  }
  saveAddOreItems.clear();
  _removeIdBuffer.assign(saveRemoveOreItems.begin(), saveRemoveOreItems.end());
  saveRemoveOreItems.clear();

  // The snapshot: a superseded save's passes, then failed turns', then this turn's.
  std::vector<OreSavePass> passes;
  if (sync && oreSaveInFlight()) passes = std::move(inflightPasses_);
  inflightPasses_.clear();
  for (auto& p : retryPasses_) passes.push_back(std::move(p));
  retryPasses_.clear();
  passes.push_back({std::vector<OreSaveData>(_addDataBuffer.begin(), _addDataBuffer.end()),
                    std::vector<int32_t>(_removeIdBuffer.begin(), _removeIdBuffer.end())});
  // The worker starts from a copy of the cached list taken here, so nothing it touches is shared.
  std::vector<persistence::OreItemInfo> current = Models().Storage().OreItemList();
  const uint64_t generation = ++oreSaveGeneration_;
  if (sync) {
    const bool stored = Models().Storage().SetOreItemList(ApplyPasses(std::move(current), passes));
    oreSaveStored_ = generation;
    if (!stored) RequeueOrePasses({});
    return;
  }
  inflightPasses_ = passes;
  [](OreSaveQueue* self, std::weak_ptr<const bool> alive, uint64_t gen, std::vector<persistence::OreItemInfo> cur,
     std::vector<OreSavePass> ps) -> engine::Task<> {
    co_await engine::SwitchToWorker();
    std::optional<std::vector<persistence::OreItemInfo>> list;
    std::string error;
    try {
      list = ApplyPasses(std::move(cur), ps);
    } catch (const std::exception& e) {
      error = e.what();
    }
    co_await engine::SwitchToMainThread();
    if (alive.expired()) co_return;                  // the model went meanwhile
    if (self->oreSaveGeneration_ != gen) co_return;  // superseded by a flush
    self->oreSaveStored_ = gen;
    self->inflightPasses_.clear();
    if (!list) {
      engine::Log::Error("SaveOreItem: building the records failed: {}", error);
      self->RequeueOrePasses(std::move(ps));
    } else if (!Models().Storage().SetOreItemList(*list)) {
      self->RequeueOrePasses({});
    }
  }(this, alive_, generation, std::move(current), std::move(passes))
                                         .Forget("SaveOreItem");
}

void OreSaveQueue::UpdateSaveCollect() {
  if (dirtyCollectTypes.empty()) return;
  const float now = engine::Time::time();
  if (now - lastSaveCollectTime <= kSaveInterval) return;
  lastSaveCollectTime = now;
  _dirtyTypeBuffer.clear();
  for (auto it = dirtyCollectTypes.begin(); it != dirtyCollectTypes.end();) {
    // A stack whose previous save is still on a worker keeps its mark for a later turn.
    if (collectSaveInFlight(*it)) {
      ++it;
      continue;
    }
    _dirtyTypeBuffer.push_back(*it);
    it = dirtyCollectTypes.erase(it);
  }
  for (SaveTriggerType type : _dirtyTypeBuffer) DoSaveCollect(type, false);
}

void OreSaveQueue::DoSaveCollect(SaveTriggerType type, bool sync) {
  OreStacks::OreStack* stack = stacks_.StackOf(type);
  if (!stack) return;
  _saveTypeListBuffer.clear();
  for (const auto& ref : *stack)
    if (OreItem* item = ref.Get()) _saveTypeListBuffer.push_back(static_cast<int32_t>(item->oreType));
  std::vector<int32_t> types(_saveTypeListBuffer.begin(), _saveTypeListBuffer.end());
  const auto slot = static_cast<size_t>(type);
  const uint64_t generation = ++collectGeneration_[slot];
  if (sync) {
    std::vector<persistence::TriggerOre> list(types.begin(), types.end());
    collectStored_[slot] = generation;
    // A stack that could not be stored is marked again: the next turn stores it as it is then.
    if (!StoreStack(type, list)) dirtyCollectTypes.insert(type);
    return;
  }
  [](OreSaveQueue* self, std::weak_ptr<const bool> alive, SaveTriggerType t, uint64_t gen,
     std::vector<int32_t> ts) -> engine::Task<> {
    co_await engine::SwitchToWorker();
    std::optional<std::vector<persistence::TriggerOre>> list;
    std::string error;
    try {
      list.emplace();
      list->reserve(ts.size());
      for (int32_t v : ts) list->emplace_back(v);
    } catch (const std::exception& e) {
      list.reset();
      error = e.what();
    }
    co_await engine::SwitchToMainThread();
    if (alive.expired()) co_return;  // the model went meanwhile
    const auto s = static_cast<size_t>(t);
    if (self->collectGeneration_[s] != gen) co_return;  // superseded by a flush
    self->collectStored_[s] = gen;
    if (!list) engine::Log::Error("RunSaveCollectAsync: building the records failed: {}", error);
    if (!list || !self->StoreStack(t, *list)) self->dirtyCollectTypes.insert(t);
  }(this, alive_, type, generation, std::move(types))
                                     .Forget("RunSaveCollectAsync");
}

bool OreSaveQueue::StoreStack(SaveTriggerType type, const std::vector<persistence::TriggerOre>& list) {
  auto& s = Models().Storage();
  switch (type) {
    case SaveTriggerType::Collect: return s.SetTrigger_CollectArea_OreList(list);
    case SaveTriggerType::Sale: return s.SetTrigger_Sale_OreList(list);
    case SaveTriggerType::SaleRemain: return s.SetTrigger_SaleRemain_OreList(list);
    case SaveTriggerType::ProcessInput: return s.SetTrigger_ProcessInput_OreList(list);
    case SaveTriggerType::ProcessOut: return s.SetTrigger_ProcessOut_OreList(list);
    case SaveTriggerType::ProcessSale: return s.SetTrigger_ProcessSale_OreList(list);
    case SaveTriggerType::ProcessSaleRemain: return s.SetTrigger_ProcessSaleRemain_OreList(list);
    default: return true;
  }
}

void OreSaveQueue::FlushOreSaves() {
  if (needSaveOre || oreSaveInFlight()) {
    // A ground save still in flight is superseded: its snapshot is folded into this one.
    needSaveOre = false;
    SaveOreItem(true);  // a failed store sets needSaveOre again
    oreSaveStored_ = oreSaveGeneration_;
  }
  lastSaveOreTime = engine::Time::time();
  _dirtyTypeBuffer.assign(dirtyCollectTypes.begin(), dirtyCollectTypes.end());
  dirtyCollectTypes.clear();
  for (size_t i = 1; i < 8; ++i)
    if (collectGeneration_[i] != collectStored_[i]) _dirtyTypeBuffer.push_back(static_cast<SaveTriggerType>(i));
  std::sort(_dirtyTypeBuffer.begin(), _dirtyTypeBuffer.end());
  _dirtyTypeBuffer.erase(std::unique(_dirtyTypeBuffer.begin(), _dirtyTypeBuffer.end()), _dirtyTypeBuffer.end());
  for (SaveTriggerType type : _dirtyTypeBuffer) DoSaveCollect(type, true);
  lastSaveCollectTime = engine::Time::time();
}

}  // namespace game

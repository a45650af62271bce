/*
 * Keeps inactive scene objects for reuse, in vectors indexed by a slot number that each kind gets
 * on first use. Init creates the empty pools, then loads the templates side by side and fills each
 * pool with copies; Get takes a copy out or makes one from the stored template, and Release puts
 * it back. Awake publishes the manager and OnDestroy closes it, after which fills still waiting on
 * a load stop.
 */
#include "resources/ObjectPoolMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/assets/AssetManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "framework/core/MonoSingleton.h"

namespace resources {

void ObjectPoolMgr::RegisterFields(engine::FieldRegistry<ObjectPoolMgr>& f) {
  f.Field("initSize", &ObjectPoolMgr::initSize);
}

// try_emplace leaves a known kind's number alone and gives a new kind the current map size: the
// first kind asked for gets 0, the next 1. The numbers are shared by all managers and never
// reused.
size_t ObjectPoolMgr::SlotOf(std::type_index kind) {
  static std::unordered_map<std::type_index, size_t> slots;
  return slots.try_emplace(kind, slots.size()).first->second;
}

void ObjectPoolMgr::Awake() { instance = this; }

void ObjectPoolMgr::OnDestroy() {
  Clear();
  isDestory = true;
}

engine::Task<> ObjectPoolMgr::Init() {
  // Every kind is checked before any is added, so a second Init leaves the pools as they were.
  for (const PoolKindInfo& kind : PooledKinds()) {
    if (PoolAt(SlotOf(kind.type))) {
      throw std::logic_error(fmt::format("ObjectPoolMgr.Init: the pool {} already exists", kind.name));
    }
  }
  for (const PoolKindInfo& kind : PooledKinds()) {
    const size_t slot = SlotOf(kind.type);
    // Slots can have gaps: if some other kind took slot 0 earlier, the first kind here gets 1, and
    // entry 0 stays unset, meaning no pool.
    if (pools.size() <= slot) pools.resize(slot + 1);
    pools[slot].emplace();
  }

  // All fills start before any is awaited: the loads run side by side.
  engine::Ref<engine::Transform> parent(transform());
  std::vector<engine::Task<>> fills;
  fills.reserve(PooledKinds().size());
  for (const PoolKindInfo& kind : PooledKinds()) {
    fills.push_back(InitPool(SlotOf(kind.type), std::string(kind.location), parent));
  }
  // Nothing of this object is touched after the wait: it may be gone by then.
  co_await engine::WhenAll(std::move(fills));
}

engine::Task<> ObjectPoolMgr::InitPool(size_t slot, std::string packageName, engine::Ref<engine::Transform> parent) {
  // initSize is read now, so changing it later does not affect a fill already requested.
  return InitCountPool(slot, std::move(packageName), std::move(parent), initSize);
}

engine::Task<> ObjectPoolMgr::InitCountPool(size_t slot, std::string packageName, engine::Ref<engine::Transform> parent,
                                            int count) {
  if (Closed()) co_return;
  engine::Ref<ObjectPoolMgr> self(this);
  engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(packageName);
  // The manager may have been destroyed while the template loaded: then `this` must not be touched.
  if (!self || self->isDestory) co_return;

  if (handle.isFailed()) {
    throw std::runtime_error(
        fmt::format("ObjectPoolMgr: the template {} could not be loaded: {}", packageName, handle.error()));
  }
  std::shared_ptr<const engine::TemplateAsset> tmpl = handle.Share<engine::TemplateAsset>();
  if (!tmpl) throw std::runtime_error(fmt::format("ObjectPoolMgr: there is no template at {}", packageName));
  if (Templates.size() <= slot) Templates.resize(slot + 1);
  if (!Templates[slot]) Templates[slot] = tmpl;

  for (int i = 0; i < count; ++i) {
    // A copy's hooks may destroy the manager (and with it the parent): stop making copies then.
    if (!self || isDestory || !parent) co_return;
    engine::Transform* p = parent.Get();
    engine::GameObject* copy = tmpl->value().Instantiate(*p->gameObject()->scene(), p);
    copy->SetActive(false);
    if (!self) co_return;
    // Looked up again for every copy, since a hook may have grown the vector and moved its
    // entries.
    if (pools.size() <= slot) pools.resize(slot + 1);
    if (!pools[slot]) pools[slot].emplace();
    pools[slot]->push_back(engine::Ref<engine::GameObject>(copy));
  }
}

engine::GameObject* ObjectPoolMgr::Get(const std::type_info& kind, size_t slot, engine::Transform* parent,
                                       std::optional<engine::Vector3> pos) {
  if (Closed()) return nullptr;
  FreeList* pool = PoolAt(slot);
  if (!pool) throw std::runtime_error(framework::detail::ShortTypeName(kind) + " Pool Not Initialized");

  // Newest first: destroyed entries are dropped, active ones (still in use) stay listed.
  FreeList& free = *pool;
  engine::GameObject* obj = nullptr;
  // Walking backwards keeps the indexes still to visit valid after an erase. With [A free, B
  // active, C destroyed], C is erased, B is skipped, and A is removed and returned, leaving [B].
  for (size_t i = free.size(); i-- > 0;) {
    engine::GameObject* entry = free[i].Get();
    if (!entry) {
      free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (entry->activeSelf()) continue;
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
    obj = entry;
    break;
  }
  if (!obj) {
    // The pool exists before its template arrives, so a Get during loading, or after a failed
    // load, ends here with null when no copy is free.
    if (slot >= Templates.size() || !Templates[slot]) return nullptr;
    obj = Templates[slot]->value().Instantiate(*gameObject()->scene(), transform());
  }

  obj->SetActive(true);
  // SetParent keeps the world position, so a given pos is applied last and wins.
  if (parent && !parent->IsDestroyed()) obj->transform()->SetParent(parent, true);
  if (pos) obj->transform()->SetPosition(*pos);
  return obj;
}

void ObjectPoolMgr::Release(size_t slot, engine::GameObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  obj->SetActive(false);
  if (!Closed()) {
    if (FreeList* pool = PoolAt(slot)) {
      FreeList& free = *pool;
      engine::Ref<engine::GameObject> ref(obj);
      // A second Release of a listed object ends here, so the list holds it once.
      if (std::find(free.begin(), free.end(), ref) != free.end()) return;
      obj->transform()->SetParent(transform(), true);
      free.push_back(ref);
      return;
    }
  }
  obj->scene()->Destroy(obj);
}

// The pools stay set and are only emptied, so a later Get makes fresh copies instead of throwing.
void ObjectPoolMgr::Clear() {
  for (auto& pool : pools) {
    if (!pool) continue;
    while (!pool->empty()) {
      if (engine::GameObject* obj = pool->back().Get()) obj->scene()->Destroy(obj);
      pool->pop_back();
    }
  }
}

void ObjectPoolMgr::ClearPool(size_t slot) {
  if (Closed()) return;
  if (FreeList* pool = PoolAt(slot)) pool->clear();
}

const engine::TemplateAsset* ObjectPoolMgr::TemplateOf(std::type_index kind) const {
  // Even this query gives an unknown kind a slot number, though no pool or template.
  const size_t slot = SlotOf(kind);
  return slot < Templates.size() ? Templates[slot].get() : nullptr;
}

}  // namespace resources

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "resources/PoolKinds.h"

namespace resources {

/// The pools of the play scene: one list of free, inactive copies per pooled kind (PoolKinds.h),
/// filled at start-up from the kinds' templates in the default asset package.
///
/// Objects handed out are not tracked and a pool has no upper size: Get takes the newest free copy
/// (or makes a new one from the template) and Release puts an object back, so both are constant
/// time apart from Release's scan for an object already listed. Once the manager is destroyed Get
/// hands out nothing and Release destroys what it receives. Main thread only.
class ObjectPoolMgr : public engine::Component {
 public:
  using FreeList = std::vector<engine::Ref<engine::GameObject>>;

  /// The manager published by the last one that was created; null when none or once it is destroyed.
  static ObjectPoolMgr* Instance() { return instance.Get(); }

  /// Copies made per kind by Init.
  int initSize = 5;

  /// Make the pools of all twenty-five kinds and fill each with `initSize` inactive copies under
  /// this object; the loads run side by side. Fails when a pool already exists (a second Init,
  /// which changes nothing) or when a kind's template cannot be loaded (the other pools still fill).
  engine::Task<> Init();

  /// An active object of kind T: the newest free copy, or a new copy of T's template when none is
  /// free; null when T has no template or the manager is destroyed. Throws std::runtime_error
  /// "<T> Pool Not Initialized" when T has no pool. With `parent` the object moves under it keeping
  /// its world position; with `pos` it is then placed at that world position.
  template <typename T>
  engine::GameObject* Get(engine::Transform* parent = nullptr, std::optional<engine::Vector3> pos = std::nullopt) {
    return Get(typeid(T), SlotOf<T>(), parent, pos);
  }

  /// Take an object of kind T back: it is deactivated and, while the manager lives and T has a
  /// pool, moved under the manager (world position kept) and listed once; otherwise destroyed.
  /// Null (or an object already destroyed) is ignored.
  template <typename T>
  void Release(engine::GameObject* obj) {
    Release(SlotOf<T>(), obj);
  }

  /// Destroy every free object of every pool. The templates stay.
  void Clear();

  /// Forget T's free objects without destroying them (they stay inactive under the manager).
  /// Does nothing once the manager is destroyed.
  template <typename T>
  void ClearPool() {
    ClearPool(SlotOf<T>());
  }

  /// The free list of a kind, or null when it has no pool (tests and tools).
  const FreeList* FreeObjects(std::type_index kind) const { return FreeObjects(SlotOf(kind)); }
  template <typename T>
  const FreeList* FreeObjects() const {
    return FreeObjects(SlotOf<T>());
  }
  /// The template a kind's copies are made from, or null when none was loaded.
  const engine::TemplateAsset* TemplateOf(std::type_index kind) const;

  static void RegisterFields(engine::FieldRegistry<ObjectPoolMgr>& f);

  void Awake() override;
  void OnDestroy() override;

 private:
  // Kinds are found by a small number per type instead of hashing type names on every Get and
  // Release: the pools are indexed by it.
  static size_t SlotOf(std::type_index kind);
  template <typename T>
  static size_t SlotOf() {
    static const size_t slot = SlotOf(typeid(T));
    return slot;
  }
  FreeList* PoolAt(size_t slot) { return slot < pools.size() && pools[slot] ? &*pools[slot] : nullptr; }
  const FreeList* FreeObjects(size_t slot) const {
    return slot < pools.size() && pools[slot] ? &*pools[slot] : nullptr;
  }

  engine::GameObject* Get(const std::type_info& kind, size_t slot, engine::Transform* parent,
                          std::optional<engine::Vector3> pos);
  void Release(size_t slot, engine::GameObject* obj);
  void ClearPool(size_t slot);
  /// Fill a kind's pool with `initSize` copies of the template at `packageName`, made under parent.
  engine::Task<> InitPool(size_t slot, std::string packageName, engine::Ref<engine::Transform> parent);
  /// The same with `count` copies.
  engine::Task<> InitCountPool(size_t slot, std::string packageName, engine::Ref<engine::Transform> parent, int count);
  /// Destroyed, or being destroyed: nothing is handed out or kept any more.
  bool Closed() const { return isDestory || IsDestroyed(); }

  static inline engine::Ref<ObjectPoolMgr> instance;

  // By kind slot: a kind has a pool when its entry is set.
  std::vector<std::optional<FreeList>> pools;
  // By kind slot. The first template stored for a kind stays; the package keeps the asset alive too.
  std::vector<std::shared_ptr<const engine::TemplateAsset>> Templates;
  bool isDestory = false;
};

}  // namespace resources

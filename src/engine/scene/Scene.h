#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

/// The world of game objects: it owns them, keeps the per-frame lists and runs the hooks.
///
/// Order rules, written here once:
/// - Activation (instantiate, SetActive, SetParent under an active parent, AddComponent): the flags of
///   the whole affected subtree change first, then hooks run object by object in pre-order (parent
///   before children, siblings in order) and, per object, component by component: Awake (first time)
///   then OnEnable.
/// - Deactivation: flags first, then OnDisable in the same pre-order.
/// - Destroy: the subtree is marked at once; at the end of the frame OnDisable runs for every
///   component that was enabled, pre-order, then OnDestroy for every component that awoke,
///   pre-order, then the memory goes. A destroy requested by those hooks is handled in the same pass.
/// - Start runs at the beginning of the next fixed or update phase, in the order components were enabled.
/// - Per-frame lists run in the order components joined them; one that leaves during a phase is
///   skipped from that moment, one that joins during a phase waits for the next.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene static helpers (GameObject::Find, Create) use; the engine sets it.
  static Scene* Active();
  static void SetActive(Scene* scene);

  /// Create an active empty object under parent (or at the root).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  /// Create an object whose hooks wait until ActivateTree (the template loader builds a whole
  /// tree this way, then activates it once).
  GameObject* CreateDetached(std::string name);
  /// Attach a detached tree under parent and run its activation hooks.
  void ActivateTree(GameObject* root, Transform* parent);

  /// Mark an object (and its children) or a component for destruction at the end of the frame.
  void Destroy(Object* object);
  /// Destroy every object now, hooks included (engine shutdown).
  void DestroyAll();

  const std::vector<Transform*>& roots() const { return roots_; }
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// Objects alive or waiting for their end-of-frame destruction.
  size_t objectCount() const { return objects_.size(); }

  // Frame phases, called by the engine.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  /// Free everything destroyed this frame, after its OnDisable and OnDestroy.
  void FlushDestroyed();
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  /// Re-evaluate one component's enabled state and run the hooks that follow from it.
  void RefreshComponent(Component* c);

  /// The scene's own bookkeeping checked whole: every object knows its slot, every per-frame list
  /// member knows its index and is live, no destroyed component sits in a list or waits to start,
  /// and a destroyed root is waiting for its end-of-frame flush. One line per fault; empty when
  /// sound. Any time between phases (the test harness calls it after each one).
  std::vector<std::string> Validate() const;

 private:
  friend class GameObject;
  friend class Transform;

  struct FrameList {
    std::vector<Component*> items;
    int iterating = 0;
    bool dirty = false;
  };

  void AttachRoot(Transform* t);
  void DetachFromParent(Transform* t);
  void OnHierarchyChanged(GameObject* root);
  void SetHierarchyFlags(GameObject* go, bool parentActive, std::vector<GameObject*>& changed);
  void RefreshObject(GameObject* go);
  void AddToLists(Component* c);
  void RemoveFromLists(Component* c);
  void ListAdd(FrameList& list, int32_t Component::*slot, Component* c);
  void ListRemove(FrameList& list, int32_t Component::*slot, Component* c);
  void ListCompact(FrameList& list, int32_t Component::*slot);
  template <typename F>
  void RunList(FrameList& list, int32_t Component::*slot, const char* hook, F&& call);
  void MarkSubtree(GameObject* go);
  void MarkComponent(Component* c);
  void CollectPreOrder(GameObject* go, std::vector<GameObject*>& out) const;
  void FreeObject(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  FrameList update_;
  FrameList fixed_;
  FrameList late_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  bool flushing_ = false;
};

/// A description of a hook call for error lines: "Update of Spinner on 'Root/Child'".
std::string DescribeCall(const Component* c, std::string_view hook);

}  // namespace engine

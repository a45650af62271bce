/*
 * Owns the game objects and drives their component hooks through activation, frame phases and
 * destruction. A change of hierarchy goes through OnHierarchyChanged, which settles the flags and
 * then has RefreshComponent compare each affected component's wanted state with live_. A component
 * that has not started waits in pendingStart_ until RunPendingStarts calls Start, and then joins
 * the frame lists that RunList walks. Destroy only marks and queues: the memory stays until
 * FlushDestroyed, so the raw pointers a phase holds remain valid as long as the flush comes
 * between phases.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
Scene* gActiveScene = nullptr;
}  // namespace

std::string DescribeCall(const Component* c, std::string_view hook) {
  std::string path = c->gameObject() ? c->gameObject()->GetPath() : std::string("?");
  return fmt::format("{} of {} on '{}'", hook, c->TypeName(), path);
}

Scene::Scene() = default;

Scene::~Scene() {
  // Another scene may have become active meanwhile, so the pointer is cleared only when it still
  // names this one.
  if (gActiveScene == this) gActiveScene = nullptr;
}

Scene* Scene::Active() { return gActiveScene; }
void Scene::SetActive(Scene* scene) { gActiveScene = scene; }

GameObject* Scene::CreateDetached(std::string name) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
  GameObject* go = objects_.back().get();
  // The object remembers its slot in objects_ so that FreeObject can remove it without a search.
  go->sceneIndex_ = objects_.size() - 1;
  // While this is set and there is no parent, OnHierarchyChanged treats the object as inactive,
  // which holds back its hooks.
  go->detached_ = true;
  return go;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = CreateDetached(std::move(name));
  ActivateTree(go, parent);
  return go;
}

// Expects a root that is in no list yet: it is appended to the parent's children or to roots_
// without a check for an earlier entry. Hooks come last, once the tree is linked and its
// transforms are invalidated.
void Scene::ActivateTree(GameObject* root, Transform* parent) {
  Transform* t = root->transform();
  // The whole tree joins the world, not only its root: a child moved to the scene root later must
  // be attached there and count as active.
  auto join = [](auto& self, GameObject* go) -> void {
    go->detached_ = false;
    for (Transform* child : go->transform_->children_) self(self, child->gameObject());
  };
  join(join, root);
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
  } else {
    AttachRoot(t);
  }
  ++Transform::hierarchyVersion_;
  t->worldDirty_ = false;
  t->Invalidate();
  OnHierarchyChanged(root);
}

void Scene::AttachRoot(Transform* t) { roots_.push_back(t); }

// Leaves the transform without a parent and in no list, so the caller must attach it again or free
// it. Erasing keeps the order of the remaining siblings, which the pre-order walks depend on.
void Scene::DetachFromParent(Transform* t) {
  if (t->parent_) {
    auto& siblings = t->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
    t->parent_ = nullptr;
  } else if (!t->gameObject()->detached_) {  // a detached object is in no list: skip the search
    auto it = std::find(roots_.begin(), roots_.end(), t);
    if (it != roots_.end()) roots_.erase(it);
  }
}

// Recomputes activeInHierarchy_ downwards and appends each object whose flag flipped, parent
// before children. If a child's own flag is off, activating its parent leaves the child at false,
// so the walk stops there and nothing below it is touched.
void Scene::SetHierarchyFlags(GameObject* go, bool parentActive, std::vector<GameObject*>& changed) {
  bool active = parentActive && go->activeSelf_;
  if (active == go->activeInHierarchy_) return;  // children depend only on this flag: unchanged too
  go->activeInHierarchy_ = active;
  changed.push_back(go);
  for (Transform* child : go->transform_->children_) SetHierarchyFlags(child->gameObject(), active, changed);
}

// Call this after the parent link or an own flag has changed. A root takes its parent's state;
// without a parent it counts as under an active one, unless it is still detached.
void Scene::OnHierarchyChanged(GameObject* root) {
  if (root->IsDestroyed()) return;
  Transform* parent = root->transform_->parent_;
  bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : !root->detached_;
  std::vector<GameObject*> changed;
  SetHierarchyFlags(root, parentActive, changed);
  // Flags first, hooks after, so every hook sees the final state of the whole subtree.
  for (GameObject* go : changed) RefreshObject(go);
}

void Scene::RefreshObject(GameObject* go) {
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < go->components_.size(); ++i) RefreshComponent(go->components_[i].get());
}

// Brings one component from its recorded state (awoken_, live_, started_) to the one its object
// and enabled_ ask for. Calling it again with nothing changed runs no hook, so callers need not
// know what changed.
void Scene::RefreshComponent(Component* c) {
  if (c->IsDestroyed()) return;
  GameObject* go = c->gameObject_;
  // Routines stop with their object's activity (pooled objects are deactivated on release).
  if (!go->activeInHierarchy_ && c->hasRoutines_) c->StopAllRoutines();
  if (go->activeInHierarchy_ && !c->awoken_) {
    // Set before the hook, so that a refresh triggered from inside Awake does not run Awake a
    // second time.
    c->awoken_ = true;
    Guarded([c] { c->Awake(); }, [c] { return DescribeCall(c, "Awake"); });
    if (c->IsDestroyed()) return;
  }
  // Worked out after Awake, because that hook may have disabled the component or deactivated its
  // object; OnEnable is then skipped.
  bool want = go->activeInHierarchy_ && c->enabled_;
  if (want && !c->live_) {
    // Set before OnEnable, so that a hook which disables its own component is seen as live and
    // gets its OnDisable through the nested refresh.
    c->live_ = true;
    Guarded([c] { c->OnEnable(); }, [c] { return DescribeCall(c, "OnEnable"); });
    if (!c->live_ || c->IsDestroyed()) return;  // the hook turned it off again
    // Start runs once in a component's life, so one that is enabled again goes straight back to
    // the frame lists.
    if (c->started_) {
      AddToLists(c);
    } else if (!c->startQueued_) {
      // The flag keeps a component that is disabled and enabled again before its Start from being
      // queued twice.
      c->startQueued_ = true;
      pendingStart_.push_back(c);
    }
  } else if (!want && c->live_) {
    c->live_ = false;
    // It leaves the lists before the hook runs, so a pass in progress already skips it.
    RemoveFromLists(c);
    Guarded([c] { c->OnDisable(); }, [c] { return DescribeCall(c, "OnDisable"); });
  }
}

void Scene::AddToLists(Component* c) {
  if (c->hooks_ & kHookUpdate) ListAdd(update_, &Component::updateSlot_, c);
  if (c->hooks_ & kHookFixedUpdate) ListAdd(fixed_, &Component::fixedSlot_, c);
  if (c->hooks_ & kHookLateUpdate) ListAdd(late_, &Component::lateSlot_, c);
}

void Scene::RemoveFromLists(Component* c) {
  ListRemove(update_, &Component::updateSlot_, c);
  ListRemove(fixed_, &Component::fixedSlot_, c);
  ListRemove(late_, &Component::lateSlot_, c);
}

// A slot of -1 or below means "not in this list", and a second add is ignored, so a component
// appears at most once per list.
void Scene::ListAdd(FrameList& list, int32_t Component::*slot, Component* c) {
  if (c->*slot >= 0) return;
  c->*slot = static_cast<int32_t>(list.items.size());
  list.items.push_back(c);
}

// Leaves a hole instead of erasing, so the indexes of the other members and of a running pass stay
// right. Removing B from [A, B, C] gives [A, null, C] with C still at slot 2; ListCompact closes
// the gap later.
void Scene::ListRemove(FrameList& list, int32_t Component::*slot, Component* c) {
  if (c->*slot < 0) return;
  OREFIELD_ASSERT(static_cast<size_t>(c->*slot) < list.items.size() && list.items[static_cast<size_t>(c->*slot)] == c);
  list.items[static_cast<size_t>(c->*slot)] = nullptr;
  c->*slot = -1;
  list.dirty = true;
}

// Closes the holes in place while keeping the order: [A, null, C] becomes [A, C] and C's slot goes
// from 2 to 1. The write position never passes the read position, so no unread entry is
// overwritten.
void Scene::ListCompact(FrameList& list, int32_t Component::*slot) {
  size_t w = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    c->*slot = static_cast<int32_t>(w);
    list.items[w++] = c;
  }
  list.items.resize(w);
  list.dirty = false;
}

template <typename F>
void Scene::RunList(FrameList& list, int32_t Component::*slot, const char* hook, F&& call) {
  // Compaction shifts entries, so it waits until no pass is running on the list; a nested pass
  // would otherwise move members under the outer one's index.
  if (list.dirty && list.iterating == 0) ListCompact(list, slot);
  ++list.iterating;
  // Members that join during the pass sit past `count` and wait for the next pass; members that
  // leave are nulled in place and skipped.
  const size_t count = list.items.size();
  // Indexing, not iterators: a hook that adds a member can make the vector reallocate.
  for (size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    Guarded([&] { call(c); }, [&] { return DescribeCall(c, hook); });
  }
  --list.iterating;
}

// Works on a swapped-out batch, since a Start may enable other components and so append to
// pendingStart_. Those form the next batch and start in this same call.
void Scene::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      if (!c) continue;  // destroyed while queued
      c->startQueued_ = false;
      // A component can change after the swap, when MarkComponent no longer finds it in
      // pendingStart_. One that was disabled is dropped here with startQueued_ already cleared, so
      // enabling it later queues it again.
      if (c->IsDestroyed() || !c->live_ || c->started_) continue;
      // Set before the hook: if Start disables and enables its own component, the refresh adds it
      // to the lists directly instead of queuing another Start. The add below then finds the slots
      // taken and does nothing.
      c->started_ = true;
      Guarded([c] { c->Start(); }, [c] { return DescribeCall(c, "Start"); });
      if (c->live_ && !c->IsDestroyed()) AddToLists(c);
    }
  }
}

void Scene::RunFixedUpdate() {
  RunList(fixed_, &Component::fixedSlot_, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}

void Scene::RunUpdate() {
  RunList(update_, &Component::updateSlot_, "Update", [](Component* c) { c->Update(); });
}

void Scene::RunLateUpdate() {
  RunList(late_, &Component::lateSlot_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}

// Null and already destroyed objects are ignored, so a child marked along with its parent is not
// queued by itself. A child destroyed before its parent stands ahead of it in the queue.
void Scene::Destroy(Object* object) {
  if (!object || object->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    MarkSubtree(go);
    destroyedObjects_.push_back(go);
    return;
  }
  auto* c = dynamic_cast<Component*>(object);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: the Transform of '{}' cannot be destroyed; destroy its object", c->gameObject()->GetPath());
    return;
  }
  MarkComponent(c);
  destroyedComponents_.push_back(c);
}

// Marks at once but runs no OnDisable or OnDestroy; those wait for the flush. An object already
// marked ends the walk on its branch.
void Scene::MarkSubtree(GameObject* go) {
  if (go->IsDestroyed()) return;
  go->MarkDestroyed();
  for (auto& c : go->components_) MarkComponent(c.get());
  for (Transform* child : go->transform_->children_) MarkSubtree(child->gameObject());
}

void Scene::MarkComponent(Component* c) {
  if (c->IsDestroyed()) return;
  // live_ stays as it is on purpose: FlushDestroyed reads it to decide whether OnDisable is still
  // due.
  c->MarkDestroyed();
  RemoveFromLists(c);
  if (c->hasRoutines_) c->StopAllRoutines();  // a destroyed owner's routines never resume
  if (c->startQueued_) {
    // Nulled instead of erased, so the other queued components keep their places; RunPendingStarts
    // skips the gap.
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    c->startQueued_ = false;
  }
}

void Scene::CollectPreOrder(GameObject* go, std::vector<GameObject*>& out) const {
  out.push_back(go);
  for (Transform* child : go->transform_->children_) CollectPreOrder(child->gameObject(), out);
}

void Scene::FlushDestroyed() {
  // A hook that calls this again returns at once, and the outer loop picks up whatever was queued
  // meanwhile.
  if (flushing_) return;
  flushing_ = true;
  while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    // Single components first: their objects are still alive, even if destroyed in this pass too.
    std::vector<Component*> components;
    components.swap(destroyedComponents_);
    for (Component* c : components) {
      if (c->live_) {
        // Cleared before the hook, so OnDisable is not run for it again.
        c->live_ = false;
        Guarded([c] { c->OnDisable(); }, [c] { return DescribeCall(c, "OnDisable"); });
      }
      if (c->awoken_) Guarded([c] { c->OnDestroy(); }, [c] { return DescribeCall(c, "OnDestroy"); });
      auto& list = c->gameObject_->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      // Erasing the owning pointer frees the component. It is then gone from its object's list, so
      // the object pass below cannot run its hooks twice.
      if (it != list.end()) list.erase(it);
    }

    std::vector<GameObject*> objects;
    objects.swap(destroyedObjects_);
    for (GameObject* root : objects) {
      std::vector<GameObject*> subtree;
      CollectPreOrder(root, subtree);
      // OnDisable goes through the whole subtree before the first OnDestroy, so no object's
      // OnDestroy runs while another in the subtree still awaits its OnDisable. Both passes index
      // into components_ because a hook may add to it.
      for (GameObject* go : subtree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
          Component* c = go->components_[i].get();
          if (!c->live_) continue;
          c->live_ = false;
          Guarded([c] { c->OnDisable(); }, [c] { return DescribeCall(c, "OnDisable"); });
        }
      }
      for (GameObject* go : subtree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
          Component* c = go->components_[i].get();
          if (c->awoken_) Guarded([c] { c->OnDestroy(); }, [c] { return DescribeCall(c, "OnDestroy"); });
        }
      }
      // The parent's children or roots_ would otherwise keep a pointer to freed memory.
      DetachFromParent(root->transform_);
      // A hook may have attached new children meanwhile; they were marked with the subtree only
      // if they existed, so collect again before freeing.
      subtree.clear();
      CollectPreOrder(root, subtree);
      // Reverse pre-order frees children before their parents.
      for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(*it);
    }
  }
  flushing_ = false;
}

void Scene::FreeObject(GameObject* go) {
  // Marking takes its components out of the frame lists and the start queue, which hold raw
  // pointers, before the memory goes.
  if (!go->IsDestroyed()) MarkSubtree(go);  // a child attached to a dying parent goes with it
  size_t index = go->sceneIndex_;
  OREFIELD_ASSERT(index < objects_.size() && objects_[index].get() == go);
  size_t last = objects_.size() - 1;
  // Fills the gap with the last object instead of shifting the rest. With five objects, freeing
  // slot 1 moves the one in slot 4 there and sets its sceneIndex_ to 1. The order of objects_
  // therefore carries no meaning.
  if (index != last) {
    std::swap(objects_[index], objects_[last]);
    objects_[index]->sceneIndex_ = index;
  }
  objects_.pop_back();
}

void Scene::DestroyAll() {
  // Hooks may create objects while others go; a few rounds settle it.
  for (int round = 0; round < 8 && !objects_.empty(); ++round) {
    std::vector<GameObject*> tops;
    // Searches objects_ instead of roots_, so that detached trees, which roots_ does not hold, go
    // too.
    for (auto& go : objects_) {
      Transform* p = go->transform_->parent_;
      if (!p) tops.push_back(go.get());
    }
    for (GameObject* go : tops) Destroy(go);
    FlushDestroyed();
  }
  if (!objects_.empty()) {
    Log::Error("Scene: {} objects still created during shutdown; freed without hooks", objects_.size());
    roots_.clear();
    objects_.clear();
  }
}

std::vector<std::string> Scene::Validate() const {
  std::vector<std::string> faults;
  for (size_t i = 0; i < objects_.size(); ++i) {
    const GameObject* go = objects_[i].get();
    if (!go) {
      faults.push_back(fmt::format("object slot {} is empty", i));
      continue;
    }
    if (go->sceneIndex_ != i)
      faults.push_back(fmt::format("'{}' sits in slot {} but names slot {}", go->name(), i, go->sceneIndex_));
    if (go->scene_ != this) faults.push_back(fmt::format("'{}' names another scene", go->name()));
  }
  auto checkList = [&](const FrameList& list, int32_t Component::*slot, const char* name) {
    bool holes = false;
    for (size_t i = 0; i < list.items.size(); ++i) {
      const Component* c = list.items[i];
      if (!c) {
        holes = true;
        continue;
      }
      if (c->*slot != static_cast<int32_t>(i))
        faults.push_back(fmt::format("{} list: {} at {} names index {}", name, DescribeCall(c, name), i, c->*slot));
      if (c->IsDestroyed()) faults.push_back(fmt::format("{} list holds destroyed {}", name, DescribeCall(c, name)));
      if (!c->live_) faults.push_back(fmt::format("{} list holds {} that is not enabled", name, DescribeCall(c, name)));
    }
    // Holes are legal between a removal and the next pass, but only with dirty set, since that is
    // what makes RunList compact the list.
    if (holes && !list.dirty) faults.push_back(fmt::format("{} list has holes but is not marked for compaction", name));
    if (list.iterating != 0) faults.push_back(fmt::format("{} list is still being run", name));
  };
  checkList(update_, &Component::updateSlot_, "Update");
  checkList(fixed_, &Component::fixedSlot_, "FixedUpdate");
  checkList(late_, &Component::lateSlot_, "LateUpdate");
  for (const Component* c : pendingStart_) {
    if (!c) continue;
    if (c->IsDestroyed()) faults.push_back("a destroyed " + DescribeCall(c, "Start") + " waits to start");
    if (!c->startQueued_) faults.push_back(DescribeCall(c, "Start") + " waits to start but is not marked queued");
  }
  for (const Transform* root : roots_) {
    const GameObject* go = root->gameObject();
    if (root->parent_) faults.push_back(fmt::format("root '{}' has a parent", go->name()));
    if (go->IsDestroyed() &&
        std::find(destroyedObjects_.begin(), destroyedObjects_.end(), go) == destroyedObjects_.end())
      faults.push_back(fmt::format("destroyed root '{}' is not waiting for its flush", go->name()));
  }
  return faults;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  while (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  // With a slash, only the first segment is matched against roots and Transform::Find resolves the
  // rest: "UI/Panel" looks for "Panel" from the root "UI". Without one, the name is searched at
  // any depth; leading slashes are gone by now, so "/UI" is such a search too.
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    for (Transform* root : roots_) {
      GameObject* go = root->gameObject();
      // Several roots may share a name, so a failed lookup under one goes on to the next.
      if (go->IsDestroyed() || go->name() != first) continue;
      Transform* t = root->Find(rest);
      if (t && t->gameObject()->activeInHierarchy() && !t->gameObject()->IsDestroyed()) return t->gameObject();
    }
    return nullptr;
  }
  // Pushing in reverse makes the stack pop in hierarchy order: roots A and B are stored as B, A,
  // so A and its descendants are visited before B.
  std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    // Nothing below an inactive object can be active, so its whole branch is dropped.
    if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
    if (go->name() == nameOrPath) return go;
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* go = t->gameObject();
    if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
    if (go->tag() == tag) out.push_back(go);
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// Gathers every match before taking the first, so it costs a full walk even when the first object
// matches.
GameObject* Scene::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

namespace {
void CollectLive(Transform* t, std::vector<Component*>& out) {
  GameObject* go = t->gameObject();
  if (go->IsDestroyed() || !go->activeInHierarchy()) return;
  for (const auto& c : go->components()) {
    if (c->isActiveAndEnabled() && !c->IsDestroyed()) out.push_back(c.get());
  }
  for (Transform* child : t->children()) CollectLive(child, out);
}
}  // namespace

// Targets are collected before the first hook, because hooks may change the hierarchy being
// walked. Each is checked again just before its call, since an earlier hook may have disabled or
// destroyed it.
void Scene::SendApplicationPause(bool paused) {
  std::vector<Component*> targets;
  for (Transform* root : roots_) CollectLive(root, targets);
  for (Component* c : targets) {
    if (c->IsDestroyed() || !c->live_) continue;
    Guarded([c, paused] { c->OnApplicationPause(paused); }, [c] { return DescribeCall(c, "OnApplicationPause"); });
  }
}

void Scene::SendApplicationQuit() {
  std::vector<Component*> targets;
  for (Transform* root : roots_) CollectLive(root, targets);
  for (Component* c : targets) {
    if (c->IsDestroyed() || !c->live_) continue;
    Guarded([c] { c->OnApplicationQuit(); }, [c] { return DescribeCall(c, "OnApplicationQuit"); });
  }
}

}  // namespace engine

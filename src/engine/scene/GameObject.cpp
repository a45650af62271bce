/*
 * Holds a game object's components and answers searches over the hierarchy, walking it through the
 * transforms. Changes to activity or components are recorded here first and then passed to the
 * scene, which acts on them. The static lookups ask the active scene and find nothing when there
 * is none, whereas Create throws.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

// The transform is linked by hand instead of through AddComponent, so it is always the first
// component and the scene is not told of it here.
GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = Scene::Active();
  if (!scene) throw std::logic_error("GameObject::Create: no active scene");
  return scene->CreateGameObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
  if (IsDestroyed() || activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->OnHierarchyChanged(this);
}

std::string GameObject::GetPath() const {
  std::string path = name_;
  // Builds the path from the leaf up: "Hand", then "Arm/Hand", then "Root/Arm/Hand".
  for (Transform* p = transform_->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, uint8_t hooks) {
  Component* c = component.get();
  c->gameObject_ = this;
  // Owner and hook mask must be set before RefreshComponent, as the scene may run Awake and list
  // the component by its hooks inside that call.
  c->hooks_ = hooks;
  components_.push_back(std::move(component));
  ++componentAddCount_;
  if (IsDestroyed()) {
    // Added to an object already on its way out: it goes with the object, without hooks.
    scene_->MarkComponent(c);
    return c;
  }
  scene_->RefreshComponent(c);
  return c;
}

// Depth first, the object's own components before its children's. A destroyed object, or an
// inactive one unless included, cuts off its whole subtree. With firstOnly, `out` must be empty on
// entry, since any content counts as a match and ends the walk after the first child.
void GameObject::CollectInChildren(bool includeInactive, ComponentMatch match, std::vector<Component*>& out,
                                   bool firstOnly) const {
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return;
  for (const auto& c : components_) {
    if (!c->IsDestroyed() && match(c.get())) {
      out.push_back(c.get());
      if (firstOnly) return;
    }
  }
  for (Transform* child : transform_->children()) {
    child->gameObject()->CollectInChildren(includeInactive, match, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

Component* GameObject::FindInParents(ComponentMatch match) const {
  for (const GameObject* go = this; go;
       go = go->transform_->parent() ? go->transform_->parent()->gameObject() : nullptr) {
    // A destroyed object is passed over but its ancestors are still searched; inactive ones are
    // not skipped.
    if (go->IsDestroyed()) continue;
    for (const auto& c : go->components_) {
      if (!c->IsDestroyed() && match(c.get())) return c.get();
    }
  }
  return nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Scene* scene = Scene::Active();
  return scene ? scene->Find(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Scene* scene = Scene::Active();
  return scene ? scene->FindWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  Scene* scene = Scene::Active();
  return scene ? scene->FindGameObjectsWithTag(tag) : std::vector<GameObject*>{};
}

}  // namespace engine

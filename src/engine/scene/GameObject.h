#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;
class Transform;

/// A named node of the scene: a tag, a layer, an own active flag, a Transform and components.
///
/// Objects are owned by their scene. Destroy marks the object and its children at once (handles
/// read empty, no more updates, not found by Find) and frees them at the end of the frame.
class GameObject final : public Object {
 public:
  /// Create an empty active object in the active scene, under parent (or at the root).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  /// The object's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Own flag and every ancestor's flag set.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Set the own flag; Awake/OnEnable or OnDisable run at once for the objects it changes.
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  /// The path from the root, "UI/Panel/Button".
  std::string GetPath() const;

  /// Add a component; it awakes and enables at once when the object is active.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  /// Attach an already made component (used by the template loader); hooks as for AddComponent.
  Component* AddComponent(std::unique_ptr<Component> component, uint8_t hooks);

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  /// First T on this object or its descendants, pre-order; skips inactive objects unless asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// First T on this object or its ancestors.
  template <typename T>
  T* GetComponentInParent() const;

  /// The components in order; the Transform is always first.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Grows whenever a component is added to any object (the physics caches which colliders have
  /// contact listeners on it).
  static uint64_t componentAddCount() { return componentAddCount_; }

  /// An active object by name, or by path from a root ("UI/Panel"); null if none.
  static GameObject* Find(std::string_view nameOrPath);
  /// The first active object with the tag; null if none.
  static GameObject* FindWithTag(std::string_view tag);
  /// Every active object with the tag, in hierarchy order.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  friend class Transform;
  explicit GameObject(Scene* scene, std::string name);

  using ComponentMatch = bool (*)(const Component*);
  void CollectInChildren(bool includeInactive, ComponentMatch match, std::vector<Component*>& out,
                         bool firstOnly) const;
  Component* FindInParents(ComponentMatch match) const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool detached_ = false;  // built but not yet placed in the world (template loading)
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  static inline uint64_t componentAddCount_ = 0;
  size_t sceneIndex_ = 0;
};

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  AddComponent(std::move(component), Component::HookMaskOf<T>());
  return raw;
}

template <typename T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    return transform_;
  } else {
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<Component*> found;
  CollectInChildren(
      includeInactive, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, found, true);
  return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Component*> found;
  CollectInChildren(
      includeInactive, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, found, false);
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) out.push_back(static_cast<T*>(c));
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  return static_cast<T*>(FindInParents([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }));
}

// Component's template members, which need GameObject complete.
template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine

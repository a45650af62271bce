#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace framework {

namespace detail {
using engine::ShortTypeName;
}  // namespace detail

/// Base of a scene component that exists once: `class Hud : public MonoSingleton<Hud>`.
///
/// Instance finds the component in the active scene when the cached one is absent or destroyed;
/// with more than one it logs an error and keeps the first found; with none it adds one to the
/// object named after the type (made if missing). The engine has no scene switching, so there is
/// nothing to mark for surviving one.
template <typename T>
class MonoSingleton : public engine::Component {
 public:
  /// The one T of the scene, found or made on demand.
  static T* Instance();

 protected:
  static inline engine::Ref<T> instance;
};

template <typename T>
T* MonoSingleton<T>::Instance() {
  if (T* cached = instance.Get()) return cached;
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) throw std::logic_error("MonoSingleton: there is no active scene");
  std::vector<T*> found;
  for (engine::Transform* root : scene->roots()) {
    auto* go = root->gameObject();
    if (go->IsDestroyed()) continue;
    for (T* c : go->template GetComponentsInChildren<T>(false))
      if (!c->IsDestroyed()) found.push_back(c);
  }
  if (found.size() > 1) engine::Log::Error("MonoSingleton is more than one,please check");
  if (!found.empty()) {
    instance = found.front();
  } else {
    std::string name = detail::ShortTypeName(typeid(T));
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) go = engine::GameObject::Create(name);
    instance = go->AddComponent<T>();
  }
  return instance.Get();
}

}  // namespace framework

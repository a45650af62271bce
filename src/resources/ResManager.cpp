/*
 * Loads a template by location and places one new copy of it in the active scene.
 */
#include "resources/ResManager.h"

#include <stdexcept>

#include "engine/assets/AssetManager.h"
#include "engine/scene/Scene.h"

namespace resources {

engine::Task<engine::Ref<engine::GameObject>> ResManager::LoadGameobject(std::string path) {
  engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(path);
  if (handle.isFailed()) throw std::runtime_error(handle.error());
  const auto* tmpl = handle.As<engine::TemplateAsset>();
  if (!tmpl) co_return engine::Ref<engine::GameObject>();
  // Read after the load, so the copy goes into the scene active at that moment, not when the call
  // was made.
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) throw std::logic_error("ResManager.LoadGameobject: there is no scene to place '" + path + "' in");
  co_return engine::Ref<engine::GameObject>(tmpl->value().Instantiate(*scene, nullptr));
}

}  // namespace resources

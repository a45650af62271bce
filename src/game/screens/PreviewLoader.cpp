/*
 * Loads a preview object, finds the texture its camera draws into and destroys it again. An object
 * returned by LoadPreview stays in the scene until the caller hands its reference to
 * DestroyPreview.
 */
#include "game/screens/PreviewLoader.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "resources/ResManager.h"

namespace game::screens {

engine::Task<engine::Ref<engine::GameObject>> LoadPreview(std::string location, engine::Ref<engine::Component> owner) {
  engine::Ref<engine::GameObject> preview =
      co_await resources::ResManager::Instance().LoadGameobject(std::move(location));
  if (!preview) co_return preview;
  engine::GameObject* startUp = engine::GameObject::Find("StartUp");
  // The owner is tested after the await, because it can be destroyed while the template loads.
  if (!owner || !startUp) {
    preview->scene()->Destroy(preview.Get());
    co_return engine::Ref<engine::GameObject>();
  }
  preview->transform()->SetParent(startUp->transform(), false);
  co_return preview;
}

std::shared_ptr<const engine::Texture> PreviewTexture(const engine::GameObject& preview) {
  const engine::Transform* child = preview.transform()->Find("Camera");
  const engine::Camera* camera = child ? child->GetComponent<engine::Camera>() : nullptr;
  return camera ? camera->targetTexture() : nullptr;
}

void DestroyPreview(engine::Ref<engine::GameObject>& preview) {
  if (engine::GameObject* go = preview.Get()) go->scene()->Destroy(go);
  // Cleared in either case, so a second call finds nothing to destroy.
  preview = nullptr;
}

}  // namespace game::screens

#include "game/screens/UIImages.h"

#include <memory>

#include "engine/assets/AssetManager.h"
#include "engine/ui/Sprite.h"

namespace game::screens {

engine::Task<> LoadImageInto(engine::Ref<engine::Image> image, std::string location, bool nativeSize) {
  const engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(location);
  // The row or screen may be gone by the time the picture arrives.
  if (!handle.isLoaded() || !image) co_return;
  std::shared_ptr<const engine::Sprite> sprite = engine::Sprite::Load(location);
  if (!sprite) sprite = std::make_shared<const engine::Sprite>(engine::Sprite{location, {}, nullptr});
  image->SetSprite(std::move(sprite));
  if (nativeSize) image->SetNativeSize();
}

}  // namespace game::screens

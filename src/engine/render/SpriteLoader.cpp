// The sprite loader, apart from the decoder so that the decoder stands alone (its fuzz target
// builds without the asset system).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetManager.h"
#include "engine/render/ImageDecoder.h"
#include "engine/ui/Sprite.h"

namespace engine {

void ImageDecoder::InstallSpriteLoader() {
  Sprite::SetLoader([](std::string_view location) -> std::shared_ptr<const Sprite> {
    // Main thread only, like every sprite a graphic holds; the cache keeps one texture per picture.
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache;
    if (auto it = cache.find(location); it != cache.end()) return it->second;
    const AssetHandle handle = AssetManager::LoadAssetSync(location);
    const auto* image = handle.As<ImageAsset>();
    if (!image) return nullptr;
    std::shared_ptr<const Texture> texture = Decode(std::string(location), image->bytes());
    if (!texture) return nullptr;
    auto sprite = std::make_shared<const Sprite>(
        Sprite{std::string(location),
               {static_cast<float>(texture->width()), static_cast<float>(texture->height())},
               texture,
               ReadBorder(image->bytes())});
    cache.emplace(std::string(location), sprite);
    return sprite;
  });
}

}  // namespace engine

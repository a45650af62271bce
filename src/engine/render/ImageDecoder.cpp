#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <map>
#include <mutex>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"

namespace engine {

std::shared_ptr<const Texture> ImageDecoder::Decode(std::string name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("image {}: no bytes", name);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    Log::Error("image {}: cannot be decoded ({})", name, IMG_GetError());
    return nullptr;
  }
  // ABGR8888 is R, G, B, A in memory order on every host the game runs on (little-endian).
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("image {}: cannot be converted ({})", name, SDL_GetError());
    return nullptr;
  }
  const int w = rgba->w;
  const int h = rgba->h;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < h; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return std::make_shared<const Texture>(std::move(name), w, h, std::move(pixels));
}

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
    auto sprite = std::make_shared<const Sprite>(Sprite{
        std::string(location), {static_cast<float>(texture->width()), static_cast<float>(texture->height())}, texture});
    cache.emplace(std::string(location), sprite);
    return sprite;
  });
}

}  // namespace engine

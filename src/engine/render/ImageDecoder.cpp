#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<const Texture> ImageDecoder::Decode(std::string name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    Log::Error("image {}: no bytes", name);
    return nullptr;
  }
  // Only the two kinds the game ships, told by their signatures: the other decoders of the image
  // library (SVG, TGA, XCF, ...) never see outside bytes.
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  auto startsWith = [&](const auto& magic) {
    return bytes.size() >= sizeof magic && std::memcmp(bytes.data(), magic, sizeof magic) == 0;
  };
  const bool png = startsWith(kPng);
  if (!png && !startsWith(kJpeg)) {
    Log::Error("image {}: not a PNG or JPEG picture", name);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The loader of the kind itself: the general loader would probe every format's signature.
  SDL_Surface* loaded = rw ? (png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw)) : nullptr;
  if (rw) SDL_RWclose(rw);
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

}  // namespace engine

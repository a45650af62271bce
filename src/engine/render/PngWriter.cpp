/*
 * Checks that a pixel buffer matches its stated size, wraps it in an SDL surface and has SDL_image
 * save it.
 */
#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widened before multiplying, so large sizes do not overflow int; a 2 x 2 picture needs exactly
  // 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("png {}: {} bytes do not make a {} x {} picture", path.string(), rgba.size(), width, height);
    return false;
  }
  // ABGR8888 is R, G, B, A in memory order on every host the game runs on (little-endian).
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    Log::Error("png {}: {}", path.string(), SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
  if (!ok) Log::Error("png {}: cannot be written ({})", path.string(), IMG_GetError());
  // Freed on success and failure alike, after the error text is read. The surface borrows the
  // pixels, so they stay the caller's.
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine

/*
 * Turns PNG and JPEG bytes into textures, and reads nine-slice borders from a PNG. Decode picks a
 * loader by signature, converts the result to RGBA and copies it into a buffer without gaps
 * between rows; a failure logs one line and gives null. ReadBorder works on its own: it walks the
 * chunks without decoding the picture, and gives zero borders without logging when it finds
 * nothing usable.
 */
#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <sstream>
#include <string_view>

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
  // Taking the array by reference keeps its real length in sizeof (8 and 3 here). The size test
  // comes first, so a short input is not read past its end.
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
  // The stream only points into bytes and the loaders leave it open, so it is closed here whether
  // or not loading worked.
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
    // Row by row, because pitch may be larger than w * 4. In a picture 3 wide, row 2 lands at byte
    // 24.
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                static_cast<size_t>(w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return std::make_shared<const Texture>(std::move(name), w, h, std::move(pixels));
}

SpriteBorder ImageDecoder::ReadBorder(const std::vector<uint8_t>& bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return {};
  auto be32 = [&](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
  };
  uint32_t width = 0, height = 0;
  // Chunks: length, kind, data, checksum. Text chunks come before the picture data.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = be32(at);
    // The 12 covers the length, kind and checksum fields. The loop condition keeps the subtraction
    // from wrapping: with 100 bytes and at = 33, up to 55 data bytes are accepted.
    if (length > bytes.size() - at - 12) break;
    const char* kind = reinterpret_cast<const char*>(&bytes[at + 4]);
    const size_t data = at + 8;
    if (std::memcmp(kind, "IHDR", 4) == 0 && length >= 8) {
      width = be32(data);
      height = be32(data + 4);
    } else if (std::memcmp(kind, "IDAT", 4) == 0) {
      break;
    } else if (std::memcmp(kind, "tEXt", 4) == 0) {
      std::string text(reinterpret_cast<const char*>(&bytes[data]), length);
      // The length is given by hand, as the view would otherwise stop before the zero byte; with
      // that byte, a key such as "Borders" does not match.
      static constexpr std::string_view kKey("Border\0", 7);
      if (text.compare(0, kKey.size(), kKey) == 0) {
        std::istringstream in(text.substr(kKey.size()));
        SpriteBorder b;
        std::string rest;
        if (!(in >> b.left >> b.bottom >> b.right >> b.top) || (in >> rest)) return {};
        // Opposite borders may meet but not overlap: across 64 pixels, 32 + 32 passes and 40 + 30
        // gives zeros. The size is known by now because PNG puts IHDR first.
        const bool inside = b.left >= 0 && b.bottom >= 0 && b.right >= 0 && b.top >= 0 &&
                            b.left + b.right <= static_cast<float>(width) &&
                            b.bottom + b.top <= static_cast<float>(height);
        return inside ? b : SpriteBorder{};
      }
    }
    at = data + length + 4;
  }
  return {};
}

}  // namespace engine

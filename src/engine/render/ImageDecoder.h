#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// Turns encoded pictures (PNG, JPEG) into textures with RGBA pixels, and serves the sprites that
/// templates and screens name by asset location.
class ImageDecoder {
 public:
  /// The decoded picture, or null (with one error line naming `name`) when the bytes are not one.
  static std::shared_ptr<const Texture> Decode(std::string name, const std::vector<uint8_t>& bytes);
  /// The nine-slice borders a PNG names in its text chunk "Border" ("left bottom right top" in
  /// pixels); all zero when there is none or it is not four numbers within the picture.
  static SpriteBorder ReadBorder(const std::vector<uint8_t>& bytes);
  /// Install the sprite loader: a location is loaded from the default package, decoded once and
  /// kept, so every image naming it shares one texture and its borders. A location that is not a
  /// picture gives null.
  static void InstallSpriteLoader();
};

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

/// A picture for images: a name, its size in pixels (the native size) and the texture it comes from.
struct Sprite {
  std::string name;
  Vector2 size{};
  std::shared_ptr<const Texture> texture;

  /// Finds the sprite a template names by asset location. The asset layer installs it at start-up;
  /// without one, named sprites stay unset.
  using Loader = std::function<std::shared_ptr<const Sprite>(std::string_view location)>;
  static void SetLoader(Loader loader);
  /// The sprite at a location through the installed loader, or null.
  static std::shared_ptr<const Sprite> Load(std::string_view location);
};

}  // namespace engine

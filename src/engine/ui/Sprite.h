#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

/// The edges of a nine-slice picture, pixels in from each side: corners keep their size, edges
/// stretch along one axis, the centre along both. All zero for a picture that is not sliced.
struct SpriteBorder {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  bool any() const { return left > 0.0f || bottom > 0.0f || right > 0.0f || top > 0.0f; }
  bool operator==(const SpriteBorder&) const = default;
};

/// A picture for images: a name, its size in pixels (the native size), the texture it comes from
/// and its nine-slice borders.
struct Sprite {
  std::string name;
  Vector2 size{};
  std::shared_ptr<const Texture> texture;
  SpriteBorder border{};

  /// Finds the sprite a template names by asset location. The asset layer installs it at start-up;
  /// without one, named sprites stay unset.
  using Loader = std::function<std::shared_ptr<const Sprite>(std::string_view location)>;
  static void SetLoader(Loader loader);
  /// The sprite at a location through the installed loader, or null.
  static std::shared_ptr<const Sprite> Load(std::string_view location);
};

}  // namespace engine

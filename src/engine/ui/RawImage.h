#pragma once

#include <memory>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A texture picture (camera previews).
class RawImage : public Graphic {
 public:
  static void RegisterFields(FieldRegistry<RawImage>& f);

  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }
  /// Size the rectangle to the texture's size; nothing without a texture.
  void SetNativeSize();

 private:
  std::shared_ptr<const Texture> texture_;
};

}  // namespace engine

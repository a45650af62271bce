#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A sprite picture with an optional horizontal fill (progress bars).
class Image : public Graphic {
 public:
  /// Subclasses without fields of their own register with these.
  template <typename T>
  static void RegisterFields(FieldRegistry<T>& f) {
    RegisterGraphicFields(f);
    f.Field("sprite", &Image::spriteLocation_).Field("fillAmount", &Image::fillAmount_);
  }

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  /// Share of the picture shown, in [0, 1].
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  /// Size the rectangle to the sprite's own size (anchors joined at the minimum); nothing without a sprite.
  void SetNativeSize();

  void Awake() override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  // Asset location of the sprite a template names; loaded when the image awakes.
  std::string spriteLocation_;
  float fillAmount_ = 1.0f;
};

}  // namespace engine

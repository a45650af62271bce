#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// A sprite picture with an optional horizontal fill (progress bars).
///
/// Drawn as one stretched picture (Simple), as nine slices (Sliced: the sprite's borders keep
/// their size, shrunk alike on an axis too short for both), or repeated at its native size from
/// the bottom-left corner (Tiled, the last row and column cut). The fill cuts any of them from
/// the right.
class Image : public Graphic {
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2 };

  /// Subclasses without fields of their own register with these.
  template <typename T>
  static void RegisterFields(FieldRegistry<T>& f) {
    RegisterGraphicFields(f);
    f.Field("sprite", &Image::spriteLocation_).Field("fillAmount", &Image::fillAmount_).Field("type", &Image::type_);
  }

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  /// Share of the picture shown, in [0, 1].
  float fillAmount() const { return fillAmount_; }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  void SetFillAmount(float amount);
  /// Size the rectangle to the sprite's own size (anchors joined at the minimum); nothing without a sprite.
  void SetNativeSize();

  void Awake() override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  // Asset location of the sprite a template names; loaded when the image awakes.
  std::string spriteLocation_;
  float fillAmount_ = 1.0f;
  Type type_ = Type::Simple;
};

}  // namespace engine

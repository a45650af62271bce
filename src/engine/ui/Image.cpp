/*
 * Sizes an image to its sprite, limits its fill, and on awake loads the sprite its template names
 * unless one was already set.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite_ || !rt) return;
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta(sprite_->size);
}

void Image::Awake() {
  Graphic::Awake();
  // A template writes the field directly, past the clamp in SetFillAmount.
  fillAmount_ = Mathf::Clamp01(fillAmount_);
  if (!sprite_ && !spriteLocation_.empty()) sprite_ = Sprite::Load(spriteLocation_);
}

}  // namespace engine

/*
 * Fits a raw image's rectangle to the pixel size of its texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::RegisterFields(FieldRegistry<RawImage>& f) { RegisterGraphicFields(f); }

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  // With both anchors equal the parent's size adds nothing, so size equals sizeDelta.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

}  // namespace engine

/*
 * Finds a render target's GL colour texture by runtime cast; null gives 0.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

uint32_t RenderTexture::NativeColorTexture(const Texture* texture) {
  const auto* rt = dynamic_cast<const RenderTexture*>(texture);
  return rt ? rt->nativeColor_ : 0;
}

}  // namespace engine

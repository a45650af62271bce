#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

/// A texture a camera draws into (the screens' 3D previews): 8-bit RGBA colour and a depth buffer.
/// Headless runs keep only its size; the world renderer makes its framebuffer the first time a
/// camera draws into it and frees it when the texture goes.
class RenderTexture : public Texture {
 public:
  /// `depthBits` is 0 (no depth buffer), 16 or 24.
  RenderTexture(int width, int height, int depthBits, std::string name = "RenderTexture")
      : Texture(std::move(name), width, height), depthBits_(depthBits) {}

  int depth() const { return depthBits_; }
  bool isRenderTarget() const override { return true; }

  /// The GL colour texture of a render target, or 0 when the texture is none or has not been drawn
  /// into yet. The UI renderer shows a raw image's render target through it.
  static uint32_t NativeColorTexture(const Texture* texture);
  /// Set by the world renderer when it makes or frees the target's framebuffer.
  void SetNativeColorTexture(uint32_t id) const { nativeColor_ = id; }

 private:
  int depthBits_;
  mutable uint32_t nativeColor_ = 0;
};

}  // namespace engine

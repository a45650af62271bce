#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A picture the renderer can draw from: an image asset or a camera's render target. Headless runs
/// keep only its name and size.
///
/// A texture made from decoded pixels carries them (RGBA, 8 bits a channel, rows from the top); the
/// renderer uploads them once, the first time the texture is drawn. One without pixels draws as
/// plain white under its graphic's colour.
class Texture {
 public:
  Texture(std::string name, int width, int height) : name_(std::move(name)), width_(width), height_(height) {}
  /// A texture from RGBA pixels; a buffer of the wrong length is dropped (the texture draws white).
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba)
      : name_(std::move(name)), width_(width), height_(height) {
    if (width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
      pixels_ = std::move(rgba);
    }
  }

  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// True for a texture a camera draws into (its pixels live on the GPU only).
  virtual bool isRenderTarget() const { return false; }
  /// RGBA pixels, rows from the top; empty when the texture has none.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine

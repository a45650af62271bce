#pragma once

#include <string>
#include <utility>

namespace engine {

/// A picture the renderer can draw from: an image asset or a camera's render target. Headless runs
/// keep only its name and size.
class Texture {
 public:
  Texture(std::string name, int width, int height) : name_(std::move(name)), width_(width), height_(height) {}

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::string name_;
  int width_;
  int height_;
};

}  // namespace engine

#pragma once

#include <memory>

namespace engine {

class Font;

/// Draws the screen canvases with OpenGL 3.3 core: one vertex buffer a frame, one draw call a
/// batch, alpha blending, no depth test. Textures are uploaded once each (the glyph atlas again
/// when it gains glyphs) and freed when their Texture goes.
///
/// Needs a current GL context from construction to destruction; headless runs make none.
class UIRenderer {
 public:
  /// `font` may be null: texts are then not drawn.
  explicit UIRenderer(Font* font);
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  /// Draw every screen canvas into the bound framebuffer of the given size in pixels.
  void Draw(int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Font;

/// Draws the 3D world with OpenGL 3.3 core (or OpenGL ES 3.0): every enabled camera, those with a
/// target texture first, each group in the order of its depth. A camera draws the objects of the
/// layers it sees: opaque meshes (objects sharing a mesh and a material in one instanced call),
/// blob shadows, lines, particles, then transparent meshes and world-space canvases back to front
/// (depth tested, not written), then world labels.
///
/// Needs a current GL context from construction to destruction; headless runs make none, and so
/// create no GL object.
class WorldRenderer {
 public:
  struct Options {
    /// Compile the shaders for OpenGL ES 3.0 ("#version 300 es") instead of 3.3 core.
    bool gles = false;
  };
  struct FrameStats {
    int drawCalls = 0;
    int cameras = 0;
    int instances = 0;
  };

  /// `font` may be null: world labels are then not drawn.
  explicit WorldRenderer(Font* font, Options options);
  explicit WorldRenderer(Font* font) : WorldRenderer(font, Options{}) {}
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  /// Draw every camera; screen cameras into the bound framebuffer of the given size in pixels.
  /// Leaves the bound framebuffer and viewport as they were, ready for the UI.
  void Draw(int width, int height);
  /// What the last Draw did.
  const FrameStats& lastFrame() const { return stats_; }

  /// GL objects (buffers, textures, programs, framebuffers) made by any world renderer so far.
  static uint64_t glObjectsMade();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
};

}  // namespace engine

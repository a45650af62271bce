#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/WorldRenderer.h"

union SDL_Event;

namespace engine {

class Engine;

/// The desktop window: an SDL2 window with an OpenGL 3.3 core context.
///
/// Window events reach the engine from the Input phase: closing the window asks the engine to
/// quit; minimising pauses the application and restoring resumes it (never as part of quitting).
/// Mouse, touch, typed text and the editing keys go to the current UI event system, and the window
/// size in drawable pixels to Screen. Every frame clears and draws the screen canvases.
class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Open a window; null (with the reason in the log) when no display can be opened.
  static std::unique_ptr<Window> TryOpen(const std::string& title, int width, int height);

  /// Hook the window into the engine's Input and Render phases.
  void Attach(Engine& engine);
  /// Size in window points (what SDL reports for the mouse).
  int width() const { return width_; }
  int height() const { return height_; }
  /// Size of the drawable surface in pixels (the UI's screen).
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  /// Draw the current frame without showing it and read it back: RGBA bytes, rows from the top,
  /// pixelWidth() x pixelHeight(). For screenshots in tests and reviews.
  std::vector<uint8_t> Screenshot();
  /// What the world renderer did in the last frame drawn (draw calls, cameras, instances).
  const WorldRenderer::FrameStats& worldStats() const;
  /// Screenshot() written as a PNG file; false when it cannot be written.
  bool SaveScreenshot(const std::string& path);

 private:
  Window() = default;
  void PumpEvents(Engine& engine);
  void UpdateSize();
  void DrawFrame();
  void Present();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0;
  int height_ = 0;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  bool minimised_ = false;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>

union SDL_Event;

namespace engine {

class Engine;

/// The desktop window: an SDL2 window with an OpenGL 3.3 core context.
///
/// Window events reach the engine from the Input phase: closing the window asks the engine to
/// quit; minimising pauses the application and restoring resumes it (never as part of quitting).
/// Mouse, touch, typed text and the editing keys go to the current UI event system, and the window
/// size to Screen.
class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Open a window; null (with the reason in the log) when no display can be opened.
  static std::unique_ptr<Window> TryOpen(const std::string& title, int width, int height);

  /// Hook the window into the engine's Input and Render phases.
  void Attach(Engine& engine);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Window() = default;
  void PumpEvents(Engine& engine);
  void ForwardInput(const SDL_Event& e) const;
  void Present();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0;
  int height_ = 0;
  bool minimised_ = false;
};

}  // namespace engine

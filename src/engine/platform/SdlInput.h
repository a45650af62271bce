#pragma once

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"

union SDL_Event;

namespace engine {

/// The window's two sizes: SDL reports the mouse in window points, the UI works in drawable pixels
/// (they differ on high-density displays).
struct WindowMetrics {
  int width = 0;   // points
  int height = 0;  // points
  int pixelWidth = 0;
  int pixelHeight = 0;
};

/// Turns SDL input events into UI input for the current event system.
///
/// Screen points of the UI are drawable pixels from the bottom-left corner; SDL's mouse points count
/// from the top left and fingers are fractions of the window. Mouse events synthesised from touches
/// are skipped, since the finger events carry them.
class SdlInput {
 public:
  /// A mouse position in window points to a UI screen point.
  static Vector2 MouseToScreen(int x, int y, const WindowMetrics& m);
  /// A finger position (fractions of the window) to a UI screen point.
  static Vector2 FingerToScreen(float x, float y, const WindowMetrics& m);
  /// The game's key for an SDL key symbol; None for keys the game does not read.
  static KeyCode KeyFromSdl(int sym);
  /// Forward one event; true when it was pointer, text or key input.
  static bool Forward(const SDL_Event& e, const WindowMetrics& m);
};

}  // namespace engine

#pragma once

namespace engine {

/// The size of the screen in pixels, origin at the bottom left. The desktop window keeps it up to
/// date; headless runs use a portrait phone screen unless a test sets another size. Main thread only.
class Screen {
 public:
  static int width();
  static int height();
  /// Set the size (the window does on open and on resize); values below 1 read as 1.
  static void SetSize(int width, int height);

  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
};

}  // namespace engine

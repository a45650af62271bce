#pragma once

#include <cstdint>

namespace engine {

/// The keys the game reads. Letters and digits by their character, the rest by name.
enum class KeyCode : int32_t {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  Count
};

/// Keyboard state for game code. Hosts (the window, tests) report key changes as they arrive; the
/// engine publishes them once a frame, right after the input phase, so every hook of one frame sees
/// the same answers. A key pressed and released between two frames still counts as pressed in the
/// next frame.
class Input {
 public:
  /// Whether the key is held down now.
  static bool GetKey(KeyCode key);
  /// Whether the key went down since the previous frame.
  static bool GetKeyDown(KeyCode key);
  /// Whether the key went up since the previous frame.
  static bool GetKeyUp(KeyCode key);

  /// A host reports a key going down (repeats of a held key are ignored) or up.
  static void HostKeyDown(KeyCode key);
  static void HostKeyUp(KeyCode key);
  /// Publish the changes reported since the last call (the engine calls this once a frame).
  static void NewFrame();
  /// Forget every key (a new engine starts with none held).
  static void Reset();
};

}  // namespace engine

/*
 * Keeps one process-wide keyboard state in two stages. Host reports change the held set at once
 * and collect edges in the pending sets; NewFrame then moves those edges into the sets that
 * GetKeyDown and GetKeyUp read.
 */
#include "engine/input/Input.h"

#include <bitset>

namespace engine {
namespace {

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct KeyState {
  std::bitset<kKeys> held;
  // Reported since the last NewFrame, and what the current frame answers.
  std::bitset<kKeys> pendingDown, pendingUp;
  std::bitset<kKeys> down, up;
};

KeyState& State() {
  static KeyState state;
  return state;
}

// Keeps None, Count and out-of-range casts away from the bitsets, whose test throws on a bad
// index.
bool Valid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
size_t Index(KeyCode key) { return static_cast<size_t>(key); }

}  // namespace

bool Input::GetKey(KeyCode key) { return Valid(key) && State().held.test(Index(key)); }
bool Input::GetKeyDown(KeyCode key) { return Valid(key) && State().down.test(Index(key)); }
bool Input::GetKeyUp(KeyCode key) { return Valid(key) && State().up.test(Index(key)); }

void Input::HostKeyDown(KeyCode key) {
  if (!Valid(key)) return;
  KeyState& s = State();
  if (s.held.test(Index(key))) return;  // auto-repeat of a held key
  s.held.set(Index(key));
  s.pendingDown.set(Index(key));
}

void Input::HostKeyUp(KeyCode key) {
  if (!Valid(key)) return;
  KeyState& s = State();
  // A release with no recorded press, such as one arriving after Reset, makes no up edge.
  if (!s.held.test(Index(key))) return;
  s.held.reset(Index(key));
  s.pendingUp.set(Index(key));
}

void Input::NewFrame() {
  KeyState& s = State();
  s.down = s.pendingDown;
  s.up = s.pendingUp;
  // Without this clearing, one press would read as down in every later frame.
  s.pendingDown.reset();
  s.pendingUp.reset();
}

void Input::Reset() { State() = KeyState{}; }

}  // namespace engine

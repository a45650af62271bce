#pragma once

#include <cstdint>
#include <string_view>

namespace game {

/// The animation states of the worker and the robots, written to a character's animation state
/// machine as the four booleans "walk", "run", "drive" and "carry".
enum class PlayerAnimState : int32_t {
  Idle = 0,
  Walk = 1,
  Run = 2,
  Carry = 3,
  CarryAndWalk = 4,
  CarryAndRun = 5,
  Drive = 6,
};

/// The four booleans of a state.
struct AnimBools {
  bool walk = false;
  bool run = false;
  bool drive = false;
  bool carry = false;
  bool operator==(const AnimBools&) const = default;
};

constexpr AnimBools BoolsOf(PlayerAnimState s) {
  using S = PlayerAnimState;
  return {s == S::Walk || s == S::CarryAndWalk, s == S::Run || s == S::CarryAndRun, s == S::Drive,
          s == S::Carry || s == S::CarryAndWalk || s == S::CarryAndRun};
}

/// The state for a character: driving wins; otherwise loaded (carrying, or wearing the capacity
/// backpack) and moving pick the pose, `running` the faster gait.
constexpr PlayerAnimState AnimStateOf(bool driving, bool loaded, bool moving, bool running) {
  using S = PlayerAnimState;
  if (driving) return S::Drive;
  if (!moving) return loaded ? S::Carry : S::Idle;
  if (loaded) return running ? S::CarryAndRun : S::CarryAndWalk;
  return running ? S::Run : S::Walk;
}

/// A robot's state: an empty robot runs, a loaded one walks carrying.
constexpr PlayerAnimState RobotAnimStateOf(bool carrying, bool moving) {
  return AnimStateOf(false, carrying, moving, !carrying);
}

/// Write a state to an animation through `set(name, value)`: the four booleans false, then the
/// state's own ones true, so no boolean of the previous state stays behind.
template <typename SetBool>
void WriteAnimBools(PlayerAnimState s, SetBool&& set) {
  for (const char* name : {"walk", "run", "drive", "carry"}) set(name, false);
  const AnimBools b = BoolsOf(s);
  if (b.carry) set("carry", true);
  if (b.walk) set("walk", true);
  if (b.run) set("run", true);
  if (b.drive) set("drive", true);
}

constexpr std::string_view NameOf(PlayerAnimState s) {
  switch (s) {
    case PlayerAnimState::Idle: return "Idle";
    case PlayerAnimState::Walk: return "Walk";
    case PlayerAnimState::Run: return "Run";
    case PlayerAnimState::Carry: return "Carry";
    case PlayerAnimState::CarryAndWalk: return "CarryAndWalk";
    case PlayerAnimState::CarryAndRun: return "CarryAndRun";
    case PlayerAnimState::Drive: return "Drive";
  }
  return "Idle";
}

}  // namespace game

#pragma once

#include <cstdint>
#include <string_view>

namespace game {

/// The game's constants. Never instantiated.
class GameConst {
 public:
  GameConst() = delete;

  static constexpr int32_t LevelMin = 6;
  static constexpr int32_t LevelMax = 10;
  /// Asset location of the level template.
  static constexpr std::string_view GameMain = "Game_GameMain";
  /// The connectivity check runs only while this is not 0. Nothing in the game changes it.
  static inline int32_t CheckForceNet = 1;
};

}  // namespace game

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

/// A skin colour: red, green, blue, alpha, 0 to 255 each.
struct SkinColor {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const SkinColor&) const = default;
};

/// The player's profile: level and experience, name and skin colour. Values are read from the save
/// once, at creation; afterwards the fields are the truth and every change is saved at once.
/// Main thread only.
class PlayerModel {
 public:
  PlayerModel();

  int32_t ColorIdx = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  std::string PlayerName;
  static constexpr std::array<SkinColor, 6> colorList{{{62, 24, 7, 255},
                                                       {77, 49, 38, 255},
                                                       {98, 69, 50, 255},
                                                       {132, 101, 80, 255},
                                                       {163, 123, 94, 255},
                                                       {249, 218, 197, 255}}};

  /// Add experience; gains at most one level per call, carrying the excess. At the top level the
  /// experience stops at that level's TotalExp. A level without a table row gains nothing.
  void AddExp(int32_t add);
  /// Store and save the name; sends nothing.
  void SetPlayerName(const std::string& playerName);
  /// Store and save the colour index, then send "player_color_change".
  void ChangeColorIdx(int32_t colorIdx);
  /// The colour at ColorIdx, or the first one when the index is outside the list.
  SkinColor GetCurSkinColor() const;
};

}  // namespace game

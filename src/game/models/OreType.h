#pragma once

#include <cstdint>

namespace game {

/// The kind of an ore rock or of a loose ore item. The numbers travel in save records and tables
/// and must not change.
enum class OreType : int32_t {
  None = 0,
  Iron = 1,
  Copper = 2,
  Gold = 3,
  Stone4 = 4,
  Stone5 = 5,
  Stone6 = 6,
  Stone7 = 7,  // Stone7 to Stone9 count as crystal ore for tasks and daily quests
  Stone8 = 8,
  Stone9 = 9,
  IronProcess = 10,  // converter outputs
  CopperProcess = 11,
  GoldProcess = 12,
};

}  // namespace game

#pragma once

// What save number v of the crash-safety child writes; a reader can tell from the content alone
// whether a file is whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/SaveRecords.h"

namespace persistence::crash {

inline std::string Payload(int32_t v) {
  return std::string(static_cast<size_t>(100 + v % 700), static_cast<char>('a' + v % 26));
}
inline std::vector<TriggerOre> Zone(int32_t v) {
  return std::vector<TriggerOre>(static_cast<size_t>(1 + v % 40), TriggerOre(v));
}
inline std::vector<OreInfo> Rocks(int32_t v) {
  std::vector<OreInfo> rocks(static_cast<size_t>(1 + (v * 7) % 300));
  for (size_t i = 0; i < rocks.size(); ++i) {
    rocks[i].Id = v;
    rocks[i].Position = XYZ(v, static_cast<double>(i), 0.5);
    rocks[i].Rotate = XYZ(0, v % 360, 0);
  }
  return rocks;
}

}  // namespace persistence::crash

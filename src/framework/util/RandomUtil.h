#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "framework/util/RandomBody.h"

namespace framework {

/// Weighted picks, ranges and shuffles. Every draw comes from the engine's random source
/// (engine::Random), so a test or a headless run can fix it; like that source, main thread only (a
/// draw from another thread throws std::logic_error).
class RandomUtil {
 public:
  RandomUtil() = delete;

  /// A uniform integer in [0, max); 0 when max is 0; std::invalid_argument when max is negative.
  static int32_t GetRandom(int32_t max);
  /// A uniform integer in [min, max); min when they are equal; std::invalid_argument when min > max.
  static int32_t RandomRange(int32_t min, int32_t max);
  /// minValue + (maxValue - minValue) * u, u uniform in [0, 1).
  static double NextDouble(double minValue, double maxValue);
  /// An Index drawn with probability Weight / total weight (one draw against the running sum);
  /// 0 for an empty list or when no entry has a positive weight; std::invalid_argument when the
  /// total weight is negative.
  static int32_t GetRandomIndexByWeight(const std::vector<RandomBody>& randomBodyList);

  /// One element chosen uniformly; std::out_of_range for an empty list.
  template <typename T>
  static const T& GetRandomT(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("GetRandomT: the list is empty");
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }

  /// A new list with the elements in a random order: each input element in turn is inserted at a
  /// position drawn from 0 to count - 1 of the list built so far. The input is unchanged.
  template <typename T>
  static std::vector<T> RandomSort(const std::vector<T>& list) {
    std::vector<T> result;
    result.reserve(list.size());
    for (const T& item : list) {
      auto pos = engine::Random::Range(0, static_cast<int>(result.size()));
      result.insert(result.begin() + pos, item);
    }
    return result;
  }

  /// Shuffle in place: for each index i, swap with a position drawn from 0 to count - 2 when it
  /// differs from i (so a two-element list always swaps).
  template <typename T>
  static void ShuffList(std::vector<T>& sources) {
    int count = static_cast<int>(sources.size());
    for (int i = 0; i < count; ++i) {
      int a = engine::Random::Range(0, count - 1);
      if (a != i) std::swap(sources[static_cast<size_t>(i)], sources[static_cast<size_t>(a)]);
    }
  }
};

}  // namespace framework

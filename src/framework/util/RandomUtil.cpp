/*
 * Draws integers, doubles and weighted indexes from the engine's random source. Arguments that are
 * rejected throw before a draw, so they do not advance the sequence.
 */
#include "framework/util/RandomUtil.h"

#include <cmath>

namespace framework {

int32_t RandomUtil::GetRandom(int32_t max) {
  if (max < 0) throw std::invalid_argument("GetRandom: max is negative");
  return engine::Random::Range(0, max);
}

int32_t RandomUtil::RandomRange(int32_t min, int32_t max) {
  if (min > max) throw std::invalid_argument("RandomRange: min is greater than max");
  return engine::Random::Range(min, max);
}

double RandomUtil::NextDouble(double minValue, double maxValue) {
  return minValue + (maxValue - minValue) * engine::Random::Source().NextDouble();
}

int32_t RandomUtil::GetRandomIndexByWeight(const std::vector<RandomBody>& randomBodyList) {
  int64_t total = 0, positive = 0;
  for (const RandomBody& b : randomBodyList) {
    total += b.Weight;
    if (b.Weight > 0) positive += b.Weight;
  }
  // Negative weights count in this sum but not in the draw: weights 5 and -2 pass with 3, and the
  // draw covers 5.
  if (total < 0) throw std::invalid_argument("GetRandomIndexByWeight: the total weight is negative");
  if (positive == 0) return 0;
  // Only positive weights hold a share, whatever the order of the entries.
  auto r = static_cast<int64_t>(std::floor(engine::Random::Source().NextDouble() * static_cast<double>(positive)));
  // Guards against the floating-point product rounding up to positive itself.
  if (r >= positive) r = positive - 1;
  int64_t running = 0;
  for (const RandomBody& b : randomBodyList) {
    if (b.Weight <= 0) continue;
    running += b.Weight;
    // With weights 2, 0 and 3, r of 0 or 1 picks the first entry and 2 to 4 the third.
    if (r < running) return b.Index;
  }
  return 0;  // not reached
}

}  // namespace framework

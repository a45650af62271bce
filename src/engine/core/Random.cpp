#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
std::shared_ptr<RandomSource>& Current() {
  static std::shared_ptr<RandomSource> source = std::make_shared<SeededRandomSource>(0u);
  return source;
}
}  // namespace

void Random::InitState(uint32_t seed) { Current() = std::make_shared<SeededRandomSource>(seed); }

void Random::SetSource(std::shared_ptr<RandomSource> source) {
  Current() = source ? std::move(source) : std::make_shared<SeededRandomSource>(0u);
}

RandomSource& Random::Source() { return *Current(); }

float Random::Value() {
  float v = static_cast<float>(Current()->NextDouble());
  return v >= 1.0f ? std::nextafter(1.0f, 0.0f) : v;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  double span = static_cast<double>(maxExclusive) - static_cast<double>(minInclusive);
  auto offset = static_cast<int64_t>(std::floor(Current()->NextDouble() * span));
  if (offset >= static_cast<int64_t>(span)) offset = static_cast<int64_t>(span) - 1;
  return static_cast<int>(minInclusive + offset);
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  return min + (max - min) * static_cast<float>(Current()->NextDouble());
}

}  // namespace engine

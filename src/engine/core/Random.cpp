#include "engine/core/Random.h"

#include <cmath>
#include <stdexcept>

#include "engine/async/Scheduler.h"

namespace engine {
namespace {
// One source shared by every caller and not guarded: a draw from another thread would race the
// main thread's draws and make a seeded run unrepeatable, so it is a checked error.
std::shared_ptr<RandomSource>& Current() {
  if (!Scheduler::IsMainThread()) throw std::logic_error("engine::Random is used off the main thread");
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

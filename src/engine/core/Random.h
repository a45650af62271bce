#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace engine {

/// A source of random numbers; the engine's draws all come from the current source.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  /// A uniform double in [0, 1).
  virtual double NextDouble() = 0;
};

/// The default source: a 32-bit Mersenne Twister, reproducible under a seed on every platform.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(uint32_t seed) : gen_(seed) {}
  double NextDouble() override {
    // 53 random bits from two draws; std::generate_canonical is not pinned across libraries.
    uint64_t hi = gen_() >> 5, lo = gen_() >> 6;
    return static_cast<double>(hi * 67108864ull + lo) / 9007199254740992.0;
  }

 private:
  std::mt19937 gen_;
};

/// Engine-wide random draws from one shared source. Main thread only: a draw from another thread
/// throws std::logic_error (ids drawn on any thread come from IdStream).
class Random {
 public:
  /// Restart the default source with a seed.
  static void InitState(uint32_t seed);
  /// Replace the source (tests inject scripted values).
  static void SetSource(std::shared_ptr<RandomSource> source);
  static RandomSource& Source();

  /// A float in [0, 1).
  static float Value();
  /// An integer in [minInclusive, maxExclusive); an empty range gives minInclusive.
  static int Range(int minInclusive, int maxExclusive);
  /// A float in [min, max]; an empty range gives min.
  static float Range(float min, float max);
};

}  // namespace engine

/*
 * Draws ids from one process-wide generator behind a mutex, seeding it from entropy at the first
 * draw if no seed was given.
 */
#include "engine/core/IdStream.h"

#include <mutex>
#include <optional>
#include <random>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::mt19937_64> random;
};

State& S() {
  static State* const kState = new State();  // ids may be drawn during shutdown
  return *kState;
}

uint64_t EntropySeed() {
  std::random_device device;
  return (uint64_t{device()} << 32) ^ device();
}

}  // namespace

void IdStream::Seed(uint64_t seed) {
  std::lock_guard lock(S().mutex);
  S().random.emplace(seed);
}

void IdStream::SeedFromEntropy() { Seed(EntropySeed()); }

uint64_t IdStream::Next() {
  std::lock_guard lock(S().mutex);
  if (!S().random) S().random.emplace(EntropySeed());
  return (*S().random)();
}

std::array<uint64_t, 2> IdStream::NextUuidBits() {
  // The two draws lock separately, so another thread's draw can fall between them.
  uint64_t hi = Next();
  uint64_t lo = Next();
  // Bits 12 to 15 are cleared, then set to 4: low bits 0xABCD become 0x4BCD.
  hi = (hi & ~uint64_t{0xF000}) | uint64_t{0x4000};            // version 4
  lo = (lo & ~(uint64_t{0xC} << 60)) | (uint64_t{0x8} << 60);  // variant 10
  return {hi, lo};
}

}  // namespace engine

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// The stream identifiers are drawn from: session ids, advertisement show ids, log ids. It is apart
/// from the gameplay stream (Random), so drawing an id never shifts a gameplay draw. Seeded from
/// the system's entropy on first use, so every install draws its own ids, unless Seed is called
/// (the command line's --seed), after which two runs draw identical ids. Any thread.
class IdStream {
 public:
  IdStream() = delete;

  /// Restart the stream from a seed.
  static void Seed(uint64_t seed);
  /// Restart the stream from the system's entropy.
  static void SeedFromEntropy();
  /// The next 64 bits.
  static uint64_t Next();
  /// 128 bits of a version 4 UUID: 122 drawn, the version (4) and variant (10) bits set.
  static std::array<uint64_t, 2> NextUuidBits();
};

}  // namespace engine

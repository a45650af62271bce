/*
 * Makes WAV data in memory, so audio tests need no sound files. WavBytes writes the header and
 * then the interleaved samples through small little-endian writers, and MakeClip wraps a 16-bit
 * mono result in an AudioClip.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace orefield::test {

/// The bytes of a WAV file: a quiet 440 Hz tone in the given format (format tag 1 integer PCM,
/// 3 float), with the standard 44-byte header.
inline std::vector<uint8_t> WavBytes(int frequency, int channels, int bits, int64_t frames, uint16_t formatTag = 1) {
  std::vector<uint8_t> out;
  // Low byte first, as WAV requires: 22050 is 0x5622 and is written as 22 56.
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  const uint32_t data = static_cast<uint32_t>(frames) * block;
  out.reserve(44 + data);
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, hence 44 - 8 = 36 plus the data.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(formatTag);
  u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(frequency));
  u32(static_cast<uint32_t>(frequency) * block);
  u16(block);
  u16(static_cast<uint32_t>(bits));
  tag("data");
  u32(data);
  for (int64_t i = 0; i < frames; ++i) {
    double v = 0.2 * std::sin(2.0 * 3.141592653589793 * 440.0 * static_cast<double>(i) / frequency);
    for (int c = 0; c < channels; ++c) {
      // Float samples take 4 bytes whatever bits says, so bits must be 32 for the header to match
      // the data.
      if (formatTag == 3) {
        float f = static_cast<float>(v);
        uint32_t raw;
        static_assert(sizeof raw == sizeof f);
        std::memcpy(&raw, &f, sizeof raw);
        u32(raw);
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128; the 0.2 amplitude keeps them within 103 to
        // 153.
        out.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
      } else {
        // Wider samples are signed: at 16 bits the peak is 0.2 * 32767, about 6553.
        int64_t s = std::lround(v * static_cast<double>((int64_t{1} << (bits - 1)) - 1));
        for (int b = 0; b < bits / 8; ++b) out.push_back(static_cast<uint8_t>(s >> (8 * b)));
      }
    }
  }
  return out;
}

/// A 16-bit mono 22050 Hz clip of a length in seconds (rounded to whole frames).
inline std::shared_ptr<const engine::AudioClip> MakeClip(std::string name, double seconds) {
  return engine::AudioClip::FromBytes(std::move(name), WavBytes(22050, 1, 16, std::llround(seconds * 22050)));
}

}  // namespace orefield::test

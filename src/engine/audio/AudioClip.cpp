/*
 * Turns encoded WAV or Ogg Vorbis bytes into an immutable clip by reading headers only; no sample
 * is decoded here. FromBytes picks a reader by the first four bytes, the reader checks the ranges
 * and works out the length in sample frames, and the result is copied into the clip. A damaged
 * header throws before a clip exists, so callers never see a half-filled one.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <cstring>

namespace engine {
namespace {

// Little-endian and without a bounds check, so callers prove the range first. The bytes 44 AC give
// 0xAC44, which is 44100.
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint64_t U64(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint64_t>(U32(b, at)) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}
// The array has five elements because of the literal's terminator; only four are compared. Too few
// bytes count as no match.
bool Tag(std::span<const uint8_t> b, size_t at, const char (&tag)[5]) {
  return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxFrequency = 384000;

struct Header {
  AudioFormat format;
  int channels;
  int frequency;
  int64_t samples;
};

Header ReadWav(std::span<const uint8_t> b) {
  if (b.size() < 12 || !Tag(b, 8, "WAVE")) throw AudioClipError("RIFF file is not WAVE");
  bool haveFormat = false;
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  int64_t dataBytes = -1;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    uint32_t size = U32(b, pos + 4);
    size_t body = pos + 8;
    // Comparing with what is left, rather than adding size to body, cannot overflow; the loop
    // condition keeps body within the buffer.
    if (size > b.size() - body) throw AudioClipError(fmt::format("WAV chunk at byte {} runs past the end", pos));
    if (Tag(b, pos, "fmt ")) {
      if (size < 16) throw AudioClipError("WAV format chunk is too short");
      tag = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      blockAlign = U16(b, body + 12);
      bits = U16(b, body + 14);
      // The extensible header keeps the real format tag in the first bytes of its sub-format GUID.
      if (tag == kWaveExtensible && size >= 40) tag = U16(b, body + 24);
      haveFormat = true;
    } else if (Tag(b, pos, "data")) {
      dataBytes = size;
    }
    // A 5-byte chunk at 12 has its body at 20, so the next one starts at 20 + 5 + 1 = 26.
    pos = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) throw AudioClipError("WAV file has no format chunk");
  if (dataBytes < 0) throw AudioClipError("WAV file has no data chunk");
  bool pcm = tag == kWavePcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = tag == kWaveFloat && bits == 32;
  if (!pcm && !flt) throw AudioClipError(fmt::format("WAV sample format {} with {} bits is not supported", tag, bits));
  if (channels < 1 || channels > kMaxChannels) throw AudioClipError(fmt::format("WAV has {} channels", channels));
  // A rate of at least 1 also keeps length() from dividing by zero.
  if (rate < 1 || rate > kMaxFrequency) throw AudioClipError(fmt::format("WAV sample rate {} is out of range", rate));
  // 16-bit stereo needs 2 * (16 / 8) = 4. The checks above make the product at least 1, so the
  // division below is defined.
  if (blockAlign != channels * (bits / 8)) throw AudioClipError("WAV block size does not match its format");
  // A partial last frame is dropped: 10 data bytes at 4 per frame give 2 frames.
  int64_t frames = dataBytes / blockAlign;
  if (frames <= 0) throw AudioClipError("WAV file has no samples");
  return {AudioFormat::Wav, channels, static_cast<int>(rate), frames};
}

Header ReadOgg(std::span<const uint8_t> b) {
  // First page: 27 header bytes, the segment table, then the Vorbis identification packet.
  if (b.size() < 27) throw AudioClipError("Ogg page is too short");
  // Byte 26 holds the number of one-byte segment table entries; with one entry the packet starts
  // at 28.
  size_t packet = 27 + static_cast<size_t>(b[26]);
  static constexpr uint8_t kVorbisId[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  if (b.size() < packet + 16 || std::memcmp(b.data() + packet, kVorbisId, 7) != 0) {
    throw AudioClipError("Ogg stream is not Vorbis");
  }
  int channels = b[packet + 11];
  uint32_t rate = U32(b, packet + 12);
  if (channels < 1 || channels > kMaxChannels)
    throw AudioClipError(fmt::format("Ogg Vorbis has {} channels", channels));
  if (rate < 1 || rate > kMaxFrequency)
    throw AudioClipError(fmt::format("Ogg Vorbis sample rate {} is out of range", rate));
  // The granule position of the last page is the number of sample frames of the stream.
  for (size_t at = b.size() - 14; at > 0; --at) {
    if (Tag(b, at, "OggS")) {
      // Scanning from the back makes the first match the last page. The scan starts 14 bytes
      // before the end, so the 8 granule bytes at offset 6 fit, and it stops before 0, so the
      // opening page does not count.
      auto granule = static_cast<int64_t>(U64(b, at + 6));
      if (granule <= 0) throw AudioClipError("Ogg Vorbis stream has no samples");
      return {AudioFormat::OggVorbis, channels, static_cast<int>(rate), granule};
    }
  }
  throw AudioClipError("Ogg Vorbis stream has no audio pages");
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromBytes(std::string name, std::span<const uint8_t> bytes) {
  Header h;
  if (Tag(bytes, 0, "RIFF")) {
    h = ReadWav(bytes);
  } else if (Tag(bytes, 0, "OggS")) {
    h = ReadOgg(bytes);
  } else {
    throw AudioClipError("not a WAV or Ogg Vorbis file");
  }
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->format_ = h.format;
  clip->channels_ = h.channels;
  clip->frequency_ = h.frequency;
  clip->samples_ = h.samples;
  clip->bytes_.assign(bytes.begin(), bytes.end());
  return clip;
}

}  // namespace engine

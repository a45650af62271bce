#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

/// Bytes that are not a clip the engine can play; the message says what is wrong.
class AudioClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How a clip's bytes are encoded.
enum class AudioFormat : uint8_t {
  Wav,        // RIFF/WAVE with integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples
  OggVorbis,  // Ogg Vorbis
};

/// A sound in its encoded form, with what its header says about it. Immutable and shared: sources
/// and backends keep it alive while they play it; each backend decodes the bytes its own way.
class AudioClip {
 public:
  /// Read the header of encoded bytes (WAV or Ogg Vorbis, told apart by their first bytes).
  /// Throws AudioClipError for anything else, for a damaged header or for a clip without samples.
  static std::shared_ptr<const AudioClip> FromBytes(std::string name, std::span<const uint8_t> bytes);

  const std::string& name() const { return name_; }
  AudioFormat format() const { return format_; }
  int channels() const { return channels_; }
  /// Sample frames per second.
  int frequency() const { return frequency_; }
  /// Sample frames (one per channel group).
  int64_t samples() const { return samples_; }
  /// Duration in seconds.
  double length() const { return static_cast<double>(samples_) / frequency_; }
  /// The encoded bytes, exactly as given.
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  AudioClip() = default;

  std::string name_;
  AudioFormat format_ = AudioFormat::Wav;
  int channels_ = 0;
  int frequency_ = 0;
  int64_t samples_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace engine

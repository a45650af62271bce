/*
 * Checks that AudioClip reads format, channels, frequency and sample count from the header of a
 * WAV or Ogg Vorbis file, and that it refuses other bytes with a useful message. Small files are
 * built in memory by byte-writing helpers, then run through two parameterised tests: one compares
 * the fields of valid files, the other looks for a piece of text in the AudioClipError. Most
 * broken files start as valid ones with a single thing cut or patched, so each points at one rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "support/WavBytes.h"

namespace engine {
namespace {

using orefield::test::WavBytes;

// Both file formats store numbers low byte first, so the bytes are split by hand and do not depend
// on the host: 0x1234 becomes 34 12. The wider writers build on this one.
void PutU16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }
void PutU64(std::vector<uint8_t>& b, uint64_t v) {
  PutU32(b, static_cast<uint32_t>(v));
  PutU32(b, static_cast<uint32_t>(v >> 32));
}

struct ValidCase {
  const char* name;
  std::vector<uint8_t> bytes;
  AudioFormat format;
  int channels;
  int frequency;
  int64_t samples;
};
// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise a failure
// would dump the raw bytes of the struct.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

// An extensible-format header whose sub-format says integer PCM, with an odd-sized chunk (padded)
// before the data.
std::vector<uint8_t> ExtensibleWithExtraChunk() {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  PutU32(b, 0);  // readers do not trust the RIFF size
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  // 16 basic bytes, 2 for the extension size and 22 of extension make 40.
  PutU32(b, 40);
  PutU16(b, 0xFFFE);
  PutU16(b, 2);
  PutU32(b, 16000);
  // Bytes per second are rate times block size, and a block is 2 channels of 2 bytes, so 4.
  PutU32(b, 16000 * 4);
  PutU16(b, 4);
  PutU16(b, 16);
  PutU16(b, 22);  // extension size
  PutU16(b, 16);  // valid bits
  PutU32(b, 3);   // channel mask
  PutU16(b, 1);   // sub-format GUID starts with the format tag
  for (int i = 0; i < 14; ++i) b.push_back(0);
  PutTag(b, "LIST");
  // The size says 3 although 4 bytes follow, because RIFF chunks start at even offsets and the pad
  // byte is not counted. A reader that skips only 3 would look for the next chunk one byte too
  // early and miss the data.
  PutU32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
  PutTag(b, "data");
  PutU32(b, 1600 * 4);
  b.resize(b.size() + 1600 * 4, 0);
  return b;
}

// Builds two pages, the identification header and a last page whose granule position gives the
// total sample count. The second page holds filler, so the result serves for reading headers, not
// for decoding.
std::vector<uint8_t> OggVorbis(int channels, uint32_t rate, uint64_t finalGranule, const char* codec = "vorbis") {
  std::vector<uint8_t> b;
  auto pageHeader = [&](uint8_t type, uint64_t granule, uint32_t seq, std::vector<uint8_t> segments) {
    PutTag(b, "OggS");
    b.push_back(0);
    b.push_back(type);
    PutU64(b, granule);
    PutU32(b, 0x1234);  // serial
    PutU32(b, seq);
    PutU32(b, 0);  // checksum (not checked by the header reader)
    b.push_back(static_cast<uint8_t>(segments.size()));
    b.insert(b.end(), segments.begin(), segments.end());
  };
  // The packet has 1 type byte, 6 for the codec name, 4 for the version, 1 for channels and 4 for
  // the rate: 16 of the 30 announced here. The codec text must therefore be exactly six characters
  // long, hence "opusxx".
  pageHeader(2, 0, 0, {30});
  b.push_back(1);
  b.insert(b.end(), codec, codec + std::strlen(codec));
  PutU32(b, 0);  // version
  b.push_back(static_cast<uint8_t>(channels));
  PutU32(b, rate);
  b.resize(b.size() + 30 - 16, 0);  // bit rates, block sizes, framing
  pageHeader(4, finalGranule, 1, {4});
  b.insert(b.end(), {1, 2, 3, 4});
  return b;
}

class AudioClipValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(AudioClipValid, ReadsTheHeader) {
  const ValidCase& c = GetParam();
  auto clip = AudioClip::FromBytes("clip", c.bytes);
  EXPECT_EQ(clip->name(), "clip");
  EXPECT_EQ(clip->format(), c.format);
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->frequency(), c.frequency);
  EXPECT_EQ(clip->samples(), c.samples);
  // Length is in seconds: 11025 samples at 22050 per second give 0.5.
  EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.samples) / c.frequency);
  EXPECT_EQ(clip->bytes(), c.bytes);
}

// The names passed by the generator become part of the test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioClipValid,
    ::testing::Values(ValidCase{"pcm16_mono", WavBytes(22050, 1, 16, 11025), AudioFormat::Wav, 1, 22050, 11025},
                      ValidCase{"pcm8_stereo", WavBytes(11025, 2, 8, 11025), AudioFormat::Wav, 2, 11025, 11025},
                      ValidCase{"pcm24_mono", WavBytes(48000, 1, 24, 4800), AudioFormat::Wav, 1, 48000, 4800},
                      ValidCase{"float32_stereo", WavBytes(44100, 2, 32, 441, 3), AudioFormat::Wav, 2, 44100, 441},
                      ValidCase{"extensible_with_extra_chunk", ExtensibleWithExtraChunk(), AudioFormat::Wav, 2, 16000,
                                1600},
                      ValidCase{"ogg_vorbis", OggVorbis(2, 44100, 88200), AudioFormat::OggVorbis, 2, 44100, 88200}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct InvalidCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;  // a part of the error text
};
void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> Text(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }
// Dropping more bytes than there are gives an empty vector, since the count is capped at the size.
std::vector<uint8_t> Truncated(std::vector<uint8_t> b, size_t drop) {
  // erase, not resize: resize to a smaller size trips GCC's bogus stringop-overflow warning.
  b.erase(b.end() - static_cast<std::ptrdiff_t>(std::min(drop, b.size())), b.end());
  return b;
}
// Overwrites one 16-bit header field, low byte first, in a copy. Both bytes at the offset must lie
// inside the vector.
std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t at, uint16_t value) {
  b[at] = static_cast<uint8_t>(value);
  b[at + 1] = static_cast<uint8_t>(value >> 8);
  return b;
}
// Offsets inside the 44-byte header of WavBytes.
constexpr size_t kTagAt = 20, kChannelsAt = 22, kBlockAt = 32;

class AudioClipInvalid : public ::testing::TestWithParam<InvalidCase> {};

// A load that succeeds reaches FAIL, and an exception of another type is not caught here, so both
// count as failures.
TEST_P(AudioClipInvalid, IsRefusedWithAReason) {
  const InvalidCase& c = GetParam();
  try {
    AudioClip::FromBytes("bad", c.bytes);
    FAIL() << "no error";
  } catch (const AudioClipError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// Cutting 10 bytes from 100 two-byte samples leaves 190 where the header promises 200. With no
// samples the file is just the 44-byte header, and dropping 8 removes the data chunk's tag and
// size. A mono 16-bit block is 2 bytes, so 3 contradicts the other fields. The RIFF text contains
// zero bytes, so its length of 12 is given explicitly.
INSTANTIATE_TEST_SUITE_P(
    Bytes, AudioClipInvalid,
    ::testing::Values(InvalidCase{"empty", {}, "not a WAV or Ogg Vorbis file"},
                      InvalidCase{"text", Text("hello, this is no sound"), "not a WAV or Ogg Vorbis file"},
                      InvalidCase{"riff_not_wave",
                                  Text(std::string_view("RIFF\x04\x00\x00\x00"
                                                        "AVI ",
                                                        12)),
                                  "not WAVE"},
                      InvalidCase{"data_cut_short", Truncated(WavBytes(22050, 1, 16, 100), 10), "runs past the end"},
                      InvalidCase{"no_data_chunk", Truncated(WavBytes(22050, 1, 16, 0), 8), "no data chunk"},
                      InvalidCase{"no_samples", WavBytes(22050, 1, 16, 0), "no samples"},
                      InvalidCase{"twelve_bits", WavBytes(22050, 1, 12, 10), "not supported"},
                      InvalidCase{"adpcm", Patched(WavBytes(22050, 1, 16, 10), kTagAt, 2), "not supported"},
                      InvalidCase{"no_channels", Patched(WavBytes(22050, 1, 16, 10), kChannelsAt, 0), "channels"},
                      InvalidCase{"block_mismatch", Patched(WavBytes(22050, 1, 16, 10), kBlockAt, 3), "block size"},
                      InvalidCase{"ogg_not_vorbis", OggVorbis(2, 48000, 100, "opusxx"), "not Vorbis"},
                      InvalidCase{"ogg_without_samples", OggVorbis(1, 22050, 0), "no samples"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace engine

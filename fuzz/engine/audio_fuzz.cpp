// Fuzzes the audio header reader: any bytes either fail with AudioClipError or give a clip whose
// header values are sane.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto clip = engine::AudioClip::FromBytes("fuzz", std::span<const uint8_t>(data, size));
    if (!clip || !(clip->length() >= 0)) std::abort();
  } catch (const engine::AudioClipError&) {
  }
  return 0;
}

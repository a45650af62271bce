// Fuzzes the image decoding: any bytes either give no texture (one error line) or a texture whose
// pixels match its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto texture = engine::ImageDecoder::Decode("fuzz", std::vector<uint8_t>(data, data + size));
  if (texture && texture->pixels().size() != static_cast<size_t>(texture->width()) * texture->height() * 4)
    std::abort();
  return 0;
}

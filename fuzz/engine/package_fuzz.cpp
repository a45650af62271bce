// Fuzzes the package manifest and the bundle entry table: any bytes either fail with their error
// or give entries that lie inside the bytes they were read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/AssetManifest.h"
#include "engine/assets/BundleFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    engine::AssetManifest::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::ManifestError&) {
  }
  std::string error;
  if (auto entries = engine::ReadBundleEntries(std::span<const uint8_t>(data, size), error)) {
    for (const auto& e : *entries) {
      if (e.offset > size || e.size > size - e.offset) std::abort();
    }
  }
  return 0;
}

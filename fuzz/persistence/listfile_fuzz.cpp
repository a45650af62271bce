// Fuzzes the list-file reader: any bytes either fail with NrbfError or give records that write
// and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/ListFile.h"

namespace {

template <typename T>
void Check(std::string_view bytes) {
  persistence::ListFileContent<T> content;
  try {
    content = persistence::DecodeListFile<T>(bytes);
  } catch (const persistence::nrbf::NrbfError&) {
    return;
  }
  const std::string again = persistence::EncodeListFile(content.items);
  if (persistence::EncodeListFile(persistence::DecodeListFile<T>(again).items) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check<persistence::OreInfo>(bytes);
  Check<persistence::OreItemInfo>(bytes);
  Check<persistence::TriggerOre>(bytes);
  return 0;
}

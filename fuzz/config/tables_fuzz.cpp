// Fuzzes the table decoding: any text either fails with JsonError or gives rows, for every row type.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/ConfigItems.h"
#include "config/TableDecode.h"

namespace {

template <typename Row>
void Decode(std::string_view text) {
  try {
    config::DecodeTable<Row>(text);
  } catch (const framework::JsonError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Decode<config::AssistantUpgradeConfigItem>(text);
  Decode<config::BuildingConfigItem>(text);
  Decode<config::GuideConfigItem>(text);
  Decode<config::MainTaskConfigItem>(text);
  Decode<config::ParameterConfigItem>(text);
  Decode<config::ItemConfigItem>(text);
  Decode<config::OreConfigItem>(text);
  return 0;
}

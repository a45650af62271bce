// Fuzzes the host's parameter text: any text either fails with JsonError (not an object) or gives
// a device record that writes and reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/json/Json.h"
#include "platform/DeviceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DeviceInfo info;
  try {
    info = framework::Json::Read<platform::DeviceInfo>(text);
  } catch (const framework::JsonError&) {
    return 0;
  }
  const auto again = framework::Json::Read<platform::DeviceInfo>(framework::Json::Write(info));
  if (framework::Json::Write(again) != framework::Json::Write(info)) std::abort();
  return 0;
}

// Fuzzes what the host and the backend send: a native message (and the advertisement result it
// may carry) and an HTTP error reply body. Any text either fails with JsonError or is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/json/Json.h"
#include "platform/AdInfo.h"
#include "platform/NativeMessage.h"
#include "platform/network/ResponseBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::ErrorBodyMessage(text);
  try {
    if (auto message = platform::NativeMessage::Read(text)) framework::Json::Read<platform::AdInfo>(message->data);
  } catch (const framework::JsonError&) {
  }
  return 0;
}

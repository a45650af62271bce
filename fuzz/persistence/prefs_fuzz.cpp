// Fuzzes the preference decoders: the container file, Base64 and the entry text (decryption and
// the typed reads). Nothing may crash; what decodes must encode back to the same thing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "BuildSettings.h"
#include "engine/prefs/PreferencesFile.h"
#include "persistence/SaveRecords.h"
#include "persistence/ValueText.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (auto entries = engine::PreferencesFile::Decode(bytes)) {
    if (engine::PreferencesFile::Decode(engine::PreferencesFile::Encode(*entries)) != entries) std::abort();
  }
  // Strict Base64 has one text per byte sequence.
  if (auto decoded = persistence::crypto::Base64::Decode(bytes)) {
    if (persistence::crypto::Base64::Encode(*decoded) != bytes) std::abort();
  }

  // The input as an entry text, and as the text an entry decrypts to.
  std::string text =
      persistence::crypto::AESUtils::AESDecryptToStr(bytes, orefield::build::kSaveKey, orefield::build::kSaveIV);
  for (std::string_view value : {std::string_view(text), bytes}) {
    (void)persistence::ParseValueText<int32_t>(value);
    (void)persistence::ParseValueText<int64_t>(value);
    (void)persistence::ParseValueText<bool>(value);
    (void)persistence::ParseValueText<double>(value);
    (void)persistence::ParseValueText<std::vector<int32_t>>(value);
    (void)persistence::ParseValueText<persistence::RobotProperty>(value);
    (void)persistence::ParseValueText<persistence::PlayerCarStateProperty>(value);
    if (auto buildings = persistence::ParseValueText<std::vector<persistence::BuildingState>>(value)) {
      if (persistence::ParseValueText<std::vector<persistence::BuildingState>>(persistence::ToValueText(*buildings)) !=
          buildings)
        std::abort();
    }
  }
  return 0;
}

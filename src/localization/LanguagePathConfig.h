#pragma once

#include <string>
#include <vector>

namespace localization {

/// Where the text tables come from and which languages exist.
struct LanguagePathConfig {
  /// The supported language codes, in this order.
  std::vector<std::string> Supports = {"en", "hi", "id", "pt", "th", "vi", "es", "ms", "ko", "ja", "fr", "de"};
  /// The code chosen when neither a saved choice nor a supported device language exists.
  std::string Default = "en";
  /// The bootstrap table in the engine's Resources folder.
  std::string ResourePath = "Config/LanguageConfig";
  /// "Resources" reads the full table from the Resources folder too; any other name reads it from
  /// the default asset package (the start-up sets "GameRes" and makes that package the default).
  std::string Package = "Resources";
  /// The full table's location.
  std::string PackagePath = "Config_LanguageConfig";
};

}  // namespace localization

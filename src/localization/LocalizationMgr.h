#pragma once

#include <string>
#include <string_view>

#include "engine/async/Task.h"
#include "framework/core/Singleton.h"
#include "localization/LanguagePathConfig.h"

namespace localization {

/// The choice of the language: the saved choice, else the device language when supported, else
/// the default; and the switch to another language. Main thread only.
class LocalizationMgr : public framework::Singleton<LocalizationMgr> {
 public:
  /// The saved text entry that holds the chosen code.
  static constexpr std::string_view LANGUAGE_SAVE_KEY = "language";

  /// The chosen code.
  std::string lan;
  /// The configuration given to Init.
  LanguagePathConfig Config;

  /// Choose the language and load the bootstrap table. The device code "in" counts as "id". A
  /// saved non-empty "language" is the choice as it is (also an unsupported one); otherwise the
  /// device code when Supports has it, else Default, and that choice is saved at once. Then
  /// Localization::Init(lan, configItem); its LanguageTableError reaches the caller.
  void Init(std::string_view systemLan, const LanguagePathConfig& configItem);
  /// A language for this run (the desktop's --language): Init chooses it over the saved and the
  /// device language when Supports has it, and saves nothing. Empty: none.
  void SetRunLanguage(std::string_view code) { runLan = std::string(code); }
  /// The full table: Localization::Supplement(Config).
  engine::Task<> Supplement();
  /// Switch to a code of Config.Supports: it becomes the choice and the current language (which
  /// rewrites the bound labels), is saved, and "MessageName.LanguageChange" is sent with no payload.
  /// Any other code changes nothing.
  void ChangeLan(std::string_view newLan);

  const std::string& Lan() const { return lan; }

 private:
  friend class framework::Singleton<LocalizationMgr>;
  LocalizationMgr() = default;
  std::string runLan;
};

}  // namespace localization

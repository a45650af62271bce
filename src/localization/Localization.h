#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/async/Task.h"
#include "localization/LanguageConfigItem.h"
#include "localization/LanguagePathConfig.h"
#include "localization/OnLocalizeNotification.h"

namespace localization {

/// A text table that cannot be read: not a JSON array of rows, a row that does not fit
/// LanguageConfigItem, a row without LanguageKey, or an asset that exists but cannot be loaded.
/// The message names the table and the row.
class LanguageTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The text table of the game and the current language (static; process-wide).
///
/// Every text the player reads is looked up by key: Get answers the key's cell in the column of
/// the current language. The table is filled in two stages: Init adds the small bootstrap table
/// from the Resources folder (first row of a key wins), Supplement the full table from the asset
/// package (last row of a key wins, replacing bootstrap rows). Rows are never removed.
/// Main thread only.
class Localization {
 public:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  using LanguageDictionary = std::unordered_map<std::string, LanguageConfigItem, KeyHash, std::equal_to<>>;

  Localization() = delete;

  /// Bootstrap load and first selection: the known codes become conf.Supports, the table at
  /// conf.ResourePath (Resources folder, read at once) adds its rows when it exists, then
  /// Language is set to `lan` and localizationHasBeenSet becomes true. Throws LanguageTableError
  /// for a table that cannot be read (rows before the bad one stay).
  static void Init(std::string_view lan, const LanguagePathConfig& conf);
  /// The full table at conf.PackagePath: from the Resources folder at once when conf.Package is
  /// "Resources", otherwise from the default asset package (the task then completes on a later
  /// frame). Its rows replace rows of the same key. A missing asset changes nothing; the language
  /// does not change and no notification is raised. Fails with LanguageTableError.
  static engine::Task<> Supplement(LanguagePathConfig conf);

  /// The current language code; none before the first write.
  static const std::optional<std::string>& Language();
  /// Nothing when `value` is the current code. Otherwise it becomes current (also when it is not
  /// supported); then, when it is not empty and the table has rows, SelectLanguage(value).
  static void SetLanguage(std::string_view value);
  /// False for an empty code or an empty table; else SelectLanguage(language).
  static bool LoadAndSelect(std::string_view language);
  /// False when the known codes are empty or lack `language`; otherwise makes it current, raises
  /// onLocalize and returns true.
  static bool SelectLanguage(std::string_view language);
  /// True when the known codes contain `languageName`.
  static bool HasLanguage(std::string_view languageName);

  /// The key's text in the current language: "" for an empty key or a key without a row, else
  /// the row's cell as stored, also when it is empty (no fallback to English).
  static std::string Get(std::string_view key);
  /// The same as Get.
  static std::string Localize(std::string_view key) { return Get(key); }
  /// Get(key) used as a composite format with `parameters` (CompositeFormat.h), always formatted.
  static std::string Format(std::string_view key, std::span<const std::string_view> parameters);
  /// True when the table holds a row for the key.
  static bool Exists(std::string_view key);

  static const LanguageDictionary& LanguageDic();
  /// The known codes: "zh", "en", "in", "id", "pt" until Init, then the configuration's Supports.
  static const std::vector<std::string>& KnownLanguages();
  /// False until Init has run to its end.
  static bool localizationHasBeenSet();
  /// Raised when a supported language has been selected.
  static OnLocalizeNotification& onLocalize();

  /// Back to the state of a new process: empty table, initial known codes, no language, no
  /// subscribers (tests).
  static void Reset();
};

}  // namespace localization

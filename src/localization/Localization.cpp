/*
 * Keeps the text table, the known codes and the current language in one process-wide State. Init
 * comes first: it sets the codes, loads the bootstrap rows and chooses a language; Supplement
 * later lays the full table over them. Both store rows through AddRows and differ in which row of
 * a repeated key wins. Get then joins the two halves, finding the row by key and the cell by the
 * current language.
 */
#include "localization/Localization.h"

#include <algorithm>

#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "engine/render/Font.h"
#include "framework/json/Json.h"
#include "localization/CompositeFormat.h"

namespace localization {
namespace {

// The codes listed here serve until Init replaces them; Reset repeats the same list and has to
// match it.
struct State {
  Localization::LanguageDictionary languageDic;
  std::vector<std::string> mLanguages = {"zh", "en", "in", "id", "pt"};
  std::optional<std::string> mLanguage;
  bool localizationHasBeenSet = false;
  OnLocalizeNotification onLocalize;
};

// Built on the first call, so other static initialisers can use it in any order.
State& state() {
  static State* const kState = new State();  // lives for the process, like the table it holds
  return *kState;
}

enum class Duplicates { KeepFirst, KeepLast };

// Store the rows of a table text one by one, so rows before a bad one stay stored.
void AddRows(std::string_view text, std::string_view source, Duplicates duplicates) {
  framework::JsonValue rows;
  try {
    rows = framework::Json::Parse(text);
  } catch (const framework::JsonError& e) {
    throw LanguageTableError(std::string(source) + ": " + e.what());
  }
  if (!rows.is_array()) throw LanguageTableError(std::string(source) + ": the table is not a JSON array of rows");
  auto& dic = state().languageDic;
  for (size_t i = 0; i < rows.size(); ++i) {
    LanguageConfigItem row = LanguageConfigItem::ReadRow(rows[i], source, i);
    if (row.LanguageKey.empty()) {
      throw LanguageTableError(std::string(source) + ": row " + std::to_string(i) +
                               (rows[i].is_object() ? " has no LanguageKey" : " is not an object with a LanguageKey"));
    }
    if (duplicates == Duplicates::KeepFirst) {
      // try_emplace changes nothing when the key is present, so the earlier row stays.
      dic.try_emplace(row.LanguageKey, std::move(row));
    } else {
      // The key needs its own copy because the row is moved into the table and keeps its
      // LanguageKey there.
      std::string key = row.LanguageKey;
      dic.insert_or_assign(std::move(key), std::move(row));
    }
  }
}

bool Contains(const std::vector<std::string>& list, std::string_view code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

void Localization::Init(std::string_view lan, const LanguagePathConfig& conf) {
  State& s = state();
  // The codes are replaced before the load: SetLanguage below checks against them, and they stay
  // replaced if the load throws.
  s.mLanguages = conf.Supports;
  engine::AssetHandle handle = engine::Resources::Load(conf.ResourePath, engine::AssetKind::Text);
  if (handle.isFailed())
    throw LanguageTableError(conf.ResourePath + ": the bootstrap table cannot be read: " + handle.error());
  if (const auto* text = handle.As<engine::TextAsset>()) AddRows(text->text(), conf.ResourePath, Duplicates::KeepFirst);
  // Has to follow AddRows: with an empty table SetLanguage only stores the code, without setting
  // the font or raising onLocalize.
  SetLanguage(lan);
  s.localizationHasBeenSet = true;
}

// `conf` is taken by value because the coroutine can still read it after the wait, when a caller's
// temporary would be gone.
engine::Task<> Localization::Supplement(LanguagePathConfig conf) {
  engine::AssetHandle handle;
  if (conf.Package == "Resources") {
    handle = engine::Resources::Load(conf.PackagePath, engine::AssetKind::Text);
  } else {
    // The package name only chooses the source: the start-up has made its package the default.
    handle = co_await engine::AssetManager::LoadAssetAsync(conf.PackagePath);
  }
  // Nothing there is an ordinary answer; something there that cannot be read is not.
  if (handle.isFailed())
    throw LanguageTableError(conf.PackagePath + ": the text table cannot be read: " + handle.error());
  if (const auto* text = handle.As<engine::TextAsset>()) AddRows(text->text(), conf.PackagePath, Duplicates::KeepLast);
}

const std::optional<std::string>& Localization::Language() { return state().mLanguage; }

void Localization::SetLanguage(std::string_view value) {
  State& s = state();
  // Writing the current code again raises nothing, even if the first write came before the table
  // had rows. LoadAndSelect has no such test and repeats the selection.
  if (s.mLanguage && *s.mLanguage == value) return;
  // Stored before the support check, so an unknown code stays current: after "xx", SelectLanguage
  // returns false, Language() answers "xx" and Get reads English.
  s.mLanguage = std::string(value);
  if (!value.empty() && !s.languageDic.empty()) SelectLanguage(value);
}

bool Localization::LoadAndSelect(std::string_view language) {
  if (language.empty() || state().languageDic.empty()) return false;
  return SelectLanguage(language);
}

bool Localization::SelectLanguage(std::string_view language) {
  State& s = state();
  if (s.mLanguages.empty() || !Contains(s.mLanguages, language)) return false;
  s.mLanguage = std::string(language);
  // Han characters take the forms of the language; line breaking follows its rules.
  engine::Font::SetUILanguage(language);
  // Raised last, so a handler that calls Get already reads the new column.
  s.onLocalize.Raise();
  return true;
}

bool Localization::HasLanguage(std::string_view languageName) { return Contains(state().mLanguages, languageName); }

std::string Localization::Get(std::string_view key) {
  if (key.empty()) return {};
  const State& s = state();
  // The hash and the comparison are transparent, so the lookup builds no std::string.
  auto it = s.languageDic.find(key);
  if (it == s.languageDic.end()) return {};
  // Before any language is set the code is empty, which reads English. The cell is returned as a
  // copy, so a later Supplement cannot change it.
  return it->second.TextFor(s.mLanguage ? std::string_view(*s.mLanguage) : std::string_view());
}

// A key without a row gives an empty format text and so an empty result, however many values are
// passed. A malformed placeholder in a stored text throws FormatError.
std::string Localization::Format(std::string_view key, std::span<const std::string_view> parameters) {
  return CompositeFormat(Get(key), parameters);
}

bool Localization::Exists(std::string_view key) { return state().languageDic.contains(key); }

const Localization::LanguageDictionary& Localization::LanguageDic() { return state().languageDic; }

const std::vector<std::string>& Localization::KnownLanguages() { return state().mLanguages; }

bool Localization::localizationHasBeenSet() { return state().localizationHasBeenSet; }

OnLocalizeNotification& Localization::onLocalize() { return state().onLocalize; }

// Members are cleared in place, so references from LanguageDic, KnownLanguages or onLocalize stay
// valid.
void Localization::Reset() {
  State& s = state();
  s.languageDic.clear();
  s.mLanguages = {"zh", "en", "in", "id", "pt"};
  s.mLanguage.reset();
  s.localizationHasBeenSet = false;
  s.onLocalize.Clear();
}

}  // namespace localization

#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace localization {

class UILocalize;

/// Texts by key with values filled in, and labels set from keys (static).
///
/// To format, here, means: when the text is not empty and contains "{", composite formatting with
/// the given values (CompositeFormat.h), otherwise the text unchanged, so a translation without
/// placeholders shows whatever values the caller passes. A text whose placeholders do not fit the
/// values throws FormatError to the caller; the label-setting operations then leave the label's
/// text as it was. A key without a row gives "" and is never formatted. Values are texts: callers
/// write numbers (money and durations through StringUtil and TimeUtil) before passing them.
/// Main thread only.
class LocalizationUtil {
 public:
  LocalizationUtil() = delete;

  /// Localization::Get(key).
  static std::string GetLocalValue(std::string_view key);
  /// Localization::Get(key) formatted with one value.
  static std::string GetLocalValue(std::string_view key, std::string_view value1);
  /// Localization::Get(key) formatted with two values.
  static std::string GetLocalValue(std::string_view key, std::string_view value1, std::string_view value2);
  /// GetValue of the label's object formatted with one value; none without a UILocalize there.
  static std::optional<std::string> GetLocalValue(const engine::Text& uILabel, std::string_view value1);
  /// Localization::Get of the key of the object's UILocalize; none when it has no UILocalize.
  static std::optional<std::string> GetValue(const engine::GameObject& objt);
  /// Localization::Get(key), or the key itself when that text is empty.
  static std::string GetFillValue(std::string_view key);

  /// The label's text becomes GetLocalValue(key).
  static void SetLocalize(engine::Text& _text, std::string_view key);
  /// When the object carrying `localize` has a UI label, its text becomes GetLocalValue(key); the
  /// component's own key stays, so the next language selection writes that key's text again.
  static void SetLocalize(UILocalize& localize, std::string_view key);
  /// The label's text becomes `value`.
  static void SetLabelValue(engine::Text& label, std::string_view value);
  /// The label's text becomes Localization::Get(key) formatted with three values.
  static void SetLabel(std::string_view key, engine::Text& uILabel, std::string_view value1, std::string_view value2,
                       std::string_view value3);
  /// The label's text becomes GetValue of its object formatted with four values ("" when the
  /// object has no UILocalize).
  static void SetLabel(engine::Text& uILabel, std::string_view value1, std::string_view value2, std::string_view value3,
                       std::string_view value4);

  /// Format `text` with the values (the rule above).
  static std::string FormatText(std::string_view text, std::initializer_list<std::string_view> values);
};

}  // namespace localization

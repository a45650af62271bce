/*
 * Turns localization keys into finished text and writes it into labels. The key comes either from
 * the caller or from the UILocalize on the label's object, which GetValue reads; Localization::Get
 * supplies the text, and the overloads that take values pass it through FormatText. No state is
 * kept here, so the values are not remembered for a later language change.
 */
#include "localization/LocalizationUtil.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "localization/CompositeFormat.h"
#include "localization/Localization.h"
#include "localization/UILocalize.h"

namespace localization {

std::string LocalizationUtil::FormatText(std::string_view text, std::initializer_list<std::string_view> values) {
  // Only "{" is looked for: "Play" with the value "5" comes back as "Play", and a text holding
  // just "}" never reaches CompositeFormat.
  if (text.empty() || text.find('{') == std::string_view::npos) return std::string(text);
  return CompositeFormat(text, values);
}

std::string LocalizationUtil::GetLocalValue(std::string_view key) { return Localization::Get(key); }

std::string LocalizationUtil::GetLocalValue(std::string_view key, std::string_view value1) {
  return FormatText(Localization::Get(key), {value1});
}

std::string LocalizationUtil::GetLocalValue(std::string_view key, std::string_view value1, std::string_view value2) {
  return FormatText(Localization::Get(key), {value1, value2});
}

std::optional<std::string> LocalizationUtil::GetLocalValue(const engine::Text& uILabel, std::string_view value1) {
  std::optional<std::string> text = GetValue(*uILabel.gameObject());
  if (!text) return std::nullopt;
  return FormatText(*text, {value1});
}

std::optional<std::string> LocalizationUtil::GetValue(const engine::GameObject& objt) {
  const auto* localize = objt.GetComponent<UILocalize>();
  if (!localize) return std::nullopt;
  // A key without a row still gives an engaged optional holding an empty text, so nullopt tells
  // the caller just that the component is absent.
  return Localization::Get(localize->key);
}

std::string LocalizationUtil::GetFillValue(std::string_view key) {
  std::string text = Localization::Get(key);
  return text.empty() ? std::string(key) : text;
}

void LocalizationUtil::SetLocalize(engine::Text& _text, std::string_view key) { _text.SetText(GetLocalValue(key)); }

void LocalizationUtil::SetLocalize(UILocalize& localize, std::string_view key) {
  // Only engine::Text is looked up, so a world-space label bound to UILocalize is not written from
  // here.
  if (auto* label = localize.GetComponent<engine::Text>()) label->SetText(GetLocalValue(key));
}

void LocalizationUtil::SetLabelValue(engine::Text& label, std::string_view value) { label.SetText(std::string(value)); }

void LocalizationUtil::SetLabel(std::string_view key, engine::Text& uILabel, std::string_view value1,
                                std::string_view value2, std::string_view value3) {
  uILabel.SetText(FormatText(Localization::Get(key), {value1, value2, value3}));
}

void LocalizationUtil::SetLabel(engine::Text& uILabel, std::string_view value1, std::string_view value2,
                                std::string_view value3, std::string_view value4) {
  std::optional<std::string> text = GetValue(*uILabel.gameObject());
  // A UILocalize on the object writes its key's text unformatted at the next language selection,
  // so callers must then set the values again.
  uILabel.SetText(text ? FormatText(*text, {value1, value2, value3, value4}) : std::string());
}

}  // namespace localization

/*
 * Builds a text row from its JSON object and picks one of its cells by language code. ReadRow goes
 * through the JsonFields list and CellText turns each cell it finds into text, while TextFor
 * searches kColumns. A new language needs an entry in both lists: without the first its cells stay
 * empty, without the second its code reads English.
 */
#include "localization/LanguageConfigItem.h"

#include <array>
#include <tuple>

#include "engine/core/Log.h"

namespace localization {
namespace {

struct CodeColumn {
  std::string_view code;
  std::string LanguageConfigItem::*member;
};

// Chinese has no code: "zh" reads English like any other code without a column.
constexpr std::array<CodeColumn, 12> kColumns = {{
    {"en", &LanguageConfigItem::English},
    {"hi", &LanguageConfigItem::Hindi},
    {"id", &LanguageConfigItem::Indonesian},
    {"pt", &LanguageConfigItem::Portuguese},
    {"th", &LanguageConfigItem::Thai},
    {"vi", &LanguageConfigItem::Vietnamese},
    {"es", &LanguageConfigItem::Spanish},
    {"ms", &LanguageConfigItem::Malay},
    {"ko", &LanguageConfigItem::Korean},
    {"ja", &LanguageConfigItem::Japanese},
    {"fr", &LanguageConfigItem::French},
    {"de", &LanguageConfigItem::German},
}};

std::string CellText(const framework::JsonValue& cell, std::string_view source, size_t row, std::string_view column) {
  if (cell.is_string()) return cell.get<std::string>();
  if (cell.is_null()) return {};
  if (cell.is_number() || cell.is_boolean()) {
    std::string text = cell.is_boolean() ? (cell.get<bool>() ? "true" : "false") : cell.dump();
    engine::Log::Warning("{}: row {} \"{}\": the {} {} is read as text", source, row, column, cell.type_name(), text);
    return text;
  }
  engine::Log::Warning("{}: row {} \"{}\": an {} is read as an empty text", source, row, column, cell.type_name());
  return {};
}

}  // namespace

LanguageConfigItem LanguageConfigItem::ReadRow(const framework::JsonValue& value, std::string_view source, size_t row) {
  LanguageConfigItem item;
  if (!value.is_object()) return item;
  // The comma fold runs the inner lambda once per field, in list order. A column the object lacks
  // is skipped and keeps its empty string.
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              auto it = value.find(field.name);
              if (it != value.end()) item.*(field.member) = CellText(*it, source, row, field.name);
            }(),
            ...);
      },
      JsonFields());
  return item;
}

// The reference points into this item, so text that must outlast the row or its replacement has to
// be copied, as Localization::Get does.
const std::string& LanguageConfigItem::TextFor(std::string_view code) const {
  for (const CodeColumn& c : kColumns) {
    if (c.code == code) return this->*c.member;
  }
  return English;
}

}  // namespace localization

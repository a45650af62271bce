#include "localization/LanguageConfigItem.h"

#include <array>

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

}  // namespace

const std::string& LanguageConfigItem::TextFor(std::string_view code) const {
  for (const CodeColumn& c : kColumns) {
    if (c.code == code) return this->*c.member;
  }
  return English;
}

}  // namespace localization

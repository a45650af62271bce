#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "framework/json/Json.h"

namespace localization {

/// One row of the text table: a key and its text in every language. A column missing from a row's
/// JSON object reads as empty.
struct LanguageConfigItem {
  std::string LanguageKey;
  std::string Chinese;  // loaded with the rows, never read
  std::string English;
  std::string Hindi;
  std::string Indonesian;
  std::string Portuguese;
  std::string Spanish;
  std::string French;
  std::string German;
  std::string Japanese;
  std::string Korean;
  std::string Malay;
  std::string Thai;
  std::string Vietnamese;

  /// The cell a language code reads, compared exactly: "en" English, "hi" Hindi, "id" Indonesian,
  /// "pt" Portuguese, "th" Thai, "vi" Vietnamese, "es" Spanish, "ms" Malay, "ko" Korean,
  /// "ja" Japanese, "fr" French, "de" German; any other code (also "zh", "in", "EN", "en-US" or
  /// none) reads English. An empty cell is returned as it is.
  const std::string& TextFor(std::string_view code) const;

  /// Row `row` of the table `source` as the game reads it. A null or missing cell reads as empty
  /// (and falls back as an empty text does); a number or a boolean reads as its text with one
  /// warning; an array or an object as empty with one warning; a value that is not an object
  /// gives a row without a key (which the caller refuses). One odd cell never stops the start-up.
  static LanguageConfigItem ReadRow(const framework::JsonValue& value, std::string_view source, size_t row);

  static constexpr auto JsonFields() {
    using T = LanguageConfigItem;
    return std::tuple{framework::JsonField("LanguageKey", &T::LanguageKey),
                      framework::JsonField("Chinese", &T::Chinese),
                      framework::JsonField("English", &T::English),
                      framework::JsonField("Hindi", &T::Hindi),
                      framework::JsonField("Indonesian", &T::Indonesian),
                      framework::JsonField("Portuguese", &T::Portuguese),
                      framework::JsonField("Spanish", &T::Spanish),
                      framework::JsonField("French", &T::French),
                      framework::JsonField("German", &T::German),
                      framework::JsonField("Japanese", &T::Japanese),
                      framework::JsonField("Korean", &T::Korean),
                      framework::JsonField("Malay", &T::Malay),
                      framework::JsonField("Thai", &T::Thai),
                      framework::JsonField("Vietnamese", &T::Vietnamese)};
  }
};

}  // namespace localization

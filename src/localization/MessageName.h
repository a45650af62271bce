#pragma once

#include <string_view>

namespace localization {

/// Message names sent by localization on the message bus (framework::MessageManager).
struct MessageName {
  /// No payload; sent by LocalizationMgr::ChangeLan after the language has changed and been saved.
  static constexpr std::string_view LanguageChange = "MessageName.LanguageChange";
};

}  // namespace localization

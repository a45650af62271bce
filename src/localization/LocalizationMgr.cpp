/*
 * Settles which language a run uses and applies later switches. Init stores the configuration,
 * picks one code and has Localization load its table, so it must run before Supplement and
 * ChangeLan, which both read the stored Config. Init and ChangeLan each keep the code in lan and
 * pass it on to Localization.
 */
#include "localization/LocalizationMgr.h"

#include <algorithm>

#include "framework/message/MessageManager.h"
#include "localization/Localization.h"
#include "localization/MessageName.h"
#include "persistence/CustomPrefesUtil.h"

namespace localization {
namespace {

bool Supports(const LanguagePathConfig& config, std::string_view code) {
  return std::find(config.Supports.begin(), config.Supports.end(), code) != config.Supports.end();
}

}  // namespace

void LocalizationMgr::Init(std::string_view systemLan, const LanguagePathConfig& configItem) {
  Config = configItem;
  // Some devices still report the old code of Indonesian.
  std::string device = systemLan == "in" ? std::string("id") : std::string(systemLan);
  // A supported runLan makes chosen non-empty, so the block below is skipped and the stored choice
  // survives for the next run.
  std::string chosen = Supports(Config, runLan) ? runLan
                                                : persistence::CustomPrefesUtil::GetCommonData<std::string>(
                                                      LANGUAGE_SAVE_KEY, std::string());
  if (chosen.empty()) {
    chosen = Supports(Config, device) ? device : Config.Default;
    persistence::CustomPrefesUtil::SaveCommonData(LANGUAGE_SAVE_KEY, chosen);
  }
  lan = std::move(chosen);
  Localization::Init(lan, Config);
}

engine::Task<> LocalizationMgr::Supplement() { return Localization::Supplement(Config); }

void LocalizationMgr::ChangeLan(std::string_view newLan) {
  if (!Supports(Config, newLan)) return;
  lan = std::string(newLan);
  Localization::SetLanguage(lan);
  persistence::CustomPrefesUtil::SaveCommonData(LANGUAGE_SAVE_KEY, lan);
  // Sent last, so receivers already find the new code in lan.
  framework::MessageManager::Instance().SendMessage(MessageName::LanguageChange, {});
}

}  // namespace localization

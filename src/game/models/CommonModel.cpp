/*
 * Ties advertisement buttons to their analytics events and to the platform's ad player, and checks
 * whether the backend answers. Showing a button stores a new id under its placement in logAdIdMap;
 * a later click or rewarded play looks that id up, so the events of one showing can be joined.
 * PlayAd sends level, session, placement and id to the platform as JSON and hands the result to
 * the caller's callback. CheckForceNet is a separate path: it awaits Ping, calls itself again
 * after a failure and ends by closing or opening the error popup.
 */
#include "game/models/CommonModel.h"

#include <array>
#include <memory>
#include <optional>

#include "engine/core/IdStream.h"
#include "engine/core/Log.h"
#include "framework/json/JsonWriter.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameConst.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "localization/Localization.h"
#include "platform/AdFormat.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"
#include "platform/network/NetworkConfigLoader.h"
#include "platform/network/NetworkManager.h"

namespace game {
namespace {

constexpr std::string_view kNetErrView = "NetErrView";

// Values are 1-based positions in the list: 1 gives the first name, while 0, negatives and
// anything past the end give "empty". The range check has to come before the pointer arithmetic,
// which would otherwise read outside the list.
std::string PickName(int32_t value, std::initializer_list<const char*> names) {
  if (value < 1 || value > static_cast<int32_t>(names.size())) return "empty";
  return *(names.begin() + (value - 1));
}

}  // namespace

std::string CommonModel::GetPlacementNameFromUnlockAsstId(int32_t id) { return "hire_assistant_" + std::to_string(id); }

// The list order is the numbering of PropType, so a name inserted in the middle shifts all later
// ones. 3 gives "booster_sc_drill", 11 gives "booster_stand_growth" and 12 gives "empty".
std::string CommonModel::GetPlacementNameFromPropType(int32_t propType) {
  return PickName(propType, {"booster_sc_growth", "booster_sc_vehiclespeed", "booster_sc_drill", "booster_sc_vacuum",
                             "booster_sc_crystaldrill", "booster_sc_speed", "booster_sc_capacity", "booster_sc_money",
                             "booster_sc_energy", "booster_sc_superworker", "booster_stand_growth"});
}

std::string CommonModel::VehiclePlace(int32_t v) {
  return PickName(v,
                  {"upgrade_vehiclespeed", "upgrade_drill", "upgrade_vacuum", "upgrade_area", "upgrade_crystaldrill"});
}
std::string CommonModel::PlayerPlace(int32_t v) {
  return PickName(v, {"upgrade_player_speed", "upgrade_player_capacity"});
}
std::string CommonModel::ConverterPlace(int32_t v) {
  return PickName(v, {"upgrade_convert_cd", "upgrade_convert_capacity"});
}
// Value 2 with id 3 gives "upgrade_assistant_capacity_3". An unknown value returns plain "empty"
// without the id, the same text the other placement functions give.
std::string CommonModel::AssistantPlace(int32_t v, int32_t id) {
  std::string base = PickName(v, {"upgrade_assistant_speed_", "upgrade_assistant_capacity_"});
  return base == "empty" ? base : base + std::to_string(id);
}

std::string CommonModel::GenUUID() {
  // The id stream, not the gameplay stream: an id drawn never shifts a gameplay draw.
  const auto [hi, lo] = engine::IdStream::NextUuidBits();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  // Each half fills 16 digits from its highest four bits down: i = 0 shifts by 60 and i = 15 by 0.
  // Leading zeros are written too, so the length stays 32.
  for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = kHex[(hi >> (60 - 4 * i)) & 0xF];
  for (int i = 0; i < 16; ++i) out[static_cast<size_t>(16 + i)] = kHex[(lo >> (60 - 4 * i)) & 0xF];
  return out;
}

// A click or play whose button was never reported as shown still gets an id here, and storing it
// makes the following lookups for that placement return the same one.
std::string CommonModel::getAdShowId(const std::string& placementName) {
  auto it = logAdIdMap.find(placementName);
  if (it == logAdIdMap.end()) it = logAdIdMap.emplace(placementName, GenUUID()).first;
  return it->second;
}

void CommonModel::LogAdBtnShow(const std::string& placementName, int32_t op) {
  std::string id = GenUUID();
  // Replaces the id of the previous showing, so clicks from now on are counted towards this one.
  logAdIdMap[placementName] = id;
  const GameModel& game = Models().Game();
  platform::LogMgr::Instance().AddLog("game_ad_action",
                                      platform::StringDictionary{{"type", "ad_button_show"},
                                                                 {"placement_name", placementName},
                                                                 {"show_btn_id", id},
                                                                 {"op", std::to_string(op)},
                                                                 {"level_id", std::to_string(game.startLevel)},
                                                                 {"session_id", game.SessionId}});
}

void CommonModel::LogAdBtnClick(const std::string& placementName) {
  std::string id = getAdShowId(placementName);
  const GameModel& game = Models().Game();
  platform::LogMgr::Instance().AddLog("game_ad_action",
                                      platform::StringDictionary{{"type", "ad_button_click"},
                                                                 {"placement_name", placementName},
                                                                 {"show_btn_id", id},
                                                                 {"level_id", std::to_string(game.startLevel)},
                                                                 {"session_id", game.SessionId}});
}

void CommonModel::PlayAd(const std::string& adFormat, const std::string& placementName, platform::AdCallback act) {
  // The callback runs before PlayAd returns, with RewardUser for either format. No click event is
  // logged and no id is made on this path.
  if (removeAds) {
    if (act) act(platform::AdInfo{adFormat, placementName, platform::AdStatus::RewardUser});
    return;
  }
  std::string id = getAdShowId(placementName);
  // An interstitial play carries an id of its own and so is not joined to a button showing; the id
  // in logAdIdMap stays as it is for later clicks.
  if (adFormat == platform::AdFormat::INTERSTITIAL) id = GenUUID();  // not stored
  const GameModel& game = Models().Game();
  framework::JsonWriter ext;
  ext.BeginObject()
      .Key("level_id")
      .Int(game.startLevel)
      .Key("session_id")
      .String(game.SessionId)
      .Key("placement_name")
      .String(placementName)
      .Key("show_btn_id")
      .String(id)
      .EndObject();
  // Logged before the platform is asked, so the click counts whatever becomes of the play. The
  // event reads the same map entry as the JSON above, which gives both the same show_btn_id.
  if (adFormat == platform::AdFormat::REWARD) LogAdBtnClick(placementName);
  // The lambda takes ownership of the callback because the result may arrive after this function
  // has returned.
  platform::PlatformHelper::Platform().PlayAd(adFormat, placementName, ext.str(),
                                              [act = std::move(act)](platform::AdInfo info) {
                                                if (act) act(std::move(info));
                                              });
}

engine::Task<bool> CommonModel::Ping() {
  auto& config = platform::Network::NetworkConfigLoader::Instance();
  if (!config.HasServerDomain()) co_return true;  // no backend: online
  // Turns the two request callbacks into one awaitable result. Both hold the shared pointer, which
  // keeps the source alive until one has answered, and the task is taken before the request is
  // sent.
  auto source = std::make_shared<engine::TaskCompletionSource<bool>>("CheckForceNet ping");
  auto answered = source->task();
  platform::Network::Manager::NetworkManager::Instance().GetRequest(
      config.Ping(), nullptr, [source](const std::string&) { source->SetResult(true); },
      [source](const platform::Network::Manager::NetworkError&) { source->SetResult(false); });
  co_return co_await std::move(answered);
}

// `times` is the number of failures already counted. Started with 0, failures raise it to 1 and 2,
// each followed by another ping without a pause, and the third makes it 3 and reaches the popup.
engine::Task<> CommonModel::CheckForceNet(int32_t times) {
  if (GameConst::CheckForceNet == 0) co_return;
  // Stays empty when the ping ends in an exception. That counts as neither online nor offline:
  // there is no retry and the popup is left as it is.
  std::optional<bool> online;
  try {
    online = co_await Ping();
  } catch (const std::exception& e) {
    engine::Log::Warning("CheckForceNet: the check ended: {}", e.what());
  }
  if (!online) co_return;
  auto& ui = framework::UIManager::Instance();
  if (*online) {
    if (ui.IsShowing(kNetErrView)) ui.CloseView(kNetErrView);
    co_return;
  }
  times += 1;
  if (times < 3) {
    co_await CheckForceNet(times);
    co_return;
  }
  if (!ui.IsShowing(kNetErrView)) {
    try {
      co_await ui.LoadPopUp(std::string(kNetErrView));
    } catch (const std::exception& e) {
      engine::Log::Warning("CheckForceNet: the network error popup did not open: {}", e.what());
    }
  } else {
    ui.Tip(localization::Localization::Get("ToastNetworkRequestFailed"));
  }
}

}  // namespace game

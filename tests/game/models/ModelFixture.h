/*
 * Gives the model tests a complete but headless game environment and one ordered record of what
 * the models do. Messages, sounds and platform calls are all appended to a single shared timeline,
 * so a test can check the order across these channels and not just within one. Setup installs the
 * recorders, the screens and the configuration tables before it makes the models, and teardown
 * takes the models down first and then removes the rest. Much of this is static state shared by
 * the whole test process, so whatever setup installs has to be undone.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "engine/scene/Engine.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/ScreenProbes.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "platform/EditorPlatform.h"
#include "platform/PlatformHelper.h"
#include "support/ScratchSaveFolder.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"
#include "support/framework/ScreenHarness.h"

namespace game::test {

/// One line per thing the models did, in order: "msg NAME", "sound CLIP", "event CATEGORY JSON".
inline std::vector<std::string>& Timeline() {
  // A local static in an inline function is one object for the whole program, so the recorders and
  // the tests in different source files share the same list.
  static std::vector<std::string> t;
  return t;
}

/// The editor platform recording its analytics and advertisement requests into the timeline.
class TimelinePlatform : public platform::EditorPlatform {
 public:
  struct AdRequest {
    std::string format, placement, ext;
  };
  std::vector<AdRequest> ads;
  void SendOursEvent(std::string_view name, std::string_view json) override {
    Timeline().push_back("event " + std::string(name) + " " + std::string(json));
  }
  void PlayAd(std::string_view format, std::string_view placement, std::string_view ext,
              platform::AdCallback act) override {
    ads.push_back({std::string(format), std::string(placement), std::string(ext)});
    Timeline().push_back("platform PlayAd");
    // The callback runs inside PlayAd itself and reports a reward, so code under test sees its
    // advertisement watched to the end before the call returns.
    if (act) act(platform::AdInfo{std::string(format), std::string(placement), platform::AdStatus::RewardUser});
  }
};

/// Records message names into the timeline.
struct MessageRecorder {
  void On(const framework::MessageBody& body) {
    std::string line = "msg " + body.name;
    // Only a first parameter of exactly int32_t is appended, as in "msg Update_Money_Add 50". Any
    // other type, a 64-bit integer included, leaves just the name.
    if (!body.param.empty() && body.param[0].type() == typeid(int32_t))
      line += " " + std::to_string(body.Param<int32_t>());
    Timeline().push_back(line);
  }
};

// Setup and teardown both walk this list. A message missing from it never reaches the timeline,
// and adding one puts new lines into the expected order of tests that send it.
inline const char* const kRecordedMessages[] = {"Update_Money",     "Update_Money_Add",  "Update_Money_Cost",
                                                "start_num_change", "player_exp_change", "daily_quest_change",
                                                "task_update",      "upgrade_attr",      "player_color_change"};

/// The table text shipped in assets/Config.
inline std::string ShippedTable(const std::string& name) {
  return orefield::test::ReadFile(std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / "Config" / (name + ".json"));
}

// Fills the shared configuration manager from the shipped files, so tests that rely on table
// values change with the game data. The tables are marked as loaded after the last one has been
// decoded.
inline void LoadShippedTables() {
  using config::ConfigManager;
  auto& m = ConfigManager::Instance();
  m.AccountLevelConfig = ConfigManager::DecodeTable<config::AccountLevelConfigItem>(ShippedTable("AccountLevelConfig"));
  m.AccountUpgradeConfig =
      ConfigManager::DecodeTable<config::AccountUpgradeConfigItem>(ShippedTable("AccountUpgradeConfig"));
  m.PlayerUpgradeConfig =
      ConfigManager::DecodeTable<config::PlayerUpgradeConfigItem>(ShippedTable("PlayerUpgradeConfig"));
  m.VehicleUpgradeConfig =
      ConfigManager::DecodeTable<config::VehicleUpgradeConfigItem>(ShippedTable("VehicleUpgradeConfig"));
  m.ConverterUpgradeConfig =
      ConfigManager::DecodeTable<config::ConverterUpgradeConfigItem>(ShippedTable("ConverterUpgradeConfig"));
  m.AssistantUpgradeConfig =
      ConfigManager::DecodeTable<config::AssistantUpgradeConfigItem>(ShippedTable("AssistantUpgradeConfig"));
  m.MainTaskConfig = ConfigManager::DecodeTable<config::MainTaskConfigItem>(ShippedTable("MainTaskConfig"));
  // The table's file name differs from its field name here, with "Quests" in the plural.
  m.DailyQuestConfigItems = ConfigManager::DecodeTable<config::DailyQuestConfigItem>(ShippedTable("DailyQuestsConfig"));
  m.BuildingConfig = ConfigManager::DecodeTable<config::BuildingConfigItem>(ShippedTable("BuildingConfig"));
  // The worker reads its walking factor and the boosters' values when it starts.
  m.ParameterConfig = ConfigManager::DecodeTable<config::ParameterConfigItem>(ShippedTable("ParameterConfig"));
  m.ItemConfig = ConfigManager::DecodeTable<config::ItemConfigItem>(ShippedTable("ItemConfig"));
  m.SetTablesLoaded(true);
}

// Must empty every table that LoadShippedTables fills; one left out would leak into tests that ask
// for no tables.
inline void ClearTables() {
  auto& m = config::ConfigManager::Instance();
  m.AccountLevelConfig.clear();
  m.AccountUpgradeConfig.clear();
  m.PlayerUpgradeConfig.clear();
  m.VehicleUpgradeConfig.clear();
  m.ConverterUpgradeConfig.clear();
  m.AssistantUpgradeConfig.clear();
  m.MainTaskConfig.clear();
  m.DailyQuestConfigItems.clear();
  m.BuildingConfig.clear();
  m.ParameterConfig.clear();
  m.ItemConfig.clear();
  m.SetTablesLoaded(false);
}

/// A fresh save folder, a headless engine, the screen manager with fixture screens "LevelUpView"
/// and "NetErrView", a recording platform, the timeline, and (unless told otherwise) the shipped
/// tables loaded before the hub is made.
class ModelTest : public ::testing::Test {
 protected:
  // 2023-11-14 22:13:20 UTC: the screen harness's clock.
  static constexpr int64_t kStartMs = 1'700'000'000'000;

  void SetUp() override {
    framework::uitest::RegisterProbes();
    h.manager().Init({{"LevelUpView", framework::ViewConf(30, "Resources", "UI_LevelUpView")},
                      {"NetErrView", framework::ViewConf(15, "Resources", "UI_NetErrView")},
                      {"MsgTip", framework::ViewConf(2, "Resources", "Tip/MsgTip")}});
    h.AddResource("UI_LevelUpView", framework::uitest::ScreenJson("LevelUpView"));
    h.AddResource("UI_NetErrView", framework::uitest::ScreenJson("NetErrView"));
    // The toast uses its shipped template instead of a generated fixture, so its real child
    // objects, such as the Text label, can be looked up.
    h.AddResource("Tip/MsgTip",
                  orefield::test::ReadFile(orefield::test::SourcePath("assets/Resources/Tip/MsgTip.template.json")));
    auto p = std::make_unique<TimelinePlatform>();
    // Taken before the move, because the helper owns the platform afterwards.
    platform_ = p.get();
    platform::PlatformHelper::SetPlatform(std::move(p));
    SetModelSound([](const std::string& clip) { Timeline().push_back("sound " + clip); });
    // Registered before the models are made, so messages sent while they start are recorded as
    // well and have to be cleared below.
    for (const char* name : kRecordedMessages)
      framework::MessageManager::Instance().RegisterMessage(name, &recorder_, &MessageRecorder::On);
    ClearTables();
    if (loadTables_) LoadShippedTables();
    Timeline().clear();
    Models().Init();
    Timeline().clear();  // the first day's reset of the daily quests
  }

  void TearDown() override {
    // The models go first, while the message listeners, the sound hook, the platform and the
    // tables they use are still in place.
    Models().Reset();
    for (const char* name : kRecordedMessages)
      framework::MessageManager::Instance().RemoveMessageListener(name, &recorder_, &MessageRecorder::On);
    SetModelSound(nullptr);
    platform::PlatformHelper::SetPlatform(nullptr);
    ClearTables();
    Timeline().clear();
  }

  /// The hub again over the same save (a second launch).
  void Relaunch() {
    // The old models are gone after this, so references taken from the hub earlier must be fetched
    // again. Tables, screens, platform and timeline stay as they were.
    Models().Reset();
    Models().Init();
  }

  // Returns the lines recorded since the timeline was last cleared and empties it, so successive
  // calls give separate stretches.
  std::vector<std::string> Take() {
    auto t = Timeline();
    Timeline().clear();
    return t;
  }

  // Read during SetUp, so a derived fixture has to change it in its constructor or before calling
  // this SetUp.
  bool loadTables_ = true;
  // Members are destroyed in reverse order: the screen harness goes before the engine it was built
  // on, and the save folder outlives both.
  orefield::test::ScratchSaveFolder folder_{"models"};
  const std::filesystem::path& dir_ = folder_.path();
  orefield::test::TestEngine te;
  orefield::test::ScreenHarness h{te};
  // Not owned: it is null until SetUp and refers to the platform handed to the helper there.
  TimelinePlatform* platform_ = nullptr;
  MessageRecorder recorder_;
};

}  // namespace game::test

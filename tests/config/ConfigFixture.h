#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace config::test {

/// Small valid rows for every table, by asset location.
inline std::map<std::string, std::string> SampleTables() {
  return {
      {"Config_AssistantUpgradeConfig",
       R"([{"AssistantAttribute":1,"AssistantID":1,"Level":1,"UpgradeCosts":10,"Value":2.5}])"},
      {"Config_ConverterUpgradeConfig", R"([{"ConverterAttribute":1,"Level":1,"UpgradeCosts":5,"Value":2}])"},
      {"Config_GuideConfig", R"([{"GuideID":10002,"ConditionPara":"3","LanguageKey":"Guide_10002","Next":[10003]}])"},
      {"Config_MainTaskConfig", R"([{"TaskID":1001,"TaskType":1,"TaskPara":"x","IsDisplay":1,"Exp":5}])"},
      {"Config_OreBlockConfig", R"([{"ID":1,"SalesPrice":2}])"},
      {"Config_OreConfig", R"([{"ID":1,"HP":30,"Name":"Iron rock"}])"},
      {"Config_ParameterConfig", R"([{"ParameterType":1,"ParameterValue":[10,15.5]}])"},
      {"Config_PlayerUpgradeConfig", R"([{"Level":1,"PlayerAttribute":1,"UpgradeCosts":60,"Value":3}])"},
      {"Config_VehicleUpgradeConfig", R"([{"Level":1,"UpgradeCosts":0,"Value":4,"VehicleAttribute":1}])"},
      {"Config_AssistantUnlockConfig", R"([{"AssistantID":1,"UnlockCosts":0,"UnlockType":1}])"},
      {"Config_AccountLevelConfig", R"([{"AccountLevel":1,"TotalExp":60}])"},
      {"Config_AccountUpgradeConfig", R"([{"AccountAttribute":1,"IncreaseValue":0.5,"Level":1,"StarsCosts":1}])"},
      {"Config_BuildingConfig", R"([{"BuildingID":8002,"Costs":0,"TruckCapacity":[20,41]}])"},
      {"Config_DailyQuestsConfig",
       R"([{"QuestID":1,"Para":1,"QuestType":1,"RewardsMoney":100,"Text":"DailyQuest_Login"}])"},
      {"Config_ItemConfig", R"([{"ItemID":2,"DropType":1,"Weight":20,"BuffDuration":60,"Parameters":[0.5]}])"},
  };
}

/// The tables of every field of the manager, by position in Configs.
inline size_t RowCount(const ConfigManager& m, size_t position) {
  switch (position) {
    case 0: return m.AssistantUpgradeConfig.size();
    case 1: return m.ConverterUpgradeConfig.size();
    case 2: return m.GuideConfig.size();
    case 3: return m.MainTaskConfig.size();
    case 4: return m.OreBlockConfig.size();
    case 5: return m.OreConfig.size();
    case 6: return m.ParameterConfig.size();
    case 7: return m.PlayerUpgradeConfig.size();
    case 8: return m.VehicleUpgradeConfig.size();
    case 9: return m.AssistantUnlockConfig.size();
    case 10: return m.AccountLevelConfig.size();
    case 11: return m.AccountUpgradeConfig.size();
    case 12: return m.BuildingConfig.size();
    case 13: return m.DailyQuestConfigItems.size();
    case 14: return m.ItemConfig.size();
  }
  return 0;
}

/// Empties every table of the manager (it is a process-wide singleton).
inline void ClearTables(ConfigManager& m) {
  m.AssistantUpgradeConfig.clear();
  m.ConverterUpgradeConfig.clear();
  m.GuideConfig.clear();
  m.MainTaskConfig.clear();
  m.OreBlockConfig.clear();
  m.OreConfig.clear();
  m.ParameterConfig.clear();
  m.PlayerUpgradeConfig.clear();
  m.VehicleUpgradeConfig.clear();
  m.AssistantUnlockConfig.clear();
  m.AccountLevelConfig.clear();
  m.AccountUpgradeConfig.clear();
  m.BuildingConfig.clear();
  m.DailyQuestConfigItems.clear();
  m.ItemConfig.clear();
  m.SetTablesLoaded(false);
}

/// A headless engine, a package "GameRes" as the default package, and the manager emptied.
class ConfigTest : public ::testing::Test {
 protected:
  ConfigManager& manager = ConfigManager::Instance();

  void SetUp() override { ClearTables(manager); }
  void TearDown() override {
    engine::AssetManager::Reset();
    ClearTables(manager);
  }

  /// Make a new package of the tables the default (one per case of a table test).
  void UseFreshPackage(const std::map<std::string, std::string>& tables) {
    fresh_ = std::make_unique<orefield::test::TestPackage>();
    for (const auto& [location, text] : tables) fresh_->AddText("config", location, text);
    fresh_->Write();
    engine::AssetManager::Reset();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    ASSERT_TRUE(p.Initialize({fresh_->folder(), service}).succeeded);
    engine::AssetManager::SetDefaultPackage(p);
  }

  /// The error lines of loading itself, without the table-rule lines that the small sample tables
  /// give after every load.
  std::vector<std::string> LoadErrors() const {
    std::vector<std::string> out;
    for (const std::string& e : te.Errors())
      if (e.rfind("ConfigManager: table rule broken: ", 0) != 0) out.push_back(e);
    return out;
  }
  /// The table-rule lines.
  std::vector<std::string> RuleErrors() const {
    std::vector<std::string> out;
    for (const std::string& e : te.Errors())
      if (e.rfind("ConfigManager: table rule broken: ", 0) == 0) out.push_back(e.substr(34));
    return out;
  }

  /// Write the package (one bundle per table when `bundlePerTable`) and make it the default.
  void UsePackage(const std::map<std::string, std::string>& tables, bool bundlePerTable = false) {
    int n = 0;
    for (const auto& [location, text] : tables)
      files.AddText(bundlePerTable ? "t" + std::to_string(n++) : "config", location, text);
    files.Write();
    engine::AssetManager::Reset();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    auto r = p.Initialize({files.folder(), service});
    ASSERT_TRUE(r.succeeded) << r.error;
    engine::AssetManager::SetDefaultPackage(p);
  }

  /// Run frames until the task ends (at most ten seconds of frames).
  void RunUntilDone(engine::Task<>& task) {
    for (int i = 0; i < 600 && !task.IsDone(); ++i) te.Frames(1);
    ASSERT_TRUE(task.IsDone());
  }

  orefield::test::TestEngine te;
  orefield::test::TestPackage files;
  std::unique_ptr<orefield::test::TestPackage> fresh_;
  std::shared_ptr<orefield::test::PrefixOpenService> service = std::make_shared<orefield::test::PrefixOpenService>();
};

}  // namespace config::test

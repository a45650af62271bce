#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigItems.h"
#include "config/ConfigTables.h"
#include "config/TableDecode.h"
#include "engine/async/Task.h"
#include "framework/core/Singleton.h"
#include "framework/json/Json.h"

namespace config {

/// The game's design data: fifteen tables, each a JSON array of rows in a text asset of the default
/// asset package, loaded once by Init and read-only afterwards. Lookups scan a table in row order
/// and answer its first matching row (the record itself, shared; never copy or change it), or null.
/// Main thread only.
/// The tables (inherited from ConfigTables) are empty until their load has stored them.
class ConfigManager : public framework::Singleton<ConfigManager>, public ConfigTables {
 public:
  /// The fifteen asset locations, in the order of the fields above.
  std::vector<std::string> Configs;

  /// Load all fifteen tables at once: every asset request is issued before the first one
  /// completes, and each table is stored the moment its own text is decoded. Completes when all are
  /// stored. A missing asset, or one that is not text, gives an empty table; text that does not
  /// decode, or an asset that exists but cannot be read, fails that table (one error line naming
  /// it) and then Init, while the other tables still load. A second Init reloads every table.
  /// When every table is stored or failed, the table rules are checked: one error line per
  /// broken rule ("ConfigManager: table rule broken: ..."), and loading counts as finished.
  engine::Task<> Init();

  /// Whether Init has run to its end (every table stored or failed). Set there and nowhere else in
  /// the game; an empty table is a loaded table, so "not loaded" is never guessed from one.
  bool tablesLoaded() const { return tablesLoaded_; }
  /// For tests that fill the tables by hand.
  void SetTablesLoaded(bool loaded) { tablesLoaded_ = loaded; }

  /// Rows of a table's text (config/TableDecode.h).
  template <typename T>
  static std::vector<T> DecodeTable(std::string_view text);

  // Lookups. Note the argument orders: level before type for the player, vehicle and converter
  // tables; type before level for the account upgrade table; id, type, level for the assistants.
  const AssistantUpgradeConfigItem* GetRobotConfig(int id, int type, int level) const;
  const AssistantUnlockConfigItem* GetAssistantUnlockConfigItem(int id) const;
  /// Highest Level of the assistant's rows of that attribute; 0 when none (levels <= 0 never count).
  int GetRobotMaxLevel(int id, int type) const;
  const PlayerUpgradeConfigItem* GetPlayerConfig(int level, int type) const;
  int GetPlayerMaxLevel(int type) const;
  const AccountUpgradeConfigItem* GetAccountUpgradeConfigItem(int type, int level) const;
  /// Single-precision sum of IncreaseValue over the attribute's rows with Level <= level.
  float GetAccountAttrTotalValue(int type, int level) const;
  const BuildingConfigItem* GetBuildingConfig(int buildingId) const;
  const VehicleUpgradeConfigItem* GetCarConfig(int level, int type) const;
  int GetCarMaxLevel(int type) const;
  const ConverterUpgradeConfigItem* GetConverterConfigItem(int level, int type) const;
  const AccountLevelConfigItem* GetAccountLevelConfigItem(int level) const;
  /// AccountLevel of the table's last row (not the greatest); 0 for an empty table.
  int GetAccountMaxLevel() const;
  const GuideConfigItem* GetGuideConfig(int guideId) const;
  /// A copy of the parameter's row; the empty record (ParameterType 0, no values) when none.
  ParameterConfigItem GetParameterConfig(int parameterId) const;
  const DailyQuestConfigItem* GetDailyQuestConfigItem(int questId) const;
  const MainTaskConfigItem* GetTaskConfigItem(int taskId) const;
  const ItemConfigItem* GetItemConfig(int id) const;

  /// The random booster pick over the item table. Candidates, in row order: DropType + 1 (in the
  /// vehicle) or + 0 (on foot) equals 2, never ItemID 11, and ItemID 5 only once the crystal head is
  /// unlocked. With no candidate or a total Weight <= 0 nothing is picked (null). Otherwise
  /// `drawBelow(total)` gives r in [0, total - 1] and the first candidate whose running Weight sum
  /// exceeds r is picked.
  const ItemConfigItem* PickRandomItem(bool playerInCar, bool crystalUnlocked,
                                       const std::function<int(int total)>& drawBelow) const;
  /// The same with the engine's random source.
  const ItemConfigItem* PickRandomItem(bool playerInCar, bool crystalUnlocked) const;

 private:
  friend class framework::Singleton<ConfigManager>;
  ConfigManager();

  bool tablesLoaded_ = false;
  /// Marks the tables loaded and writes one error line per broken table rule (config/TableLint.h).
  void FinishLoading();

  template <typename T>
  engine::Task<std::vector<T>> LoadConfigs(std::string location);
  template <typename T>
  engine::Task<> LoadInto(std::vector<T>& table, size_t position);

  engine::Task<> LoadAssistantUpgradeConfig();
  engine::Task<> LoadConverterUpgradeConfig();
  engine::Task<> LoadGuideConfig();
  engine::Task<> LoadMainTaskConfig();
  engine::Task<> LoadOreBlockConfig();
  engine::Task<> LoadOreConfig();
  engine::Task<> LoadParameterConfig();
  engine::Task<> LoadPlayerUpgradeConfig();
  engine::Task<> LoadVehicleUpgradeConfig();
  engine::Task<> LoadAssistantUnlockConfig();
  engine::Task<> LoadAccountLevelConfig();
  engine::Task<> LoadAccountUpgradeConfig();
  engine::Task<> LoadBuildingConfig();
  engine::Task<> LoadDailyQuestConfig();
  engine::Task<> LoadItemConfig();
};

template <typename T>
std::vector<T> ConfigManager::DecodeTable(std::string_view text) {
  return config::DecodeTable<T>(text);
}

}  // namespace config

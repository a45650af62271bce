/*
 * Fills the design tables from text assets and answers lookups on them. Init starts one load per
 * table; LoadInto gets the decoded rows from LoadConfigs and stores them, and FinishLoading then
 * sets the loaded flag and logs broken table rules. The getters only read, mostly through two
 * shared scans, First and MaxLevel. A lookup made before Init has ended may meet a table that is
 * still empty, and tablesLoaded tells when that is over.
 */
#include "config/ConfigManager.h"

#include "config/TableLint.h"
#include "engine/assets/AssetManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace config {
namespace {

// The asset locations, by position in Configs. The daily quest table's asset says "Quests" while
// its field and loader say "Quest".
constexpr std::array<const char*, 15> kLocations = {
    "Config_AssistantUpgradeConfig", "Config_ConverterUpgradeConfig", "Config_GuideConfig",
    "Config_MainTaskConfig",         "Config_OreBlockConfig",         "Config_OreConfig",
    "Config_ParameterConfig",        "Config_PlayerUpgradeConfig",    "Config_VehicleUpgradeConfig",
    "Config_AssistantUnlockConfig",  "Config_AccountLevelConfig",     "Config_AccountUpgradeConfig",
    "Config_BuildingConfig",         "Config_DailyQuestsConfig",      "Config_ItemConfig"};

// Linear scan that stops at the first row pred accepts, so of duplicate keys the earlier row wins.
// The pointer leads into the vector's own storage and dangles once a new load replaces that table,
// so do not keep one across a second Init.
template <typename Row, typename Pred>
const Row* First(const std::vector<Row>& table, Pred pred) {
  for (const Row& row : table) {
    if (pred(row)) return &row;
  }
  return nullptr;
}

// Looks at the whole table, since the rows need not be sorted by level: levels 3, 1, 2 give 3.
// Starting from 0 makes "no such row" and "no level above 0" the same answer.
template <typename Row, typename Pred>
int MaxLevel(const std::vector<Row>& table, Pred pred) {
  int best = 0;
  for (const Row& row : table) {
    if (pred(row) && row.Level > best) best = row.Level;
  }
  return best;
}

}  // namespace

ConfigManager::ConfigManager() : Configs(kLocations.begin(), kLocations.end()) {}

template <typename T>
engine::Task<std::vector<T>> ConfigManager::LoadConfigs(std::string location) {
  engine::AssetHandle handle = co_await engine::AssetManager::LoadAssetAsync(location);
  // Nothing at the location is an ordinary empty table; something that is there but cannot be
  // read (a missing or damaged bundle) is a failure, not an empty table.
  if (handle.isFailed()) throw std::runtime_error(handle.error());
  const auto* text = handle.As<engine::TextAsset>();
  if (!text) co_return std::vector<T>{};
  co_return DecodeTable<T>(text->text());
}

// Holds table and location by reference across the wait, so both must stay put until the task
// ends: the tables are members of this object, and Configs must not be resized or reassigned
// during a load.
template <typename T>
engine::Task<> ConfigManager::LoadInto(std::vector<T>& table, size_t position) {
  const std::string& location = Configs[position];
  try {
    // The assignment happens only after a full decode. A load that throws leaves the table as it
    // was: empty on the first Init, the former rows on a later one.
    table = co_await LoadConfigs<T>(location);
  } catch (const std::exception& e) {
    engine::Log::Error("ConfigManager: the table {} failed to load: {}", location, e.what());
    throw;
  }
}

// The number in these fifteen wrappers is the index into Configs and so must agree with
// kLocations. A wrong one would decode another table's text into this row type.
engine::Task<> ConfigManager::LoadAssistantUpgradeConfig() { return LoadInto(AssistantUpgradeConfig, 0); }
engine::Task<> ConfigManager::LoadConverterUpgradeConfig() { return LoadInto(ConverterUpgradeConfig, 1); }
engine::Task<> ConfigManager::LoadGuideConfig() { return LoadInto(GuideConfig, 2); }
engine::Task<> ConfigManager::LoadMainTaskConfig() { return LoadInto(MainTaskConfig, 3); }
engine::Task<> ConfigManager::LoadOreBlockConfig() { return LoadInto(OreBlockConfig, 4); }
engine::Task<> ConfigManager::LoadOreConfig() { return LoadInto(OreConfig, 5); }
engine::Task<> ConfigManager::LoadParameterConfig() { return LoadInto(ParameterConfig, 6); }
engine::Task<> ConfigManager::LoadPlayerUpgradeConfig() { return LoadInto(PlayerUpgradeConfig, 7); }
engine::Task<> ConfigManager::LoadVehicleUpgradeConfig() { return LoadInto(VehicleUpgradeConfig, 8); }
engine::Task<> ConfigManager::LoadAssistantUnlockConfig() { return LoadInto(AssistantUnlockConfig, 9); }
engine::Task<> ConfigManager::LoadAccountLevelConfig() { return LoadInto(AccountLevelConfig, 10); }
engine::Task<> ConfigManager::LoadAccountUpgradeConfig() { return LoadInto(AccountUpgradeConfig, 11); }
engine::Task<> ConfigManager::LoadBuildingConfig() { return LoadInto(BuildingConfig, 12); }
engine::Task<> ConfigManager::LoadDailyQuestConfig() { return LoadInto(DailyQuestConfigItems, 13); }
engine::Task<> ConfigManager::LoadItemConfig() { return LoadInto(ItemConfig, 14); }

engine::Task<> ConfigManager::Init() {
  // Each load runs up to its asset request before the next starts, so all fifteen requests are out
  // before the first wait; WhenAll waits for every one and fails with the first failure in order.
  tablesLoaded_ = false;
  // A new table needs its location in kLocations, a wrapper with the same position and a push
  // here; without the push it would stay empty with no error.
  std::vector<engine::Task<>> loads;
  loads.reserve(15);
  loads.push_back(LoadAssistantUpgradeConfig());
  loads.push_back(LoadConverterUpgradeConfig());
  loads.push_back(LoadGuideConfig());
  loads.push_back(LoadMainTaskConfig());
  loads.push_back(LoadOreBlockConfig());
  loads.push_back(LoadOreConfig());
  loads.push_back(LoadParameterConfig());
  loads.push_back(LoadPlayerUpgradeConfig());
  loads.push_back(LoadVehicleUpgradeConfig());
  loads.push_back(LoadAssistantUnlockConfig());
  loads.push_back(LoadAccountLevelConfig());
  loads.push_back(LoadAccountUpgradeConfig());
  loads.push_back(LoadBuildingConfig());
  loads.push_back(LoadDailyQuestConfig());
  loads.push_back(LoadItemConfig());
  try {
    co_await engine::WhenAll(std::move(loads));
  } catch (...) {
    // Every table is stored or has failed by now: what is there is what the game has.
    FinishLoading();
    throw;
  }
  FinishLoading();
}

void ConfigManager::FinishLoading() {
  // Set before the rules run, so a broken rule is logged but does not keep the tables from
  // counting as loaded.
  tablesLoaded_ = true;
  // The rules the game relies on, checked in every build: a broken table is named at once rather
  // than met later as odd play. The game goes on where the tables' own rules allow.
  for (const std::string& issue : lint::Lint(*this)) engine::Log::Error("ConfigManager: table rule broken: {}", issue);
}

const AssistantUpgradeConfigItem* ConfigManager::GetRobotConfig(int id, int type, int level) const {
  return First(AssistantUpgradeConfig,
               [&](const auto& r) { return r.AssistantID == id && r.AssistantAttribute == type && r.Level == level; });
}

const AssistantUnlockConfigItem* ConfigManager::GetAssistantUnlockConfigItem(int id) const {
  return First(AssistantUnlockConfig, [&](const auto& r) { return r.AssistantID == id; });
}

int ConfigManager::GetRobotMaxLevel(int id, int type) const {
  return MaxLevel(AssistantUpgradeConfig,
                  [&](const auto& r) { return r.AssistantID == id && r.AssistantAttribute == type; });
}

const PlayerUpgradeConfigItem* ConfigManager::GetPlayerConfig(int level, int type) const {
  return First(PlayerUpgradeConfig, [&](const auto& r) { return r.PlayerAttribute == type && r.Level == level; });
}

int ConfigManager::GetPlayerMaxLevel(int type) const {
  return MaxLevel(PlayerUpgradeConfig, [&](const auto& r) { return r.PlayerAttribute == type; });
}

const AccountUpgradeConfigItem* ConfigManager::GetAccountUpgradeConfigItem(int type, int level) const {
  return First(AccountUpgradeConfig, [&](const auto& r) { return r.AccountAttribute == type && r.Level == level; });
}

// Adds up the rows to the given level instead of reading one, so IncreaseValue is treated as the
// gain of a single level. With gains of 5, 10 and 15 for levels 1 to 3, level 2 gives 15 and a
// level of 3 or more gives 30. An unknown type gives 0.
float ConfigManager::GetAccountAttrTotalValue(int type, int level) const {
  float total = 0.0f;
  for (const auto& r : AccountUpgradeConfig) {
    if (r.AccountAttribute == type && r.Level <= level) total += static_cast<float>(r.IncreaseValue);
  }
  return total;
}

const BuildingConfigItem* ConfigManager::GetBuildingConfig(int buildingId) const {
  return First(BuildingConfig, [&](const auto& r) { return r.BuildingID == buildingId; });
}

const VehicleUpgradeConfigItem* ConfigManager::GetCarConfig(int level, int type) const {
  return First(VehicleUpgradeConfig, [&](const auto& r) { return r.Level == level && r.VehicleAttribute == type; });
}

int ConfigManager::GetCarMaxLevel(int type) const {
  return MaxLevel(VehicleUpgradeConfig, [&](const auto& r) { return r.VehicleAttribute == type; });
}

const ConverterUpgradeConfigItem* ConfigManager::GetConverterConfigItem(int level, int type) const {
  return First(ConverterUpgradeConfig, [&](const auto& r) { return r.Level == level && r.ConverterAttribute == type; });
}

const AccountLevelConfigItem* ConfigManager::GetAccountLevelConfigItem(int level) const {
  return First(AccountLevelConfig, [&](const auto& r) { return r.AccountLevel == level; });
}

int ConfigManager::GetAccountMaxLevel() const {
  // The readers expect at least one row; an empty table answers 0, a level no player reaches.
  return AccountLevelConfig.empty() ? 0 : AccountLevelConfig.back().AccountLevel;
}

const GuideConfigItem* ConfigManager::GetGuideConfig(int guideId) const {
  return First(GuideConfig, [&](const auto& r) { return r.GuideID == guideId; });
}

// Returning a value spares callers a null check, and the copy outlives a reload of the table.
ParameterConfigItem ConfigManager::GetParameterConfig(int parameterId) const {
  const ParameterConfigItem* row =
      First(ParameterConfig, [&](const auto& r) { return r.ParameterType == parameterId; });
  return row ? *row : ParameterConfigItem{};
}

const DailyQuestConfigItem* ConfigManager::GetDailyQuestConfigItem(int questId) const {
  return First(DailyQuestConfigItems, [&](const auto& r) { return r.QuestID == questId; });
}

const MainTaskConfigItem* ConfigManager::GetTaskConfigItem(int taskId) const {
  return First(MainTaskConfig, [&](const auto& r) { return r.TaskID == taskId; });
}

const ItemConfigItem* ConfigManager::GetItemConfig(int id) const {
  return First(ItemConfig, [&](const auto& r) { return r.ItemID == id; });
}

// Weighted draw in two passes: the first collects the allowed rows and adds up their weights, the
// second walks the running sum to the drawn number. With weights 10, 30 and 60 the total is 100; r
// = 35 passes the first band (up to 10) and stops in the second (up to 40).
const ItemConfigItem* ConfigManager::PickRandomItem(bool playerInCar, bool crystalUnlocked,
                                                    const std::function<int(int)>& drawBelow) const {
  constexpr int kOreGenFixed = 11;
  constexpr int kCrystalUp = 5;
  std::vector<const ItemConfigItem*> candidates;
  // 64 bits, so that adding many 32-bit weights cannot overflow.
  int64_t total = 0;
  for (const ItemConfigItem& row : ItemConfig) {
    // DropType 2 passes on foot and DropType 1 in the vehicle. The cast comes before the addition,
    // so a DropType at the top of the int range cannot overflow.
    if (static_cast<int64_t>(row.DropType) + (playerInCar ? 1 : 0) != 2) continue;
    if (row.ItemID == kOreGenFixed || (row.ItemID == kCrystalUp && !crystalUnlocked)) continue;
    candidates.push_back(&row);
    total += row.Weight;
  }
  if (candidates.empty() || total <= 0) return nullptr;
  // Weights are 32-bit each; a sum past the int range is clamped, which only shortens the last band.
  int range = total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
  int r = drawBelow(range);
  // Clamps whatever drawBelow returns to 0 to range - 1. The running sum below ends at total,
  // which is above r, so the walk stops at a candidate.
  if (r < 0) r = 0;
  if (r >= range) r = range - 1;
  int64_t running = 0;
  for (const ItemConfigItem* c : candidates) {
    running += c->Weight;
    if (running > r) return c;
  }
  return candidates.back();
}

// The draw goes through the clamps of the other overload, so the pick stays in range whether or
// not Range counts its upper end.
const ItemConfigItem* ConfigManager::PickRandomItem(bool playerInCar, bool crystalUnlocked) const {
  return PickRandomItem(playerInCar, crystalUnlocked, [](int total) { return engine::Random::Range(0, total); });
}

}  // namespace config

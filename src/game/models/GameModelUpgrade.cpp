// The upgrade levels and values of GameModel.
#include <algorithm>
#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/time/TimeUtil.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/TaskModel.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"

namespace game {
namespace {

// Holds the upgrade levels of the account, vehicle, player, converter and assistants, and turns
// them into the values used in play. Reads look in a cached dictionary first and fall back to
// storage; setters fill the cache and pass the types they know on to storage. A value is the table
// row for its own level plus the account extra of the same kind. Raising a level checks the top
// level, stores the new one, reports a task if one is tied to it, sends UPGRADE_ATTR and, except
// for the account, writes a log entry. Costs are passed in for the log; nothing is charged here.
Model::StorageModel& Storage() { return Models().Storage(); }
const config::ConfigManager& Config() { return config::ConfigManager::Instance(); }

// Highest Level over the rows that match; 0 when none.
template <typename Row, typename Pred>
int32_t MaxLevel(const std::vector<Row>& rows, Pred match) {
  // Rows may come in any order. The 0 left by no match makes the tests against the top level fail
  // for levels from 0 up, so an attribute without rows cannot be raised.
  int32_t max = 0;
  for (const Row& row : rows) {
    if (match(row)) max = std::max(max, row.Level);
  }
  return max;
}

// One event without arguments serves all the upgrade kinds, so listeners have to read back the
// values they show.
void SendUpgradeAttr() { framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR); }

std::string Now() { return std::to_string(framework::TimeUtil::GetCurrentUTCMilliSeconds()); }

}  // namespace

// ---- Levels --------------------------------------------------------------------------------

int32_t GameModel::GetAccountAttrLevel(int32_t type) {
  // A cached level wins over storage, so a level written straight to storage is not noticed here
  // once the type is cached.
  if (auto it = accountAttrLevelDic.find(type); it != accountAttrLevelDic.end()) return it->second;
  int32_t level = 1;
  auto& s = Storage();
  switch (static_cast<AccountAttributeType>(type)) {
    case AccountAttributeType::PlayerSpeed: level = s.extra_player_speed_level(); break;
    case AccountAttributeType::PlayerCapacity: level = s.extra_player_carry_level(); break;
    case AccountAttributeType::VehicleSpeed: level = s.extra_car_speed_level(); break;
    case AccountAttributeType::DrillDamage: level = s.extra_drill_attack_level(); break;
    case AccountAttributeType::CollectRange: level = s.extra_collect_range_level(); break;
    case AccountAttributeType::CrystalDamage: level = s.extra_crystal_attack_level(); break;
    default: level = 1; break;
  }
  // Account levels start at 1: a stored 0 is read as 1, while 4 stays 4. The raised value goes
  // into the cache but is not written back to storage.
  level = std::max(level, 1);
  accountAttrLevelDic[type] = level;
  return level;
}

// A level read from storage is returned as it stands, neither raised to 1 nor cached as account
// levels are. An unknown type gives 0.
int32_t GameModel::GetVehicleAttrLevel(int32_t type) {
  if (auto it = vehicleAttrLevelDic.find(type); it != vehicleAttrLevelDic.end()) return it->second;
  auto& s = Storage();
  switch (static_cast<VehicleAttributeType>(type)) {
    case VehicleAttributeType::VehicleSpeed: return s.car_speed_level();
    case VehicleAttributeType::DrillDamage: return s.drill_attack_level();
    case VehicleAttributeType::CollectRange: return s.collect_range_level();
    case VehicleAttributeType::Depth: return s.ores_level();
    case VehicleAttributeType::CrystalDamage: return s.crystal_attack_level();
  }
  return 0;
}

// Same lookup as for the vehicle: the cache, then storage, and 0 for a type the switch does not
// list.
int32_t GameModel::GetPlayerAttrLevel(int32_t type) {
  if (auto it = playerAttrLevelDic.find(type); it != playerAttrLevelDic.end()) return it->second;
  switch (static_cast<PlayerAttribute>(type)) {
    case PlayerAttribute::Speed: return Storage().player_speed_level();
    case PlayerAttribute::Capacity: return Storage().player_carry_level();
  }
  return 0;
}

int32_t GameModel::GetConverterAttrLevel(int32_t type) {
  if (auto it = converterAttrLevelDic.find(type); it != converterAttrLevelDic.end()) return it->second;
  switch (static_cast<ConverterAttribute>(type)) {
    case ConverterAttribute::Speed: return Storage().converter_speed_level();
    case ConverterAttribute::Capacity: return Storage().converter_capacity_level();
  }
  return 0;
}

// The result refers to the cached record, filled from storage on first use. A change made through
// it would be seen by later reads but not saved, so the code that changes a record copies it and
// hands the copy to SetAssitantProperty.
persistence::RobotProperty& GameModel::GetAssitantProperty(int32_t id) {
  if (auto it = assitantAttrDic.find(id); it != assitantAttrDic.end()) return it->second;
  return assitantAttrDic[id] = Storage().GetRobotProperty(id);
}

// The id matters for assistants alone; the other kinds ignore it.
int32_t GameModel::GetAttrLevel(int32_t upgradeType, int32_t attrType, int32_t id) {
  switch (static_cast<UpgradeType>(upgradeType)) {
    case UpgradeType::Account: return GetAccountAttrLevel(attrType);
    case UpgradeType::Vehicle: return GetVehicleAttrLevel(attrType);
    case UpgradeType::Player: return GetPlayerAttrLevel(attrType);
    case UpgradeType::Converter: return GetConverterAttrLevel(attrType);
    case UpgradeType::Assistant: {
      const auto& record = GetAssitantProperty(id);
      // Anything but Speed is read as the carry level.
      return attrType == ToInt(AssistantAttribute::Speed) ? record.speed_level : record.carry_level;
    }
  }
  return 0;
}

// The top level is the highest one the table has for this type, so adding rows raises the limit
// without a code change.
int32_t GameModel::GetAccountAttrMaxLevel(int32_t type) const {
  return MaxLevel(Config().AccountUpgradeConfig, [type](const auto& r) { return r.AccountAttribute == type; });
}
int32_t GameModel::GetVehicleAttrMaxLevel(int32_t type) const {
  return MaxLevel(Config().VehicleUpgradeConfig, [type](const auto& r) { return r.VehicleAttribute == type; });
}
int32_t GameModel::GetPlayerAttrMaxLevel(int32_t type) const { return Config().GetPlayerMaxLevel(type); }
int32_t GameModel::GetConverterAttrMaxLevel(int32_t type) const {
  return MaxLevel(Config().ConverterUpgradeConfig, [type](const auto& r) { return r.ConverterAttribute == type; });
}
// Matched by assistant as well as by attribute, so two assistants can have different top levels.
int32_t GameModel::GetAssitantAttrMaxLevel(int32_t id, int32_t type) const {
  return MaxLevel(Config().AssistantUpgradeConfig,
                  [id, type](const auto& r) { return r.AssistantID == id && r.AssistantAttribute == type; });
}

// Takes the level as given, with no check against the top; UpgradeAccountAttrLevel does that
// beforehand. A type outside the switch changes the cache alone.
void GameModel::SetAccountAttrLevel(int32_t type, int32_t level) {
  accountAttrLevelDic[type] = level;
  auto& s = Storage();
  switch (static_cast<AccountAttributeType>(type)) {
    case AccountAttributeType::PlayerSpeed: s.Setextra_player_speed_level(level); break;
    case AccountAttributeType::PlayerCapacity: s.Setextra_player_carry_level(level); break;
    case AccountAttributeType::VehicleSpeed: s.Setextra_car_speed_level(level); break;
    case AccountAttributeType::DrillDamage: s.Setextra_drill_attack_level(level); break;
    case AccountAttributeType::CollectRange: s.Setextra_collect_range_level(level); break;
    case AccountAttributeType::CrystalDamage: s.Setextra_crystal_attack_level(level); break;
  }
}

void GameModel::SetVehicleAttrLevel(int32_t type, int32_t level) {
  vehicleAttrLevelDic[type] = level;
  auto& s = Storage();
  switch (static_cast<VehicleAttributeType>(type)) {
    case VehicleAttributeType::VehicleSpeed: s.Setcar_speed_level(level); break;
    case VehicleAttributeType::DrillDamage: s.Setdrill_attack_level(level); break;
    case VehicleAttributeType::CollectRange: s.Setcollect_range_level(level); break;
    // This is also the number IsOreLevelUnlock compares with, so raising Depth opens ore levels.
    case VehicleAttributeType::Depth: s.Setores_level(level); break;
    case VehicleAttributeType::CrystalDamage: s.Setcrystal_attack_level(level); break;
  }
}

void GameModel::SetPlayerAttrLevel(int32_t type, int32_t level) {
  playerAttrLevelDic[type] = level;
  switch (static_cast<PlayerAttribute>(type)) {
    case PlayerAttribute::Speed: Storage().Setplayer_speed_level(level); break;
    case PlayerAttribute::Capacity: Storage().Setplayer_carry_level(level); break;
  }
}

void GameModel::SetConverterAttrLevel(int32_t type, int32_t level) {
  converterAttrLevelDic[type] = level;
  switch (static_cast<ConverterAttribute>(type)) {
    case ConverterAttribute::Speed: Storage().Setconverter_speed_level(level); break;
    case ConverterAttribute::Capacity: Storage().Setconverter_capacity_level(level); break;
  }
}

void GameModel::SetAssitantProperty(int32_t id, const persistence::RobotProperty& property) {
  persistence::RobotProperty copy = property;  // `property` may be the cached record itself
  assitantAttrDic[id] = copy;
  // Other ids stay in the cache only: a record for id 5 is found by later reads of this model but
  // does not reach storage.
  if (id >= 1 && id <= 4) Storage().SetRobotProperty(id, copy);
}

// ---- Values --------------------------------------------------------------------------------

namespace {

// A missing row becomes an error log and 0, so the getters below still return a number, namely the
// account extra alone. `what` names the getter in the log.
template <typename Row>
float RowValue(const Row* row, const char* what, int32_t level) {
  if (row) return static_cast<float>(row->Value);
  engine::Log::Error("{}: no table row for level {}", what, level);
  return 0.0f;
}

}  // namespace

float GameModel::GetExtreProperty(int32_t type) {
  int32_t level = GetAccountAttrLevel(type);
  // Level 0 can come only from the cache, since a level read from storage is at least 1.
  if (level == 0) return 0.0f;
  return Config().GetAccountAttrTotalValue(type, level);
}

// With a row value of 5 and an account extra of 0.5 the result is 5.5. The extra is added, not
// used as a factor.
float GameModel::GetPlayerSpeedV() {
  int32_t lv = GetPlayerAttrLevel(ToInt(PlayerAttribute::Speed));
  return RowValue(Config().GetPlayerConfig(lv, 1), "GetPlayerSpeedV", lv) +
         GetExtreProperty(ToInt(AccountAttributeType::PlayerSpeed));
}
float GameModel::GetPlayerCapacityV() {
  int32_t lv = GetPlayerAttrLevel(ToInt(PlayerAttribute::Capacity));
  return RowValue(Config().GetPlayerConfig(lv, 2), "GetPlayerCapacityV", lv) +
         GetExtreProperty(ToInt(AccountAttributeType::PlayerCapacity));
}
// The attribute is named three times: by enum for the level, by number for the row (1 here, then
// 2, 3 and 5 in the getters below) and by enum again for the account extra. A new getter has to
// keep the three in agreement.
float GameModel::GetCarSpeedV() {
  int32_t lv = GetVehicleAttrLevel(ToInt(VehicleAttributeType::VehicleSpeed));
  return RowValue(Config().GetCarConfig(lv, 1), "GetCarSpeedV", lv) +
         GetExtreProperty(ToInt(AccountAttributeType::VehicleSpeed));
}
float GameModel::GetCarDrillAttackV() {
  int32_t lv = GetVehicleAttrLevel(ToInt(VehicleAttributeType::DrillDamage));
  return RowValue(Config().GetCarConfig(lv, 2), "GetCarDrillAttackV", lv) +
         GetExtreProperty(ToInt(AccountAttributeType::DrillDamage));
}
float GameModel::GetCarCollectRangeV() {
  int32_t lv = GetVehicleAttrLevel(ToInt(VehicleAttributeType::CollectRange));
  return RowValue(Config().GetCarConfig(lv, 3), "GetCarCollectRangeV", lv) +
         GetExtreProperty(ToInt(AccountAttributeType::CollectRange));
}
float GameModel::GetCarCrystalAttackV() {
  int32_t lv = GetVehicleAttrLevel(ToInt(VehicleAttributeType::CrystalDamage));
  return RowValue(Config().GetCarConfig(lv, 5), "GetCarCrystalAttackV", lv) +
         GetExtreProperty(ToInt(AccountAttributeType::CrystalDamage));
}

// ---- Raising levels ------------------------------------------------------------------------

void GameModel::UpgradeAttrLevel(int32_t upgradeType, int32_t attrType, int32_t costTyp, int32_t costNum, int32_t id) {
  // A kind outside the enum does nothing. Nothing is returned either, and an upgrade refused at
  // the top level ends silently, so a caller that needs to know asks the matching CanUpgrade
  // method first.
  switch (static_cast<UpgradeType>(upgradeType)) {
    case UpgradeType::Account: UpgradeAccountAttrLevel(attrType); break;  // stars were paid by the screen
    case UpgradeType::Vehicle: UpgradeVehicleAttrLevel(attrType, costTyp, costNum); break;
    // The id comes last in this method but first in the call. All the arguments are int32_t, so a
    // swapped order would still compile.
    case UpgradeType::Assistant: UpgradeAssitantAttrLevel(id, attrType, costTyp, costNum); break;
    case UpgradeType::Player: UpgradePlayerAttrLevel(attrType, costTyp, costNum); break;
    case UpgradeType::Converter: UpgradeConverterAttrLevel(attrType, costTyp, costNum); break;
  }
}

void GameModel::UpgradeAccountAttrLevel(int32_t type) {
  int32_t lv = GetAccountAttrLevel(type);
  // With a top level of 10, level 9 goes to 10; at 10 the method leaves without a task report or
  // an event.
  if (lv >= GetAccountAttrMaxLevel(type)) return;
  SetAccountAttrLevel(type, lv + 1);
  // Reported once the level is stored. The account's PlayerSpeed and the player's own Speed both
  // count towards this task.
  if (type == ToInt(AccountAttributeType::PlayerSpeed)) Models().Task().DoTask(ToInt(TaskType::UpgradePlayerSpeed), 1);
  SendUpgradeAttr();
}

void GameModel::UpgradeVehicleAttrLevel(int32_t type, int32_t costTyp, int32_t costNum) {
  int32_t lv = GetVehicleAttrLevel(type);
  if (lv >= GetVehicleAttrMaxLevel(type)) return;
  SetVehicleAttrLevel(type, lv + 1);
  // For the tasks, raising Depth counts as unlocking an area.
  if (type == ToInt(VehicleAttributeType::Depth)) Models().Task().DoTask(ToInt(TaskType::UnlockArea), 1);
  SendUpgradeAttr();
  // The log puts the kinds on one range of ids: player types go in unchanged, vehicle types are
  // moved up by 2, assistant types by 7 and converter types by 9. Vehicle type 3 is logged as 5.
  // Changing an offset would break the match with entries already logged.
  LogAttributeUpgrade(type + 2, lv + 1, costTyp, costNum);
}

void GameModel::UpgradePlayerAttrLevel(int32_t type, int32_t costTyp, int32_t costNum) {
  int32_t lv = GetPlayerAttrLevel(type);
  if (lv >= GetPlayerAttrMaxLevel(type)) return;
  SetPlayerAttrLevel(type, lv + 1);
  if (type == ToInt(PlayerAttribute::Speed)) Models().Task().DoTask(ToInt(TaskType::UpgradePlayerSpeed), 1);
  SendUpgradeAttr();
  LogAttributeUpgrade(type, lv + 1, costTyp, costNum);
}

// No task is tied to the converter's levels, so the event follows the store directly.
void GameModel::UpgradeConverterAttrLevel(int32_t type, int32_t costTyp, int32_t costNum) {
  int32_t lv = GetConverterAttrLevel(type);
  if (lv >= GetConverterAttrMaxLevel(type)) return;
  SetConverterAttrLevel(type, lv + 1);
  SendUpgradeAttr();
  LogAttributeUpgrade(type + 9, lv + 1, costTyp, costNum);
}

void GameModel::UpgradeAssitantAttrLevel(int32_t id, int32_t type, int32_t costTyp, int32_t costNum) {
  // Covers two refusals at once, an assistant not yet unlocked and a level already at the top.
  if (!CanUpgradeAssitantAttrLevel(id, type)) return;
  // A copy, so the cached record keeps its old level until SetAssitantProperty replaces it as a
  // whole.
  persistence::RobotProperty record = GetAssitantProperty(id);
  int32_t raised = 0;
  if (type == ToInt(AssistantAttribute::Speed)) {
    // Incremented before it is read: a speed level of 2 becomes 3, and the log gets 3 as well.
    raised = ++record.speed_level;
  } else {
    raised = ++record.carry_level;
  }
  // Saved before the task report, so its listeners read the new level.
  SetAssitantProperty(id, record);
  if (type == ToInt(AssistantAttribute::Speed)) Models().Task().DoTask(ToInt(TaskType::UpgradeAssist01Speed), 1);
  SendUpgradeAttr();
  LogAssitantAttributeUpgrade(id, type + 7, raised, costTyp, costNum);
}

// The reverse of the test in UpgradeAccountAttrLevel, so true means that call would raise the
// level. Whether the player can pay is not looked at; the same goes for the three methods below.
bool GameModel::CanUpgradeAccountAttrLevel(int32_t type) { return GetAccountAttrLevel(type) < GetAccountAttrMaxLevel(type); }
bool GameModel::CanUpgradeVehicleAttrLevel(int32_t type) { return GetVehicleAttrLevel(type) < GetVehicleAttrMaxLevel(type); }
bool GameModel::CanUpgradePlayerAttrLevel(int32_t type) { return GetPlayerAttrLevel(type) < GetPlayerAttrMaxLevel(type); }
bool GameModel::CanUpgradeConverterAttrLevel(int32_t type) {
  return GetConverterAttrLevel(type) < GetConverterAttrMaxLevel(type);
}

bool GameModel::CanUpgradeAssitantAttrLevel(int32_t id, int32_t type) {
  const auto& record = GetAssitantProperty(id);
  if (!record.unlock) return false;
  // A type other than Speed is compared by its carry level, yet the top level is looked up by the
  // type itself. A type without rows has a top of 0 and so cannot be raised.
  int32_t lv = type == ToInt(AssistantAttribute::Speed) ? record.speed_level : record.carry_level;
  return lv < GetAssitantAttrMaxLevel(id, type);
}

// True as soon as one account attribute is below its top and its next step can be paid. Each is
// held against the full star count, so the answer means that at least one is affordable, not all
// of them together.
bool GameModel::ShowUpgradeAccountReddot() {
  int64_t stars = Models().Currency().Star;
  // The range is written out, so a seventh account attribute would not show up here until the
  // bound is raised.
  for (int32_t type = 1; type <= 6; ++type) {
    int32_t lv = GetAccountAttrLevel(type);
    if (lv >= GetAccountAttrMaxLevel(type)) continue;
    // The price of a step sits in the row of the current level: going from 3 to 4 costs what row 3
    // says.
    const config::AccountUpgradeConfigItem* row = Config().GetAccountUpgradeConfigItem(type, lv);
    if (!row) continue;  // a gap in the table offers nothing
    // Holding exactly the price is enough: 20 stars pay for a cost of 20.
    if (stars >= row->StarsCosts) return true;
  }
  return false;
}

// ---- Analytics -----------------------------------------------------------------------------

void GameModel::LogAttributeUpgrade(int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost) {
  // attrId is the already shifted id and attrLv the level after the upgrade. The numbers are
  // turned into text because the dictionary holds strings.
  platform::LogMgr::Instance().AddLog("attribute", platform::StringDictionary{{"type", "attribute_upgrade"},
                                                                              {"event_time", Now()},
                                                                              {"level", "1"},
                                                                              {"attribute_id", std::to_string(attrId)},
                                                                              {"attribute_after_change", std::to_string(attrLv)},
                                                                              {"upgrade_way", std::to_string(costTyp)},
                                                                              {"cost", std::to_string(cost)}});
}

// Shares its type with LogAttributeUpgrade; the asst_id field is what sets an assistant's entry
// apart.
void GameModel::LogAssitantAttributeUpgrade(int32_t assId, int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost) {
  platform::LogMgr::Instance().AddLog("attribute", platform::StringDictionary{{"type", "attribute_upgrade"},
                                                                              {"asst_id", std::to_string(assId)},
                                                                              {"event_time", Now()},
                                                                              {"level", "1"},
                                                                              {"attribute_id", std::to_string(attrId)},
                                                                              {"attribute_after_change", std::to_string(attrLv)},
                                                                              {"upgrade_way", std::to_string(costTyp)},
                                                                              {"cost", std::to_string(cost)}});
}

// Hiring is logged in the same group as the upgrades and told apart by its type. UnlockAssistant
// calls this after the record is written.
void GameModel::LogHireAsst(int32_t assId, int32_t costTyp, int32_t costNum) {
  platform::LogMgr::Instance().AddLog("attribute", platform::StringDictionary{{"type", "hire_asst"},
                                                                              {"event_time", Now()},
                                                                              {"level", "1"},
                                                                              {"asst_id", std::to_string(assId)},
                                                                              {"upgrade_way", std::to_string(costTyp)},
                                                                              {"cost", std::to_string(costNum)}});
}

}  // namespace game

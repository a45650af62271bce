// The upgrade levels of the five attribute families, driven by one table of the families.
#include "game/models/AttributeLevels.h"

#include <algorithm>
#include <span>
#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/time/TimeUtil.h"
#include "game/models/CurrencyModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/TaskModel.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"

namespace game {
namespace {

using Save = Model::StorageModel;
Save& Storage() { return Models().Storage(); }
const config::ConfigManager& Config() { return config::ConfigManager::Instance(); }

// Highest Level over the rows that match; 0 when none.
template <typename Row, typename Pred>
int32_t HighestLevel(const std::vector<Row>& rows, Pred match) {
  int32_t max = 0;
  for (const Row& row : rows) {
    if (match(row)) max = std::max(max, row.Level);
  }
  return max;
}

// Where one attribute's level is saved.
struct SavedLevel {
  // Integer value of the family's own attribute enumeration. The same number means different
  // things in different families, so an entry has meaning only inside its family's table.
  int32_t attr;
  // Member pointers to the save's getter and setter, called on Storage(). They let Level and
  // SetLevel serve every family that has a table without a switch.
  int32_t (Save::*get)();
  void (Save::*set)(int32_t);
};

// An attribute missing from its table has no place in the save: Level then falls back to 1 for the
// account family and to 0 for the others, and SetLevel changes the cache alone.
constexpr SavedLevel kAccountLevels[] = {
    {ToInt(AccountAttributeType::PlayerSpeed), &Save::extra_player_speed_level, &Save::Setextra_player_speed_level},
    {ToInt(AccountAttributeType::PlayerCapacity), &Save::extra_player_carry_level, &Save::Setextra_player_carry_level},
    {ToInt(AccountAttributeType::VehicleSpeed), &Save::extra_car_speed_level, &Save::Setextra_car_speed_level},
    {ToInt(AccountAttributeType::DrillDamage), &Save::extra_drill_attack_level, &Save::Setextra_drill_attack_level},
    {ToInt(AccountAttributeType::CollectRange), &Save::extra_collect_range_level, &Save::Setextra_collect_range_level},
    {ToInt(AccountAttributeType::CrystalDamage), &Save::extra_crystal_attack_level,
     &Save::Setextra_crystal_attack_level},
};
constexpr SavedLevel kVehicleLevels[] = {
    {ToInt(VehicleAttributeType::VehicleSpeed), &Save::car_speed_level, &Save::Setcar_speed_level},
    {ToInt(VehicleAttributeType::DrillDamage), &Save::drill_attack_level, &Save::Setdrill_attack_level},
    {ToInt(VehicleAttributeType::CollectRange), &Save::collect_range_level, &Save::Setcollect_range_level},
    {ToInt(VehicleAttributeType::Depth), &Save::ores_level, &Save::Setores_level},
    {ToInt(VehicleAttributeType::CrystalDamage), &Save::crystal_attack_level, &Save::Setcrystal_attack_level},
};
constexpr SavedLevel kPlayerLevels[] = {
    {ToInt(PlayerAttribute::Speed), &Save::player_speed_level, &Save::Setplayer_speed_level},
    {ToInt(PlayerAttribute::Capacity), &Save::player_carry_level, &Save::Setplayer_carry_level},
};
constexpr SavedLevel kConverterLevels[] = {
    {ToInt(ConverterAttribute::Speed), &Save::converter_speed_level, &Save::Setconverter_speed_level},
    {ToInt(ConverterAttribute::Capacity), &Save::converter_capacity_level, &Save::Setconverter_capacity_level},
};

// One upgrade family.
struct Family {
  // Key of the FamilyOf search, so the order of kFamilies does not matter.
  UpgradeType type;
  // The saved levels; the assistants keep theirs in one record per assistant instead.
  std::span<const SavedLevel> saved;
  // Account levels read at least 1 and are kept once read.
  bool accountRule;
  // The highest level the family's table rows allow.
  int32_t (*maxLevel)(int32_t id, int32_t attr);
  // The attribute whose rise reports `task` (0: none).
  int32_t taskAttr;
  // Read only when taskAttr is not 0; the converter entry therefore leaves it value-initialized.
  TaskType task;
  // The logged "attribute_id" is the attribute plus this; negative: a rise is not logged.
  int32_t analyticsOffset;
};

// A new family needs an entry here, and its UpgradeType value must fit the levels_ array, which
// has six slots. The maxLevel functions share one signature; only the assistants' uses `id`,
// because their rows are kept per assistant.
constexpr Family kFamilies[] = {
    {UpgradeType::Account, kAccountLevels, true,
     [](int32_t, int32_t attr) {
       return HighestLevel(Config().AccountUpgradeConfig, [attr](const auto& r) { return r.AccountAttribute == attr; });
     },
     ToInt(AccountAttributeType::PlayerSpeed), TaskType::UpgradePlayerSpeed, -1},
    {UpgradeType::Vehicle, kVehicleLevels, false,
     [](int32_t, int32_t attr) {
       return HighestLevel(Config().VehicleUpgradeConfig, [attr](const auto& r) { return r.VehicleAttribute == attr; });
     },
     ToInt(VehicleAttributeType::Depth), TaskType::UnlockArea, 2},
    {UpgradeType::Assistant,
     {},
     false,
     [](int32_t id, int32_t attr) {
       return HighestLevel(Config().AssistantUpgradeConfig,
                           [id, attr](const auto& r) { return r.AssistantID == id && r.AssistantAttribute == attr; });
     },
     ToInt(AssistantAttribute::Speed),
     TaskType::UpgradeAssist01Speed,
     7},
    {UpgradeType::Player, kPlayerLevels, false,
     [](int32_t, int32_t attr) { return static_cast<int32_t>(Config().GetPlayerMaxLevel(attr)); },
     ToInt(PlayerAttribute::Speed), TaskType::UpgradePlayerSpeed, 0},
    {UpgradeType::Converter, kConverterLevels, false,
     [](int32_t, int32_t attr) {
       return HighestLevel(Config().ConverterUpgradeConfig,
                           [attr](const auto& r) { return r.ConverterAttribute == attr; });
     },
     0, TaskType{}, 9},
};

// Null for a type that has no entry. Callers turn that into a level or maximum of 0, or into no
// action.
const Family* FamilyOf(UpgradeType type) {
  for (const Family& f : kFamilies)
    if (f.type == type) return &f;
  return nullptr;
}

// The assistants' span is empty, so the search finds nothing for them.
const SavedLevel* SavedOf(const Family& family, int32_t attr) {
  for (const SavedLevel& s : family.saved)
    if (s.attr == attr) return &s;
  return nullptr;
}

// The world values: the family and attribute whose level picks the row, and the account bonus.
struct ValueRow {
  WorldValue value;
  // Used in the error line of AttributeLevels::Value when the table lacks a row.
  const char* name;
  UpgradeType family;
  // Passed both to Level and to the config lookup, so it must be the number that the saved levels
  // and the table rows agree on.
  int32_t attr;
  AccountAttributeType bonus;
};

// AttributeLevels::Value sends Player entries to GetPlayerConfig and the rest to GetCarConfig. An
// entry of another family would need its own branch there.
constexpr ValueRow kValues[] = {
    {WorldValue::PlayerSpeed, "GetPlayerSpeedV", UpgradeType::Player, 1, AccountAttributeType::PlayerSpeed},
    {WorldValue::PlayerCapacity, "GetPlayerCapacityV", UpgradeType::Player, 2, AccountAttributeType::PlayerCapacity},
    {WorldValue::CarSpeed, "GetCarSpeedV", UpgradeType::Vehicle, 1, AccountAttributeType::VehicleSpeed},
    {WorldValue::DrillAttack, "GetCarDrillAttackV", UpgradeType::Vehicle, 2, AccountAttributeType::DrillDamage},
    {WorldValue::CollectRange, "GetCarCollectRangeV", UpgradeType::Vehicle, 3, AccountAttributeType::CollectRange},
    {WorldValue::CrystalAttack, "GetCarCrystalAttackV", UpgradeType::Vehicle, 5, AccountAttributeType::CrystalDamage},
};

std::string Now() { return std::to_string(framework::TimeUtil::GetCurrentUTCMilliSeconds()); }

}  // namespace

// ---- Levels --------------------------------------------------------------------------------

int32_t AttributeLevels::Level(UpgradeType type, int32_t attrType) {
  const Family* family = FamilyOf(type);
  // An assistant's level needs an id as well, which this signature lacks; GetAttrLevel covers that
  // family. The family check also comes before the type is used as an array index.
  if (!family || type == UpgradeType::Assistant) return 0;
  auto& cache = levels_[ToInt(type)];
  // Account levels get here by being read or set, the other families' levels only through
  // SetLevel. Once cached, a level no longer follows changes made directly in the save.
  if (auto it = cache.find(attrType); it != cache.end()) return it->second;
  const SavedLevel* saved = SavedOf(*family, attrType);
  int32_t level = saved ? (Storage().*saved->get)() : 0;
  // Returned without caching, so until SetLevel is called these families read the save afresh each
  // time.
  if (!family->accountRule) return level;
  // A saved 0 reads as 1 and a saved 4 stays 4. The lifted value goes to the cache but is not
  // written back to the save.
  level = saved ? std::max(level, 1) : 1;
  cache[attrType] = level;
  return level;
}

int32_t AttributeLevels::MaxLevel(UpgradeType type, int32_t attrType, int32_t id) const {
  const Family* family = FamilyOf(type);
  // A type without an entry gets a maximum of 0, so a level of 0 or more cannot rise in
  // CanUpgrade.
  return family ? family->maxLevel(id, attrType) : 0;
}

void AttributeLevels::SetLevel(UpgradeType type, int32_t attrType, int32_t level) {
  const Family* family = FamilyOf(type);
  if (!family || type == UpgradeType::Assistant) return;
  // The cache must change along with the save: Level looks here first, and a stale entry would
  // hide the new level.
  levels_[ToInt(type)][attrType] = level;
  if (const SavedLevel* saved = SavedOf(*family, attrType)) (Storage().*saved->set)(level);
}

persistence::RobotProperty& AttributeLevels::Assistant(int32_t id) {
  if (auto it = assistants_.find(id); it != assistants_.end()) return it->second;
  // Loaded from the save on first use. The reference points into a std::map and stays valid when
  // other assistants are added later.
  return assistants_[id] = Storage().GetRobotProperty(id);
}

void AttributeLevels::SetAssistant(int32_t id, const persistence::RobotProperty& property) {
  persistence::RobotProperty copy = property;  // `property` may be the cached record itself
  assistants_[id] = copy;
  // Ids 1 to 4 are written to the save; a record with another id is kept in the cache alone.
  if (id >= 1 && id <= 4) Storage().SetRobotProperty(id, copy);
}

// Takes the family as a plain integer. An unknown number reaches Level and reads 0, and `id`
// matters only for assistants.
int32_t AttributeLevels::GetAttrLevel(int32_t upgradeType, int32_t attrType, int32_t id) {
  const auto type = static_cast<UpgradeType>(upgradeType);
  if (type != UpgradeType::Assistant) return Level(type, attrType);
  const auto& record = Assistant(id);
  // Every attribute other than Speed reads the carry level; Upgrade makes the same split, and the
  // two must agree.
  return attrType == ToInt(AssistantAttribute::Speed) ? record.speed_level : record.carry_level;
}

// ---- Raising levels ------------------------------------------------------------------------

bool AttributeLevels::CanUpgrade(UpgradeType type, int32_t attrType, int32_t id) {
  // The hire check comes first, so an assistant that is not hired is refused whatever its levels
  // are.
  if (type == UpgradeType::Assistant && !Assistant(id).unlock) return false;
  // With a maximum of 5, level 4 may rise and level 5 may not. A family without matching rows has
  // maximum 0 and cannot rise from 0.
  return GetAttrLevel(ToInt(type), attrType, id) < MaxLevel(type, attrType, id);
}

void AttributeLevels::Upgrade(UpgradeType type, int32_t attrType, int32_t costTyp, int32_t costNum, int32_t id) {
  const Family* family = FamilyOf(type);
  // Leaves before anything is saved, reported or logged. The cost arguments are used for the log
  // alone; no currency is taken here.
  if (!family || !CanUpgrade(type, attrType, id)) return;
  int32_t raised = 0;
  if (type == UpgradeType::Assistant) {
    persistence::RobotProperty record = Assistant(id);
    // The pre-increment gives the new level: speed_level 2 becomes 3 and `raised` is 3. The change
    // is made on a copy and takes effect through SetAssistant, which updates cache and save
    // together.
    raised = attrType == ToInt(AssistantAttribute::Speed) ? ++record.speed_level : ++record.carry_level;
    SetAssistant(id, record);
  } else {
    // For an account attribute saved as 0, Level gives 1, so the first rise stores 2.
    raised = Level(type, attrType) + 1;
    SetLevel(type, attrType, raised);
  }
  // Saved before the task report, so its listeners read the new level.
  if (family->taskAttr != 0 && attrType == family->taskAttr) Models().Task().DoTask(ToInt(family->task), 1);
  // Sent for every family, including the account one, whose rise is not logged below.
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
  if (family->analyticsOffset < 0) return;
  // The offset shifts each family's attribute numbers in the log: vehicle attribute 5 is logged as
  // 7, assistant attribute 1 as 8 and converter attribute 1 as 10.
  const int32_t attrId = attrType + family->analyticsOffset;
  if (type == UpgradeType::Assistant) {
    LogAssitantAttributeUpgrade(id, attrId, raised, costTyp, costNum);
  } else {
    LogAttributeUpgrade(attrId, raised, costTyp, costNum);
  }
}

// Stops at the first attribute that can be afforded. Reading the levels also fills the account
// cache.
bool AttributeLevels::ShowUpgradeAccountReddot() {
  int64_t stars = Models().Currency().Star;
  // The six account attributes listed in kAccountLevels; a seventh would need this bound raised.
  for (int32_t type = 1; type <= 6; ++type) {
    int32_t lv = Level(UpgradeType::Account, type);
    // An attribute at its maximum has no next step, so its row must not light the dot.
    if (lv >= MaxLevel(UpgradeType::Account, type)) continue;
    // The price of a rise stands in the row of the current level: going from 3 to 4 is priced by
    // row 3.
    const config::AccountUpgradeConfigItem* row = Config().GetAccountUpgradeConfigItem(type, lv);
    if (!row) continue;  // a gap in the table offers nothing
    // Having exactly the price is enough: 10 stars against a cost of 10 light the dot.
    if (stars >= row->StarsCosts) return true;
  }
  return false;
}

// ---- Values --------------------------------------------------------------------------------

float AttributeLevels::AccountBonus(int32_t type) {
  int32_t level = Level(UpgradeType::Account, type);
  // Level reads at least 1 for an account attribute unless SetLevel has cached a 0; that 0 gives
  // no bonus and skips the table.
  if (level == 0) return 0.0f;
  return Config().GetAccountAttrTotalValue(type, level);
}

std::optional<float> AttributeLevels::Value(WorldValue value) {
  const auto* row =
      std::find_if(std::begin(kValues), std::end(kValues), [value](const ValueRow& r) { return r.value == value; });
  // A value without an entry in kValues gives no result, and unlike a missing table row it logs
  // nothing.
  if (row == std::end(kValues)) return std::nullopt;
  const int32_t lv = Level(row->family, row->attr);
  // Kept optional so that a row holding 0 differs from a missing row: the first still yields 0
  // plus the bonus, the second yields nothing.
  std::optional<double> base;
  if (row->family == UpgradeType::Player) {
    if (const auto* r = Config().GetPlayerConfig(lv, row->attr)) base = r->Value;
  } else if (const auto* r = Config().GetCarConfig(lv, row->attr)) {
    base = r->Value;
  }
  if (!base) {
    // A gap in the table must not collapse the world value to the bonus: the caller keeps its own.
    engine::Log::Error("{}: no table row for level {}; the value is kept", row->name, lv);
    return std::nullopt;
  }
  // The base is narrowed to float before the bonus is added, so the sum is made in float. A base
  // of 3.5 with a bonus of 0.5 gives 4.
  return static_cast<float>(*base) + AccountBonus(ToInt(row->bonus));
}

// ---- Analytics -----------------------------------------------------------------------------

void AttributeLevels::LogAttributeUpgrade(int32_t attrId, int32_t attrLv, int32_t costTyp, int32_t cost) {
  // `attrId` is the id already shifted by the family's offset, and `attrLv` is the level after the
  // rise. The numbers go out as decimal text because the dictionary holds strings.
  platform::LogMgr::Instance().AddLog("attribute",
                                      platform::StringDictionary{{"type", "attribute_upgrade"},
                                                                 {"event_time", Now()},
                                                                 {"level", "1"},
                                                                 {"attribute_id", std::to_string(attrId)},
                                                                 {"attribute_after_change", std::to_string(attrLv)},
                                                                 {"upgrade_way", std::to_string(costTyp)},
                                                                 {"cost", std::to_string(cost)}});
}

// Shares the "attribute_upgrade" type with LogAttributeUpgrade; the added "asst_id" tells whose
// level rose.
void AttributeLevels::LogAssitantAttributeUpgrade(int32_t assId, int32_t attrId, int32_t attrLv, int32_t costTyp,
                                                  int32_t cost) {
  platform::LogMgr::Instance().AddLog("attribute",
                                      platform::StringDictionary{{"type", "attribute_upgrade"},
                                                                 {"asst_id", std::to_string(assId)},
                                                                 {"event_time", Now()},
                                                                 {"level", "1"},
                                                                 {"attribute_id", std::to_string(attrId)},
                                                                 {"attribute_after_change", std::to_string(attrLv)},
                                                                 {"upgrade_way", std::to_string(costTyp)},
                                                                 {"cost", std::to_string(cost)}});
}

// Only writes the log entry; unlocking the assistant and taking the payment are left to the
// caller.
void AttributeLevels::LogHireAsst(int32_t assId, int32_t costTyp, int32_t costNum) {
  platform::LogMgr::Instance().AddLog("attribute", platform::StringDictionary{{"type", "hire_asst"},
                                                                              {"event_time", Now()},
                                                                              {"level", "1"},
                                                                              {"asst_id", std::to_string(assId)},
                                                                              {"upgrade_way", std::to_string(costTyp)},
                                                                              {"cost", std::to_string(costNum)}});
}

}  // namespace game

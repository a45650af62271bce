#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "persistence/CustomPrefesUtil.h"
#include "persistence/SaveKeys.h"
#include "persistence/SaveRecords.h"

namespace Model {

/// What the save model needs of the building table: the `Costs` of a building's row.
struct BuildingCost {
  enum class Status : uint8_t { TablesNotLoaded, NoRow, Found };
  Status status = Status::TablesNotLoaded;
  int32_t costs = 0;
};
/// Looks a building id up in the building table.
using BuildingCostLookup = std::function<BuildingCost(int32_t buildId)>;

/// The typed face of the save: one property per saved value (getter `name()`, setter
/// `Setname(value)`), each bound to its key, type and default (persistence/SaveKeys.h). Setters
/// save at once. Cached properties read the store on their first get only; records and lists are
/// handed out by reference from the cache: change the returned object, then pass it to its setter
/// (or a list operation) to save it. Defaults are returned and cached, never written.
///
/// Main thread only, except that OreItemList() may be read from a worker once it is cached.
class StorageModel {
 public:
  /// Reads nothing: every cache starts unread.
  StorageModel() = default;
  StorageModel(const StorageModel&) = delete;
  StorageModel& operator=(const StorageModel&) = delete;

  /// The building table, needed by the first get of BuildingStates and by SetBuildingState when
  /// it appends. Until one is set the tables count as not loaded.
  void SetBuildingCostLookup(BuildingCostLookup lookup) { buildingCosts_ = std::move(lookup); }

  // Numbers and flags.
  int32_t guideSubStep() { return Cached(persistence::keys::guideSubStep, guideSubStep_); }
  void SetguideSubStep(int32_t value) { StoreCached(persistence::keys::guideSubStep, guideSubStep_, value); }
  int32_t ores_level() { return Cached(persistence::keys::ores_level, ores_level_); }
  void Setores_level(int32_t value) { StoreCached(persistence::keys::ores_level, ores_level_, value); }
  int64_t money() { return Read(persistence::keys::money); }
  void Setmoney(int64_t value) { Store(persistence::keys::money, value); }
  int64_t StarNum() { return Read(persistence::keys::StarNum); }
  void SetStarNum(int64_t value) { Store(persistence::keys::StarNum, value); }
  bool IsPropUnlcok() { return Cached(persistence::keys::IsPropUnlcok, IsPropUnlcok_); }
  void SetIsPropUnlcok(bool value) { StoreCached(persistence::keys::IsPropUnlcok, IsPropUnlcok_, value); }
  bool IsTaskUnlcok() { return Cached(persistence::keys::IsTaskUnlcok, IsTaskUnlcok_); }
  void SetIsTaskUnlcok(bool value) { StoreCached(persistence::keys::IsTaskUnlcok, IsTaskUnlcok_, value); }
  bool IsCrystalUnlock() { return Cached(persistence::keys::IsCrystalUnlock, IsCrystalUnlock_); }
  void SetIsCrystalUnlock(bool value) { StoreCached(persistence::keys::IsCrystalUnlock, IsCrystalUnlock_, value); }
  bool IsAdInterUnlock() { return Cached(persistence::keys::IsAdInterUnlock, IsAdInterUnlock_); }
  void SetIsAdInterUnlock(bool value) { StoreCached(persistence::keys::IsAdInterUnlock, IsAdInterUnlock_, value); }
  int32_t PlayerColorIdx() { return Read(persistence::keys::PlayerColorIdx); }
  void SetPlayerColorIdx(int32_t value) { Store(persistence::keys::PlayerColorIdx, value); }
  int32_t PlayerLevel() { return Read(persistence::keys::PlayerLevel); }
  void SetPlayerLevel(int32_t value) { Store(persistence::keys::PlayerLevel, value); }
  int32_t PlayerExp() { return Read(persistence::keys::PlayerExp); }
  void SetPlayerExp(int32_t value) { Store(persistence::keys::PlayerExp, value); }
  int32_t player_speed_level() { return Read(persistence::keys::player_speed_level); }
  void Setplayer_speed_level(int32_t value) { Store(persistence::keys::player_speed_level, value); }
  int32_t player_carry_level() { return Read(persistence::keys::player_carry_level); }
  void Setplayer_carry_level(int32_t value) { Store(persistence::keys::player_carry_level, value); }
  int32_t car_speed_level() { return Read(persistence::keys::car_speed_level); }
  void Setcar_speed_level(int32_t value) { Store(persistence::keys::car_speed_level, value); }
  int32_t drill_attack_level() { return Read(persistence::keys::drill_attack_level); }
  void Setdrill_attack_level(int32_t value) { Store(persistence::keys::drill_attack_level, value); }
  int32_t collect_range_level() { return Read(persistence::keys::collect_range_level); }
  void Setcollect_range_level(int32_t value) { Store(persistence::keys::collect_range_level, value); }
  int32_t crystal_attack_level() { return Read(persistence::keys::crystal_attack_level); }
  void Setcrystal_attack_level(int32_t value) { Store(persistence::keys::crystal_attack_level, value); }
  int32_t extra_player_speed_level() { return Read(persistence::keys::extra_player_speed_level); }
  void Setextra_player_speed_level(int32_t value) { Store(persistence::keys::extra_player_speed_level, value); }
  int32_t extra_player_carry_level() { return Read(persistence::keys::extra_player_carry_level); }
  void Setextra_player_carry_level(int32_t value) { Store(persistence::keys::extra_player_carry_level, value); }
  int32_t extra_car_speed_level() { return Read(persistence::keys::extra_car_speed_level); }
  void Setextra_car_speed_level(int32_t value) { Store(persistence::keys::extra_car_speed_level, value); }
  int32_t extra_drill_attack_level() { return Read(persistence::keys::extra_drill_attack_level); }
  void Setextra_drill_attack_level(int32_t value) { Store(persistence::keys::extra_drill_attack_level, value); }
  int32_t extra_collect_range_level() { return Read(persistence::keys::extra_collect_range_level); }
  void Setextra_collect_range_level(int32_t value) { Store(persistence::keys::extra_collect_range_level, value); }
  int32_t extra_crystal_attack_level() { return Read(persistence::keys::extra_crystal_attack_level); }
  void Setextra_crystal_attack_level(int32_t value) { Store(persistence::keys::extra_crystal_attack_level, value); }
  int32_t converter_speed_level() { return Read(persistence::keys::converter_speed_level); }
  void Setconverter_speed_level(int32_t value) { Store(persistence::keys::converter_speed_level, value); }
  int32_t converter_capacity_level() { return Read(persistence::keys::converter_capacity_level); }
  void Setconverter_capacity_level(int32_t value) { Store(persistence::keys::converter_capacity_level, value); }
  bool firstSaveOre() { return Cached(persistence::keys::firstSaveOre, firstSaveOre_); }
  void SetfirstSaveOre(bool value) { StoreCached(persistence::keys::firstSaveOre, firstSaveOre_, value); }
  int32_t generatorOreItemCounter() {
    return Cached(persistence::keys::generatorOreItemCounter, generatorOreItemCounter_);
  }
  void SetgeneratorOreItemCounter(int32_t value) {
    StoreCached(persistence::keys::generatorOreItemCounter, generatorOreItemCounter_, value);
  }
  int32_t Trigger_SaleMoney() { return Cached(persistence::keys::Trigger_SaleMoney, Trigger_SaleMoney_); }
  void SetTrigger_SaleMoney(int32_t value) {
    StoreCached(persistence::keys::Trigger_SaleMoney, Trigger_SaleMoney_, value);
  }
  int32_t Trigger_SaleProcessMoney() {
    return Cached(persistence::keys::Trigger_SaleProcessMoney, Trigger_SaleProcessMoney_);
  }
  void SetTrigger_SaleProcessMoney(int32_t value) {
    StoreCached(persistence::keys::Trigger_SaleProcessMoney, Trigger_SaleProcessMoney_, value);
  }
  int32_t SaleCarCapacity() { return Cached(persistence::keys::SaleCarCapacity, SaleCarCapacity_); }
  void SetSaleCarCapacity(int32_t value) { StoreCached(persistence::keys::SaleCarCapacity, SaleCarCapacity_, value); }
  int32_t ProcessSaleCarCapacity() {
    return Cached(persistence::keys::ProcessSaleCarCapacity, ProcessSaleCarCapacity_);
  }
  void SetProcessSaleCarCapacity(int32_t value) {
    StoreCached(persistence::keys::ProcessSaleCarCapacity, ProcessSaleCarCapacity_, value);
  }
  int64_t DailyQuestRefreshTime() { return Read(persistence::keys::DailyQuestRefreshTime); }
  void SetDailyQuestRefreshTime(int64_t value) { Store(persistence::keys::DailyQuestRefreshTime, value); }
  int32_t Ore2Count() { return Cached(persistence::keys::Ore2Count, Ore2Count_); }
  void SetOre2Count(int32_t value) { StoreCached(persistence::keys::Ore2Count, Ore2Count_, value); }
  bool FirstOper() { return Cached(persistence::keys::FirstOper, FirstOper_); }
  void SetFirstOper(bool value) { StoreCached(persistence::keys::FirstOper, FirstOper_, value); }

  // Texts (not cached).
  std::string PlayerName() { return Read(persistence::keys::PlayerName); }
  void SetPlayerName(const std::string& value) { Store(persistence::keys::PlayerName, value); }
  std::string DailyQuestSaveStr() { return Read(persistence::keys::DailyQuestSaveStr); }
  void SetDailyQuestSaveStr(const std::string& value) { Store(persistence::keys::DailyQuestSaveStr, value); }
  std::string TaskSaveStr() { return Read(persistence::keys::TaskSaveStr); }
  void SetTaskSaveStr(const std::string& value) { Store(persistence::keys::TaskSaveStr, value); }

  // Records and lists in the store (JSON, cached).
  std::vector<int32_t>& guideSpecialSteps() {
    return CachedJson(persistence::keys::guideSpecialSteps, guideSpecialSteps_);
  }
  void SetguideSpecialSteps(const std::vector<int32_t>& value) {
    StoreJson(persistence::keys::guideSpecialSteps, guideSpecialSteps_, value);
  }
  persistence::RobotProperty& robot1() { return CachedJson(persistence::keys::robot1, robots_[0]); }
  void Setrobot1(const persistence::RobotProperty& value) { StoreJson(persistence::keys::robot1, robots_[0], value); }
  persistence::RobotProperty& robot2() { return CachedJson(persistence::keys::robot2, robots_[1]); }
  void Setrobot2(const persistence::RobotProperty& value) { StoreJson(persistence::keys::robot2, robots_[1], value); }
  persistence::RobotProperty& robot3() { return CachedJson(persistence::keys::robot3, robots_[2]); }
  void Setrobot3(const persistence::RobotProperty& value) { StoreJson(persistence::keys::robot3, robots_[2], value); }
  persistence::RobotProperty& robot4() { return CachedJson(persistence::keys::robot4, robots_[3]); }
  void Setrobot4(const persistence::RobotProperty& value) { StoreJson(persistence::keys::robot4, robots_[3], value); }
  persistence::PlayerCarStateProperty& car_state() { return CachedJson(persistence::keys::car_state, car_state_); }
  void Setcar_state(const persistence::PlayerCarStateProperty& value) {
    StoreJson(persistence::keys::car_state, car_state_, value);
  }
  std::vector<int32_t>& GuideSaleCarCapacity() {
    return CachedJson(persistence::keys::GuideSaleCarCapacity, GuideSaleCarCapacity_);
  }
  void SetGuideSaleCarCapacity(const std::vector<int32_t>& value) {
    StoreJson(persistence::keys::GuideSaleCarCapacity, GuideSaleCarCapacity_, value);
  }
  /// The buildings. The first get makes the default list from the building table when nothing is
  /// stored; before the tables are loaded it returns that list uncached (money 0) with an error line.
  std::vector<persistence::BuildingState>& BuildingStates();
  void SetBuildingStates(const std::vector<persistence::BuildingState>& value) {
    StoreJson(persistence::keys::BuildingStates, BuildingStates_, value);
  }

  // List files (cached). The ore-item and zone-stack setters say whether the file was written.
  std::vector<persistence::OreInfo>& OreList() { return CachedFile(persistence::keys::OreList, OreList_); }
  void SetOreList(const std::vector<persistence::OreInfo>& value) {
    StoreFile(persistence::keys::OreList, OreList_, value);
  }
  std::vector<persistence::OreItemInfo>& OreItemList() {
    return CachedFile(persistence::keys::OreItemList, OreItemList_);
  }
  bool SetOreItemList(const std::vector<persistence::OreItemInfo>& value) {
    return StoreFile(persistence::keys::OreItemList, OreItemList_, value);
  }
  std::vector<persistence::TriggerOre>& Trigger_CollectArea_OreList() {
    return CachedFile(persistence::keys::Trigger_CollectArea_OreList, zones_[0]);
  }
  bool SetTrigger_CollectArea_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_CollectArea_OreList, zones_[0], value);
  }
  std::vector<persistence::TriggerOre>& Trigger_Sale_OreList() {
    return CachedFile(persistence::keys::Trigger_Sale_OreList, zones_[1]);
  }
  bool SetTrigger_Sale_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_Sale_OreList, zones_[1], value);
  }
  std::vector<persistence::TriggerOre>& Trigger_SaleRemain_OreList() {
    return CachedFile(persistence::keys::Trigger_SaleRemain_OreList, zones_[2]);
  }
  bool SetTrigger_SaleRemain_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_SaleRemain_OreList, zones_[2], value);
  }
  std::vector<persistence::TriggerOre>& Trigger_ProcessInput_OreList() {
    return CachedFile(persistence::keys::Trigger_ProcessInput_OreList, zones_[3]);
  }
  bool SetTrigger_ProcessInput_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_ProcessInput_OreList, zones_[3], value);
  }
  std::vector<persistence::TriggerOre>& Trigger_ProcessOut_OreList() {
    return CachedFile(persistence::keys::Trigger_ProcessOut_OreList, zones_[4]);
  }
  bool SetTrigger_ProcessOut_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_ProcessOut_OreList, zones_[4], value);
  }
  std::vector<persistence::TriggerOre>& Trigger_ProcessSale_OreList() {
    return CachedFile(persistence::keys::Trigger_ProcessSale_OreList, zones_[5]);
  }
  bool SetTrigger_ProcessSale_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_ProcessSale_OreList, zones_[5], value);
  }
  std::vector<persistence::TriggerOre>& Trigger_ProcessSaleRemain_OreList() {
    return CachedFile(persistence::keys::Trigger_ProcessSaleRemain_OreList, zones_[6]);
  }
  bool SetTrigger_ProcessSaleRemain_OreList(const std::vector<persistence::TriggerOre>& value) {
    return StoreFile(persistence::keys::Trigger_ProcessSaleRemain_OreList, zones_[6], value);
  }

  // Guide steps.
  bool hasGuideSpecialStep(int32_t step);
  /// Appends and saves when the step is new; otherwise nothing.
  void addGuideSpecialStep(int32_t step);

  // Assistants 1 to 4; any other id gets a new default record that is neither cached nor saved.
  persistence::RobotProperty GetRobotProperty(int32_t id);
  void SetRobotProperty(int32_t id, const persistence::RobotProperty& data);

  // Ore rocks and loose ore items. Every save writes the whole list file.
  /// Sets Step of the first rock with this id and saves; nothing when there is none.
  void UpdateOreList(int32_t id, int32_t step);
  /// Removes every rock with this id; saves only when one was removed.
  void RemoveOreList(int32_t id);
  /// Appends and saves; a null record is ignored.
  void AddOreList(const persistence::OreInfo* info);
  /// Removes every item with this id; saves only when one was removed.
  void RemoveOreItemList(int32_t id);
  /// Appends and saves unless the record is null or its Position.Z is 0 or less.
  void AddOreItemList(const persistence::OreItemInfo* info);

  // Buildings. A change that needs the building table while it is not loaded writes an error line
  // and changes nothing.
  /// The first entry of this building id, or null. Valid until the list next changes.
  persistence::BuildingState* GetBuildingState(int32_t buildId);
  /// That entry's State, or 0 (BuildState.None) without an entry.
  int32_t GetBuildingStateV(int32_t buildId);
  /// Sets the entry's State, or appends an entry with the row's Costs as BuildMoney; saves.
  void SetBuildingState(int32_t buildId, int32_t state);
  /// Sets the entry's BuildMoney and saves; nothing without an entry.
  void SetBuildingMoney(int32_t buildId, int32_t money);

 private:
  template <typename T>
  static T Read(const persistence::keys::Pref<T>& key) {
    return persistence::CustomPrefesUtil::GetCommonData(key.name, key.defaultValue);
  }
  static std::string Read(const persistence::keys::Pref<std::string_view>& key) {
    return persistence::CustomPrefesUtil::GetCommonData(key.name, std::string(key.defaultValue));
  }
  template <typename T>
  static void Store(const persistence::keys::Pref<T>& key, const T& value) {
    persistence::CustomPrefesUtil::SaveCommonData(key.name, value);
  }
  static void Store(const persistence::keys::Pref<std::string_view>& key, const std::string& value) {
    persistence::CustomPrefesUtil::SaveCommonData(key.name, value);
  }
  template <typename T>
  static T Cached(const persistence::keys::Pref<T>& key, std::optional<T>& cache) {
    if (!cache) cache = Read(key);
    return *cache;
  }
  template <typename T>
  static void StoreCached(const persistence::keys::Pref<T>& key, std::optional<T>& cache, T value) {
    cache = value;
    Store(key, value);
  }
  template <typename T>
  static T& CachedJson(const persistence::keys::Json<T>& key, std::optional<T>& cache) {
    if (!cache) cache = persistence::CustomPrefesUtil::GetCommonData(key.name, T{});
    return *cache;
  }
  template <typename T>
  static void StoreJson(const persistence::keys::Json<T>& key, std::optional<T>& cache, const T& value) {
    if (!cache || &*cache != &value) cache = value;
    persistence::CustomPrefesUtil::SaveCommonData(key.name, *cache);
  }
  template <typename T>
  static std::vector<T>& CachedFile(const persistence::keys::File<T>& key, std::optional<std::vector<T>>& cache) {
    if (!cache) cache = persistence::CustomPrefesUtil::GetBinary<T>(key.name);
    return *cache;
  }
  template <typename T>
  static bool StoreFile(const persistence::keys::File<T>& key, std::optional<std::vector<T>>& cache,
                        const std::vector<T>& value) {
    if (!cache || &*cache != &value) cache = value;
    return persistence::CustomPrefesUtil::SaveBinary(key.name, *cache);
  }

  // The default building list with each entry's BuildMoney from the table; nullopt while the
  // tables are not loaded.
  std::optional<std::vector<persistence::BuildingState>> DefaultBuildings();
  // The cached building list, read or made on first use; null while nothing is stored and the
  // tables are not loaded.
  std::vector<persistence::BuildingState>* LoadBuildings();
  // The cached building list for a change, or null (with an error line) while only the uncached
  // default exists.
  std::vector<persistence::BuildingState>* BuildingsForChange(const char* operation, int32_t buildId);

  BuildingCostLookup buildingCosts_;

  std::optional<int32_t> guideSubStep_;
  std::optional<int32_t> ores_level_;
  std::optional<bool> IsPropUnlcok_;
  std::optional<bool> IsTaskUnlcok_;
  std::optional<bool> IsCrystalUnlock_;
  std::optional<bool> IsAdInterUnlock_;
  std::optional<bool> firstSaveOre_;
  std::optional<int32_t> generatorOreItemCounter_;
  std::optional<int32_t> Trigger_SaleMoney_;
  std::optional<int32_t> Trigger_SaleProcessMoney_;
  std::optional<int32_t> SaleCarCapacity_;
  std::optional<int32_t> ProcessSaleCarCapacity_;
  std::optional<int32_t> Ore2Count_;
  std::optional<bool> FirstOper_;

  std::optional<std::vector<int32_t>> guideSpecialSteps_;
  std::optional<persistence::RobotProperty> robots_[4];
  std::optional<persistence::PlayerCarStateProperty> car_state_;
  std::optional<std::vector<int32_t>> GuideSaleCarCapacity_;
  std::optional<std::vector<persistence::BuildingState>> BuildingStates_;
  // What BuildingStates() hands out while the tables are not loaded and nothing is stored.
  std::vector<persistence::BuildingState> uncachedBuildings_;

  std::optional<std::vector<persistence::OreInfo>> OreList_;
  std::optional<std::vector<persistence::OreItemInfo>> OreItemList_;
  std::optional<std::vector<persistence::TriggerOre>> zones_[7];
};

}  // namespace Model

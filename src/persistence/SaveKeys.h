#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SaveRecords.h"

// Every saved key of the game with its storage kind, type and default. The game keys are part of
// the save format: never change a name.
namespace persistence {

/// How a key is stored.
enum class SaveKind : uint8_t {
  Int,          // pref: 32-bit integer text
  Long,         // pref: 64-bit integer text
  Bool,         // pref: "1" or "0"
  Text,         // pref: the text itself
  Json,         // pref: the JSON text of a record or list
  OreInfoFile,  // list file of OreInfo
  OreItemInfoFile,
  TriggerOreFile,
};

namespace keys {

/// A number, flag or text in the encrypted store, with its default.
template <typename T>
struct Pref {
  std::string_view name;
  T defaultValue;
};
/// A record or list stored as JSON in the encrypted store.
template <typename T>
struct Json {
  std::string_view name;
};
/// A list file of records T.
template <typename T>
struct File {
  std::string_view name;
};

// Saved directly by services through the facade.
inline constexpr Pref<int32_t> music_open{"music_open", 1};
inline constexpr Pref<int32_t> sound_open{"sound_open", 1};
inline constexpr Pref<std::string_view> language{"language", ""};
inline constexpr Pref<std::string_view> gaid{"gaid", ""};
inline constexpr Pref<int32_t> play_level{"play_level", 1};
inline constexpr Pref<int32_t> login_count{"login_count", 0};
inline constexpr Pref<int32_t> shown_guide{"shown_guide", 0};

// The save model's numbers and flags, named by their properties.
inline constexpr Pref<int32_t> guideSubStep{"guideSubStep", 0};
inline constexpr Pref<int32_t> ores_level{"ores_level", 1};
inline constexpr Pref<int64_t> money{"money", 40};
inline constexpr Pref<int64_t> StarNum{"star_num", 0};
inline constexpr Pref<bool> IsPropUnlcok{"IsPropUnlcok", false};
inline constexpr Pref<bool> IsTaskUnlcok{"IsTaskUnlcok", false};
inline constexpr Pref<bool> IsCrystalUnlock{"IsCrystalUnlock", false};
inline constexpr Pref<bool> IsAdInterUnlock{"IsAdInterUnlock", false};
inline constexpr Pref<int32_t> PlayerColorIdx{"player_color_idx", 0};
inline constexpr Pref<int32_t> PlayerLevel{"player_level", 1};
inline constexpr Pref<int32_t> PlayerExp{"player_exp", 0};
inline constexpr Pref<int32_t> player_speed_level{"player_speed_level", 1};
inline constexpr Pref<int32_t> player_carry_level{"player_carry_level", 1};
inline constexpr Pref<int32_t> car_speed_level{"car_speed_level", 1};
inline constexpr Pref<int32_t> drill_attack_level{"drill_attack_level", 1};
inline constexpr Pref<int32_t> collect_range_level{"collect_range_level", 1};
inline constexpr Pref<int32_t> crystal_attack_level{"crystal_attack_level", 1};
inline constexpr Pref<int32_t> extra_player_speed_level{"extra_player_speed_level", 1};
inline constexpr Pref<int32_t> extra_player_carry_level{"extra_player_carry_level", 1};
inline constexpr Pref<int32_t> extra_car_speed_level{"extra_car_speed_level", 1};
inline constexpr Pref<int32_t> extra_drill_attack_level{"extra_drill_attack_level", 1};
inline constexpr Pref<int32_t> extra_collect_range_level{"extra_collect_range_level", 1};
inline constexpr Pref<int32_t> extra_crystal_attack_level{"extra_crystal_attack_level", 1};
inline constexpr Pref<int32_t> converter_speed_level{"converter_speed_level", 1};
inline constexpr Pref<int32_t> converter_capacity_level{"converter_capacity_level", 1};
inline constexpr Pref<bool> firstSaveOre{"firstSaveOre", true};
inline constexpr Pref<int32_t> generatorOreItemCounter{"generatorOreItemCounter", 0};
inline constexpr Pref<int32_t> Trigger_SaleMoney{"Trigger_SaleMoney", 0};
inline constexpr Pref<int32_t> Trigger_SaleProcessMoney{"Trigger_SaleProcessMoney", 0};
inline constexpr Pref<int32_t> SaleCarCapacity{"SaleCarCapacity", 0};
inline constexpr Pref<int32_t> ProcessSaleCarCapacity{"ProcessSaleCarCapacity", 0};
inline constexpr Pref<int64_t> DailyQuestRefreshTime{"daily_quest_refresh_time", 0};
inline constexpr Pref<int32_t> Ore2Count{"Ore2Count", 0};
inline constexpr Pref<bool> FirstOper{"FirstOper", true};

// The save model's texts.
inline constexpr Pref<std::string_view> PlayerName{"player_name", ""};
inline constexpr Pref<std::string_view> DailyQuestSaveStr{"daily_quest_save_str", ""};
inline constexpr Pref<std::string_view> TaskSaveStr{"task_save_str", ""};

// The save model's records and lists in the store.
inline constexpr Json<std::vector<int32_t>> guideSpecialSteps{"guideSpecialSteps"};
inline constexpr Json<RobotProperty> robot1{"robot1"};
inline constexpr Json<RobotProperty> robot2{"robot2"};
inline constexpr Json<RobotProperty> robot3{"robot3"};
inline constexpr Json<RobotProperty> robot4{"robot4"};
inline constexpr Json<PlayerCarStateProperty> car_state{"car_state"};
inline constexpr Json<std::vector<int32_t>> GuideSaleCarCapacity{"GuideSaleCarCapacity"};
inline constexpr Json<std::vector<BuildingState>> BuildingStates{"BuildingStates"};

// The list files.
inline constexpr File<OreInfo> OreList{"OreList"};
inline constexpr File<OreItemInfo> OreItemList{"OreItemList"};
inline constexpr File<TriggerOre> Trigger_CollectArea_OreList{"Trigger_CollectArea_OreList"};
inline constexpr File<TriggerOre> Trigger_Sale_OreList{"Trigger_Sale_OreList"};
inline constexpr File<TriggerOre> Trigger_SaleRemain_OreList{"Trigger_SaleRemain_OreList"};
inline constexpr File<TriggerOre> Trigger_ProcessInput_OreList{"Trigger_ProcessInput_OreList"};
inline constexpr File<TriggerOre> Trigger_ProcessOut_OreList{"Trigger_ProcessOut_OreList"};
inline constexpr File<TriggerOre> Trigger_ProcessSale_OreList{"Trigger_ProcessSale_OreList"};
inline constexpr File<TriggerOre> Trigger_ProcessSaleRemain_OreList{"Trigger_ProcessSaleRemain_OreList"};

}  // namespace keys

/// A saved key and how it is stored.
struct SaveKey {
  std::string_view name;
  SaveKind kind;
};

/// Every key the game saves, for tools that show a save.
const std::vector<SaveKey>& AllSaveKeys();

}  // namespace persistence

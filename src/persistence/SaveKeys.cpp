/*
 * Builds the table of saved keys that tools walk to show a save. Overloads of Describe turn each
 * typed key constant into a plain name and SaveKind, taking the kind from the constant's template
 * and value type, so the table cannot disagree with the declarations. Defaults are dropped on the
 * way.
 */
#include "persistence/SaveKeys.h"

#include <type_traits>

namespace persistence {
namespace {

// The value type picks the kind at compile time: money is a Pref<int64_t>, so it becomes {"money",
// SaveKind::Long}.
template <typename T>
SaveKey Describe(const keys::Pref<T>& key) {
  if constexpr (std::is_same_v<T, bool>) {
    return {key.name, SaveKind::Bool};
  } else if constexpr (std::is_same_v<T, std::string_view>) {
    return {key.name, SaveKind::Text};
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return {key.name, SaveKind::Int};
  } else {
    // A Pref of any other type stops the build here instead of being listed under a wrong kind.
    static_assert(std::is_same_v<T, int64_t>);
    return {key.name, SaveKind::Long};
  }
}

// The record type is not kept: JSON is stored as text and can be shown without knowing T.
template <typename T>
SaveKey Describe(const keys::Json<T>& key) {
  return {key.name, SaveKind::Json};
}

// Here the record type does matter, since a list file can be decoded only as a list of its own
// class. A new record type needs a branch here and its own SaveKind.
template <typename T>
SaveKey Describe(const keys::File<T>& key) {
  if constexpr (std::is_same_v<T, OreInfo>) {
    return {key.name, SaveKind::OreInfoFile};
  } else if constexpr (std::is_same_v<T, OreItemInfo>) {
    return {key.name, SaveKind::OreItemInfoFile};
  } else {
    static_assert(std::is_same_v<T, TriggerOre>);
    return {key.name, SaveKind::TriggerOreFile};
  }
}

}  // namespace

// The table is built on the first call and lives until the process ends, so callers may keep
// references and pointers to its elements. The names are views of string literals and stay valid
// as well.
const std::vector<SaveKey>& AllSaveKeys() {
  using namespace keys;
  // A key declared in the header is not picked up by itself; it must be added here too. The order
  // is the order in which the save inspector prints known keys.
  static const std::vector<SaveKey> kAll = {
      Describe(music_open),
      Describe(sound_open),
      Describe(language),
      Describe(gaid),
      Describe(play_level),
      Describe(login_count),
      Describe(shown_guide),

      Describe(guideSubStep),
      Describe(ores_level),
      Describe(money),
      Describe(StarNum),
      Describe(IsPropUnlcok),
      Describe(IsTaskUnlcok),
      Describe(IsCrystalUnlock),
      Describe(IsAdInterUnlock),
      Describe(PlayerColorIdx),
      Describe(PlayerLevel),
      Describe(PlayerExp),
      Describe(player_speed_level),
      Describe(player_carry_level),
      Describe(car_speed_level),
      Describe(drill_attack_level),
      Describe(collect_range_level),
      Describe(crystal_attack_level),
      Describe(extra_player_speed_level),
      Describe(extra_player_carry_level),
      Describe(extra_car_speed_level),
      Describe(extra_drill_attack_level),
      Describe(extra_collect_range_level),
      Describe(extra_crystal_attack_level),
      Describe(converter_speed_level),
      Describe(converter_capacity_level),
      Describe(firstSaveOre),
      Describe(generatorOreItemCounter),
      Describe(Trigger_SaleMoney),
      Describe(Trigger_SaleProcessMoney),
      Describe(SaleCarCapacity),
      Describe(ProcessSaleCarCapacity),
      Describe(DailyQuestRefreshTime),
      Describe(Ore2Count),
      Describe(FirstOper),

      Describe(PlayerName),
      Describe(DailyQuestSaveStr),
      Describe(TaskSaveStr),

      Describe(guideSpecialSteps),
      Describe(robot1),
      Describe(robot2),
      Describe(robot3),
      Describe(robot4),
      Describe(car_state),
      Describe(GuideSaleCarCapacity),
      Describe(BuildingStates),

      Describe(OreList),
      Describe(OreItemList),
      Describe(Trigger_CollectArea_OreList),
      Describe(Trigger_Sale_OreList),
      Describe(Trigger_SaleRemain_OreList),
      Describe(Trigger_ProcessInput_OreList),
      Describe(Trigger_ProcessOut_OreList),
      Describe(Trigger_ProcessSale_OreList),
      Describe(Trigger_ProcessSaleRemain_OreList),
  };
  return kAll;
}

}  // namespace persistence

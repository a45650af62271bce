#pragma once

#include <string>
#include <type_traits>

#include "framework/util/EnumNames.h"
#include "game/models/GameEnums.h"

// The enumerations of the game that are written by name: booster names make buff ids, removal
// reasons appear in the buff log lines.

template <>
struct framework::EnumNames<game::PropType> {
  using P = game::PropType;
  static constexpr framework::EnumEntry<P> entries[] = {
      {"None", P::None},
      {"OreGen", P::OreGen},
      {"CarSpeedUp", P::CarSpeedUp},
      {"DrillUp", P::DrillUp},
      {"CollectUp", P::CollectUp},
      {"CrystalUp", P::CrystalUp},
      {"PlayerSpeedUp", P::PlayerSpeedUp},
      {"PlayerCapacityUp", P::PlayerCapacityUp},
      {"MoneyAdd", P::MoneyAdd},
      {"AssistantUp", P::AssistantUp},
      {"SuperAssistant", P::SuperAssistant},
      {"OreGenFixed", P::OreGenFixed},
  };
};

template <>
struct framework::EnumNames<game::BuffRemoveReason> {
  using R = game::BuffRemoveReason;
  static constexpr framework::EnumEntry<R> entries[] = {
      {"Expire", R::Expire}, {"Dispel", R::Dispel}, {"Override", R::Override}, {"External", R::External}};
};

namespace game {

/// The value's name, or its number in decimal for a value without one.
template <typename E>
  requires std::is_enum_v<E>
std::string EnumName(E value) {
  for (const auto& entry : framework::EnumNames<E>::entries)
    if (entry.value == value) return std::string(entry.name);
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

}  // namespace game

#pragma once

#include <cstdint>

#include "game/models/OreType.h"

namespace game {

// The game's named values. Every number travels in saves, tables and analytics and must not change.

/// The kind of a booster prop; also its item table id.
enum class PropType : int32_t {
  None = 0,
  OreGen = 1,
  CarSpeedUp = 2,
  DrillUp = 3,
  CollectUp = 4,
  CrystalUp = 5,
  PlayerSpeedUp = 6,
  PlayerCapacityUp = 7,
  MoneyAdd = 8,
  AssistantUp = 9,
  SuperAssistant = 10,
  OreGenFixed = 11,  // the booster at a fixed place; acts as OreGen
};

/// The group of a timed effect. Note SuperAssitant here against PropType::SuperAssistant.
enum class BuffType : int32_t {
  None = 0,
  OreGen = 1,
  CarSpeedUp = 2,
  DrillAttackUp = 3,
  CollectRangeUp = 4,
  CrystalAttackUp = 5,
  PlayerSpeedUp = 6,
  PlayerCapacityUp = 7,
  MoneyAdd = 8,
  AssistantUp = 9,
  SuperAssitant = 10,
};

/// Why a buff is taken off.
enum class BuffRemoveReason : int32_t { Expire = 1, Dispel = 2, Override = 3, External = 4 };

/// The owner of an upgradable attribute, and the page of the upgrade screen.
enum class UpgradeType : int32_t { Account = 1, Vehicle = 2, Assistant = 3, Player = 4, Converter = 5 };

/// Account attributes, bought with stars.
enum class AccountAttributeType : int32_t {
  PlayerSpeed = 1,
  PlayerCapacity = 2,
  VehicleSpeed = 3,
  DrillDamage = 4,
  CollectRange = 5,
  CrystalDamage = 6,
};

/// Vehicle attributes. Depth is the dig depth: depth level N opens ore area N.
enum class VehicleAttributeType : int32_t {
  VehicleSpeed = 1,
  DrillDamage = 2,
  CollectRange = 3,
  Depth = 4,
  CrystalDamage = 5,
};

enum class PlayerAttribute : int32_t { Speed = 1, Capacity = 2 };
enum class ConverterAttribute : int32_t { Speed = 1, Capacity = 2 };
enum class AssistantAttribute : int32_t { Speed = 1, Capacity = 2 };

/// The building ids of the level.
enum class BuildType : int32_t {
  None = 0,
  Collect = 8001,
  Sale = 8002,
  CarUpgrade = 8003,
  Assistant = 8004,
  PlayerUpgrade = 8005,
  Process = 8006,
  ProcessSale = 8007,
  Money = 8008,
  NewLevel = 8009,
};

/// The state of a building.
enum class BuildState : int32_t { None = 0, Hide = 1, Lock = 2, CanBuild = 3, Finish = 4 };

/// One of the seven zone stacks. Never leaves memory.
enum class SaveTriggerType : int32_t {
  None = 0,
  Collect = 1,
  Sale = 2,
  SaleRemain = 3,
  ProcessInput = 4,
  ProcessOut = 5,
  ProcessSale = 6,
  ProcessSaleRemain = 7,
};

/// The kinds of main task.
enum class TaskType : int32_t {
  UnlockBuilding = 1,
  MineAnyOre = 2,
  MineIronOre = 3,
  MineCopperOre = 4,
  MineGoldOre = 5,
  ConvertResources = 6,
  UpgradePlayerSpeed = 7,
  MineAnyCrystal = 8,
  UnlockArea = 9,
  UpgradeAssist01Speed = 10,
};

/// The kinds of daily quest.
enum class DailyQuestType : int32_t {
  DailyLoginQuest = 1,
  MineAnyOre = 2,
  SellGoods = 3,
  ConvertResources = 4,
  MineAnyCrystal = 5,
};

/// The state of the game in play.
enum class GameStatus : int32_t { Ready = 0, Going = 1, Win = 2, Lose = 3, Pause = 4 };

/// The head mounted on the vehicle.
enum class CarHeadType : int32_t { None = 0, Drill = 1, Collect = 2, Crystal = 3 };

/// The tutorial step numbers: StepN is 10000 + N.
enum class GuideStep : int32_t {
  None = 0,
  Step1 = 10001,
  Step2,
  Step3,
  Step4,
  Step5,
  Step6,
  Step7,
  Step8,
  Step9,
  Step10,
  Step11,
  Step12,
  Step13,
  Step14,
  Step15,
  Step16,
  Step17,
  Step18,
  Step19,
  Step20,
  Step21,
  Step22,
  Step23,
  Step24,
  Step25,
  Step26,
  Step27,
  Step28,
  Step29,
  Step30,
  Step31,
  Step18001 = 18001,
  Step18002,
  Step18003,
  Step19001 = 19001,
  Step19002,
  Step19003,
  Step19004,
  Step19005,
  Finish = 99999,
};

/// The number of an enumeration value.
template <typename E>
constexpr int32_t ToInt(E value) {
  return static_cast<int32_t>(value);
}

}  // namespace game

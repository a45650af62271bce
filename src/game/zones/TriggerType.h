#pragma once

#include <cstdint>

namespace game {

/// The kind of a zone, set on the level template. Only the money piles read it.
enum class TriggerType : int32_t {
  None = 0,
  CarIn = 1,
  CarOut = 2,
  Collect = 3,
  Sale = 4,
  SaleMoneyCollect = 5,
  CarUpgrade = 6,
  Assistant = 7,
  playerUpgrade = 8,
  processCollider = 9,
  processInput = 10,
  processOut = 11,
  ProcessSale = 12,
  ProcessMoneyCollect = 13,
  AssistantBuildTrigger = 14,
  CarUpgradeBuildTrigge = 15,
  PlayerUpgradeBuildTrigger = 16,
  ProcessBuildTrigger = 17,
  ProcessSaleBuildTrigger = 18,
  NewLevelBuildTrigger = 19,
  ProcessUpgradeTrigger = 20,
};

}  // namespace game

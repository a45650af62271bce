/*
 * Holds the decoded rows as plain public lists with no logic of its own. ConfigManager inherits
 * them and fills each from the asset at the same position, and its lookups take the first match,
 * so row order within a list matters.
 */
#pragma once

#include <vector>

#include "config/ConfigItems.h"

namespace config {

/// The fifteen design tables as lists of rows, in the order their assets load.
struct ConfigTables {
  std::vector<AssistantUpgradeConfigItem> AssistantUpgradeConfig;
  std::vector<ConverterUpgradeConfigItem> ConverterUpgradeConfig;
  std::vector<GuideConfigItem> GuideConfig;
  std::vector<MainTaskConfigItem> MainTaskConfig;
  std::vector<OreBlockConfigItem> OreBlockConfig;
  std::vector<OreConfigItem> OreConfig;
  std::vector<ParameterConfigItem> ParameterConfig;
  std::vector<PlayerUpgradeConfigItem> PlayerUpgradeConfig;
  std::vector<VehicleUpgradeConfigItem> VehicleUpgradeConfig;
  std::vector<AssistantUnlockConfigItem> AssistantUnlockConfig;
  // GetAccountMaxLevel takes the last row as the top level.
  std::vector<AccountLevelConfigItem> AccountLevelConfig;
  std::vector<AccountUpgradeConfigItem> AccountUpgradeConfig;
  std::vector<BuildingConfigItem> BuildingConfig;
  std::vector<DailyQuestConfigItem> DailyQuestConfigItems;
  std::vector<ItemConfigItem> ItemConfig;
};

}  // namespace config

#pragma once

#include <string>
#include <vector>

#include "config/ConfigItems.h"

namespace config::lint {

/// The fifteen tables, as ConfigManager holds them.
struct TableSet {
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
  std::vector<AccountLevelConfigItem> AccountLevelConfig;
  std::vector<AccountUpgradeConfigItem> AccountUpgradeConfig;
  std::vector<BuildingConfigItem> BuildingConfig;
  std::vector<DailyQuestConfigItem> DailyQuestConfigItems;
  std::vector<ItemConfigItem> ItemConfig;
};

/// Read the fifteen tables from the package the build made (strictly, as the game does); throws
/// when the package or a table cannot be read.
TableSet LoadShippedTables();

/// Every broken rule the game relies on, one message each: "Table row N (key): rule".
std::vector<std::string> Lint(const TableSet& tables);

}  // namespace config::lint

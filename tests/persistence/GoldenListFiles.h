#pragma once

#include <string>
#include <vector>

#include "persistence/SaveRecords.h"

namespace persistence {

/// The golden list files (ListFileTest.cpp) and the lists they hold.
extern const std::string kTriggerOreGolden;
extern const std::string kOreInfoGolden;
extern const std::string kOreItemInfoGolden;
std::vector<TriggerOre> GoldenTriggerOres();
std::vector<OreInfo> GoldenOreInfos();
std::vector<OreItemInfo> GoldenOreItemInfos();

}  // namespace persistence

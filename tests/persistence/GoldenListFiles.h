#pragma once

#include <string>
#include <vector>

#include "persistence/SaveRecords.h"

namespace persistence {

/// The golden list files (ListFileTest.cpp) and the lists they hold.
extern const std::string kTriggerOreGolden;
extern const std::string kOreInfoGolden;
std::vector<TriggerOre> GoldenTriggerOres();
std::vector<OreInfo> GoldenOreInfos();

}  // namespace persistence

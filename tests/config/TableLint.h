#pragma once

#include <string>
#include <vector>

#include "config/ConfigTables.h"

namespace config::lint {

/// The fifteen tables, as ConfigManager holds them.
using TableSet = ConfigTables;

/// Read the fifteen tables from the package the build made (strictly, as the game does); throws
/// when the package or a table cannot be read.
TableSet LoadShippedTables();

/// Every broken rule the game relies on, one message each: "Table row N (key): rule".
std::vector<std::string> Lint(const TableSet& tables);

}  // namespace config::lint

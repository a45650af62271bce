#pragma once

#include <string>
#include <vector>

#include "config/ConfigTables.h"

namespace config::lint {

/// The fifteen tables, as ConfigManager holds them.
using TableSet = ConfigTables;

/// Every broken rule of the tables that the game relies on, one message each, naming the table,
/// the row and the rule: "Table row N (key): rule", or "Table: rule" for a rule of the whole table.
/// ConfigManager runs it after every load; the tests run it over the shipped tables.
std::vector<std::string> Lint(const TableSet& tables);

}  // namespace config::lint

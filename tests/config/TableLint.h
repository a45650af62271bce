#pragma once

#include "config/TableLint.h"

namespace config::lint {

/// Read the fifteen tables from the package the build made (strictly, as the game does); throws
/// when the package or a table cannot be read.
TableSet LoadShippedTables();

}  // namespace config::lint

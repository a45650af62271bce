#pragma once

// Moved to tests/support so every test folder can use it; kept so older includes still build.
#include "support/OffscreenWindow.h"

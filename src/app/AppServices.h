#pragma once

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace orefield {

/// Brings up the services every run needs before the play scene exists: the device interface and
/// analytics, the component types templates may name, the asset package "GameRes" as the default
/// package, and sound with its saved switches. Returns false (the reason in the error log) when the
/// game cannot run, e.g. the analytics file asked for cannot be opened.
bool StartServices(const CommandLine& cl, engine::Engine& engine);

/// Start the background music once the package is open.
void StartMusic();

}  // namespace orefield

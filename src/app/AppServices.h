#pragma once

#include "app/CommandLine.h"

namespace engine {
class Scene;
}

namespace orefield {

/// What must be in place before the play scene's objects exist: the analytics file asked for, the
/// framework's ties to the device interface and to sound, and every component type templates may
/// name. Returns false (the reason in the error log) when the game cannot run, e.g. the analytics
/// file cannot be opened.
bool PrepareServices(const CommandLine& cl);

/// The play scene's objects: the screen canvas "UI", the level parent "Game", the object pools and
/// the entry component GameMgr, whose creation runs the rest of the start-up.
void CreatePlayScene(engine::Scene& scene);

}  // namespace orefield

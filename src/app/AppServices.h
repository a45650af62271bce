#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/CommandLine.h"

namespace engine {
class Engine;
class GameObject;
class WallClock;
class Scene;
class Template;
}  // namespace engine

namespace orefield {

/// What must be in place before the play scene's objects exist: the analytics file asked for, the
/// framework's ties to the device interface and to sound, and every component type templates may
/// name. Returns false (the reason in the error log) when the game cannot run, e.g. the analytics
/// file cannot be opened.
bool PrepareServices(const CommandLine& cl);
/// Let go of what a launch of the game left behind once its scene is gone: the models, the device
/// interface and the tables a next launch in the same process reads again.
void ReleaseServices();

/// Where a headless run's wall clock starts when --seed is given without --clock:
/// 2026-01-01T00:00:00Z.
inline constexpr int64_t kFixedClockStartMs = 1'767'225'600'000;

/// The UTC wall clock of a deterministic headless run: `startMs` when the engine started, then
/// moving with the engine's real time, which headless frames advance by their fixed step.
std::shared_ptr<engine::WallClock> MakeFrameWallClock(engine::Engine& engine, int64_t startMs);

/// The play scene, a scene template of the built-in resources.
inline constexpr const char* kPlaySceneResource = "Scenes/PlayScene";
/// The layer of the screens' 3D previews under "StartUp", which the main camera does not draw.
inline constexpr int kPreviewLayer = 8;

/// The play scene's objects, from its template: the screen canvas "UI" with its layers and the
/// event system, the level parent "Game", "AudioSource", the object pools, "StartUp" (the parent
/// of the 3D previews), the native message receiver with its pump, the splash hider and, last, the
/// entry component GameMgr, whose creation runs the rest of the start-up. False (the reason in
/// the error log) when the template is missing.
bool CreatePlayScene(engine::Scene& scene);
/// The same from a given scene template (tests vary the shipped one); returns its root objects.
std::vector<engine::GameObject*> CreatePlayScene(engine::Scene& scene, const engine::Template& play);

}  // namespace orefield

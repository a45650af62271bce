// The game's entry point: reads the command line, opens a window (or runs headless) and runs the
// frame loop until the player closes the window, presses Ctrl-C or the frame budget is spent.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "app/AppServices.h"
#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/IdStream.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/scene/Engine.h"
#include "persistence/CustomPrefes.h"
#include "persistence/CustomPrefesUtil.h"

namespace {

std::atomic<bool> gInterrupted{false};

void OnSignal(int) { gInterrupted = true; }

}  // namespace

int main(int argc, char** argv) {
  orefield::CommandLine cl;
  try {
    cl = orefield::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "orefield: %s\n%s", e.what(), orefield::UsageText());
    return 2;
  }
  if (cl.help) {
    std::fputs(orefield::UsageText(), stdout);
    return 0;
  }
  // A build whose save cipher settings are unusable could neither read nor write a save.
  try {
    persistence::CustomPrefes::ValidateSettings();
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "orefield: %s\n", e.what());
    return 1;
  }

  std::string dataDir = cl.dataDir.empty() ? orefield::DefaultDataDir() : cl.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "orefield: cannot create the save folder '%s': %s\n", dataDir.c_str(), ec.message().c_str());
    return 1;
  }
  engine::Application::SetPersistentDataPath(dataDir);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::unique_ptr<engine::Window> window;
  // A portrait window at half the phone screen the UI is laid out for (1080 x 1920).
  if (!cl.headless) window = engine::Window::TryOpen("orefield", 540, 960);

  engine::EngineOptions options;
  options.headless = window == nullptr;
  options.seed = cl.seed;
  // Ids (sessions, advertisements, log lines) draw from their own stream: reproducible under --seed.
  if (cl.seedGiven) engine::IdStream::Seed(cl.seed);
  // Headless: every awaited load and worker hop completes at a fixed frame.
  options.deterministic = options.headless;
  engine::Engine engine(options);
  // Under a seed (or a given clock) a headless run's calendar follows its frames too.
  if (options.headless && (cl.seedGiven || cl.clockMs))
    engine::WallClock::SetCurrent(
        orefield::MakeFrameWallClock(engine, cl.clockMs.value_or(orefield::kFixedClockStartMs)));
  if (window) window->Attach(engine);
  // A real audio device when a window is open; headless runs record sound silently.
  engine::AudioSystem audio(engine);
  if (!orefield::PrepareServices(cl)) return 1;
  engine::Log::Info("orefield {} started ({}, {}; saves in {})", orefield::build::kVersion,
                    window ? "window" : "headless", audio.hasDevice() ? "sound" : "silent", dataDir);
  // The entry component's creation runs the start-up: models, package, sound, screens, tables,
  // pools and the level, over the following frames.
  if (!orefield::CreatePlayScene(engine.scene())) return 1;

  std::optional<orefield::AutoPlayer> autoPlayer;
  if (cl.autoplay) autoPlayer.emplace();
  int64_t frame = 0;
  while (!engine.quitRequested() && !gInterrupted && (!cl.frames || frame < *cl.frames)) {
    if (autoPlayer) autoPlayer->BeforeFrame();
    engine.Frame();
    ++frame;
    if (cl.killAtFrame && frame == *cl.killAtFrame) std::raise(SIGKILL);
  }
  bool shotFailed = false;
  if (!cl.screenshot.empty()) {
    if (!window) {
      engine::Log::Error("No screenshot: the run has no window");
      shotFailed = true;
    } else if (!window->SaveScreenshot(cl.screenshot)) {
      engine::Log::Error("Cannot write the screenshot {}", cl.screenshot);
      shotFailed = true;
    }
  }
  engine.Shutdown();
  engine::WallClock::SetCurrent(nullptr);
  persistence::CustomPrefesUtil::ForceSave();
  window.reset();
  engine::Log::Info("orefield stopped after {} frames", frame);
  return shotFailed ? 1 : 0;  // a picture asked for and not written is a failed run
}

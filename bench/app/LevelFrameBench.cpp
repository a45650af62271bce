// One frame of the shipped level "Game_GameMain" in full play, started as the game starts: the
// tutorial done, every building finished, robots 1 to 4 hired, 500 loose items on the ground and
// the collect area kept fed, so the robots and both trucks keep working.
//   BM_LevelFrameHeadless          the headless frame (target: under 0.5 ms on one core)
//   BM_LevelFrameRendered720x1280  the same scene drawn by the window's renderer at 720 x 1280 on
//                                  the software rasteriser (SDL's offscreen driver; target: 16 ms)
// Both step the game's fixed 1/60 s frame, so both simulate the same per frame and the difference
// is the drawing. The counters say what the scene held: objects, loose items, robots working,
// trucks on the road or parked, rocks standing, and what the trucks paid while timed.
// LEVEL_BENCH_SHOT=<png> writes the rendered scene's last frame as a picture.

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "engine/assets/AssetManager.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/IdStream.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIServices.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/RobotBehavior.h"
#include "game/zones/RobotCtrl.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/StorageModel.h"

namespace {

namespace fs = std::filesystem;
using game::Models;

constexpr uint32_t kSeed = 1;
constexpr int kLooseItems = 500;
constexpr int kRobots = 4;
// Frames after the set-up before anything is timed: thrown items come to rest, robots set off.
constexpr int kSettleFrames = 600;
// The collect area is topped up outside the timed part whenever it holds fewer than this.
constexpr size_t kCollectLow = 30;
constexpr int kCollectFeed = 20;
constexpr int kFeedEvery = 120;

/// One start of the game in this process, as main() starts it, on a save folder; with a window
/// when `rendered`. It ends as quitting does: the saves on disk, then every service let go, so
/// that the next start reads the same folder.
class GameProcess {
 public:
  GameProcess(const fs::path& folder, bool rendered) {
    engine::Application::SetPersistentDataPath(folder.string());
    if (rendered) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      window_ = engine::Window::TryOpen("orefield level bench", 720, 1280);
      if (!window_) {
        error_ = "no OpenGL window under SDL's offscreen driver";
        return;
      }
    }
    // A fixed frame time and deterministic loads in both runs; a window draws in the render phase.
    engine::EngineOptions options;
    options.headless = true;
    options.deterministic = true;
    options.seed = kSeed;
    engine::IdStream::Seed(kSeed);
    engine_ = std::make_unique<engine::Engine>(options);
    engine::WallClock::SetCurrent(orefield::MakeFrameWallClock(*engine_, orefield::kFixedClockStartMs));
    if (window_) window_->Attach(*engine_);
    audio_ = std::make_unique<engine::AudioSystem>(*engine_);
    if (!orefield::PrepareServices(orefield::CommandLine{}) || !orefield::CreatePlayScene(engine_->scene())) {
      error_ = "the game could not start";
      return;
    }
    if (!Until([] {
          const game::GameBoard* board = Models().IsInited() ? Models().Game().gameBoard.Get() : nullptr;
          return board && board->IsGuideResumed() && !framework::UIManager::Instance().IsShowing("Loading");
        }))
      error_ = "the level never became playable";
  }

  ~GameProcess() {
    if (engine_) {
      if (Models().IsInited()) Models().Game().FlushSavesForPauseOrQuit();
      engine_->Shutdown();
      persistence::CustomPrefesUtil::ForceSave();
    }
    orefield::ReleaseServices();
    framework::UIManager::Instance().Reset();
    framework::UIServices::Reset();
    engine::AssetManager::Reset();
    audio_.reset();
    engine_.reset();
    engine::WallClock::SetCurrent(nullptr);
    window_.reset();
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  const std::string& error() const { return error_; }
  engine::Engine& engine() { return *engine_; }
  engine::Window* window() { return window_.get(); }

  /// One game frame, then the rasteriser's work finished inside the frame it belongs to.
  void Frame() {
    engine_->Frame();
    if (window_) glFinish();
  }
  /// Frames until the condition holds; false after a minute of real time.
  bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }

 private:
  std::string error_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::AudioSystem> audio_;
};

/// The level in full play: a save made by a first start (the tutorial done, every field dug open,
/// every building finished, robots 1 to 4 hired), then the game started again on it, 500 loose items thrown
/// and the collect area kept fed. The save folder lies in memory (/dev/shm) unless `onDisk`.
class LevelRun {
 public:
  LevelRun(bool rendered, bool onDisk) : rendered_(rendered), onDisk_(onDisk) {
    const fs::path base = onDisk || !fs::is_directory("/dev/shm") ? fs::temp_directory_path() : fs::path("/dev/shm");
    dir_ = base / ("orefield-level-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!MakeSave()) return;
    game_ = std::make_unique<GameProcess>(dir_, rendered);
    error_ = game_->error();
    if (error_.empty()) SetUpPlay();
  }
  ~LevelRun() {
    game_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  bool Is(bool rendered, bool onDisk) const { return rendered_ == rendered && onDisk_ == onDisk; }
  /// Why the scene is not what the benchmark's name says: a failed set-up or an engine error.
  std::string error() const {
    if (!error_.empty()) return error_;
    const std::vector<std::string> errors = log_.Messages(engine::LogLevel::Error);
    return errors.empty() ? std::string() : "the engine logged an error: " + errors.front();
  }
  engine::Window* window() { return game_ ? game_->window() : nullptr; }
  void Frame() { game_->Frame(); }

  /// Outside the timed part: the collect area topped up every so often.
  bool FeedDue() { return ++sinceFeed_ >= kFeedEvery; }
  void Feed() {
    sinceFeed_ = 0;
    game::GameModel& g = Models().Game();
    static constexpr game::OreType kinds[] = {game::OreType::Iron, game::OreType::Copper, game::OreType::Gold};
    if (g.collectAreaOres.size() < kCollectLow) g.AddCollectOre(kinds[feeds_++ % 3], kCollectFeed, true, true);
  }

  /// The money the trucks have paid into both piles so far.
  static int64_t Paid() {
    const game::GameBoard* board = Models().Game().gameBoard.Get();
    if (!board) return 0;
    return int64_t{board->SaleMoneyTrigger ? board->SaleMoneyTrigger->addMoneyNum : 0} +
           (board->ProcessMoneyTrigger ? board->ProcessMoneyTrigger->addMoneyNum : 0);
  }

  /// What the scene holds now, as benchmark counters.
  void Count(benchmark::State& state) {
    game::GameModel& g = Models().Game();
    engine::Scene& scene = game_->engine().scene();
    state.counters["objects"] = static_cast<double>(scene.objectCount());
    size_t loose = 0;
    for (const auto& item : g.oreItems) loose += item ? 1u : 0u;
    state.counters["loose_items"] = static_cast<double>(loose);
    int working = 0;
    for (const auto& robot : g.Robots) {
      const auto* behavior = robot ? robot->GetComponent<game::RobotBehavior>() : nullptr;
      if (behavior && behavior->CurrentState != game::RobotState::Idle) ++working;
    }
    state.counters["robots_working"] = working;
    int trucks = 0;
    if (game::GameBoard* board = g.gameBoard.Get()) {
      for (const game::SalePoint* point : {static_cast<game::SalePoint*>(board->SaleTrigger.Get()),
                                           static_cast<game::SalePoint*>(board->ProcessSaleTrigger.Get())})
        if (point && (point->carReady || point->isCarAnimating)) ++trucks;
    }
    state.counters["trucks_running"] = trucks;
    int rocks = 0;
    for (engine::Transform* root : scene.roots())
      for (const game::Ore* ore : root->gameObject()->GetComponentsInChildren<game::Ore>(false))
        rocks += ore->curHp > 0.0f ? 1 : 0;
    state.counters["rocks"] = rocks;
    int open = 0;
    for (int32_t field = 1; field <= static_cast<int32_t>(g.LevelOres.size()); ++field)
      open += g.IsOreLevelUnlock(field);
    state.counters["fields_open"] = open;
    state.counters["collect_area"] = static_cast<double>(g.collectAreaOres.size());
    if (engine::Window* w = game_->window()) {
      state.counters["draw_calls"] = w->worldStats().drawCalls;
      state.counters["instances"] = w->worldStats().instances;
    }
  }

 private:
  /// A first start writes the save of a player well past the tutorial, and quits.
  bool MakeSave() {
    GameProcess first(dir_, false);
    if (!first.error().empty()) {
      error_ = first.error();
      return false;
    }
    game::GameModel& g = Models().Game();
    Models().Storage().SetguideSubStep(99999);
    // Dug down to the last field, announced as an upgrade is: every field opens and saves its rocks.
    Models().Storage().Setores_level(static_cast<int32_t>(g.LevelOres.size()));
    framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
    for (game::BuildType b : {game::BuildType::Collect, game::BuildType::Sale, game::BuildType::CarUpgrade,
                              game::BuildType::Assistant, game::BuildType::PlayerUpgrade, game::BuildType::Process,
                              game::BuildType::ProcessSale, game::BuildType::Money, game::BuildType::NewLevel})
      g.SetBuildingState(static_cast<int32_t>(b), static_cast<int32_t>(game::BuildState::Finish));
    std::vector<engine::Task<engine::Ref<game::RobotCtrl>>> hires;
    for (int32_t id = 1; id <= kRobots; ++id) hires.push_back(g.UnlockRobot(id));
    if (!first.Until([&] { return g.Robots.size() >= static_cast<size_t>(kRobots); })) {
      error_ = "the robots never came";
      return false;
    }
    return true;
  }

  /// On the second start: the loose items thrown from the standing rocks, a few from each, the
  /// collect area filled, and frames until the throw has come to rest and the robots are out.
  void SetUpPlay() {
    game::GameModel& g = Models().Game();
    if (g.Robots.size() < static_cast<size_t>(kRobots)) {
      error_ = "the hired robots are not on the level";
      return;
    }
    std::vector<engine::Vector3> from;
    for (const auto& rock : g.Ores)
      if (rock) from.push_back(rock->transform()->position() + engine::Vector3{0.0f, 1.0f, 0.0f});
    if (from.empty()) {
      error_ = "no rock stands on the level";
      return;
    }
    // The development tools' panel is not part of a player's screen.
    if (g.gameView)
      if (engine::Transform* gm = g.gameView->transform()->Find("top/GM")) gm->gameObject()->SetActive(false);
    static constexpr game::OreType kinds[] = {game::OreType::Iron, game::OreType::Copper, game::OreType::Gold};
    const int per = (kLooseItems + static_cast<int>(from.size()) - 1) / static_cast<int>(from.size());
    for (int thrown = 0, i = 0; thrown < kLooseItems; ++i) {
      const int n = std::min(per, kLooseItems - thrown);
      g.gameBoard->spineOreItem(kinds[i % 3], n, from[static_cast<size_t>(i) % from.size()]);
      thrown += n;
    }
    Feed();
    for (int i = 0; i < kSettleFrames; ++i) {
      if (FeedDue()) Feed();
      Frame();
    }
  }

  // First made: the error lines of both starts are seen (and still printed).
  engine::LogCapture log_{false};
  bool rendered_;
  bool onDisk_;
  std::string error_;
  fs::path dir_;
  std::unique_ptr<GameProcess> game_;
  int sinceFeed_ = 0;
  int feeds_ = 0;
};

// One run a process at a time; a benchmark of the other kind replaces it.
std::unique_ptr<LevelRun> gRun;

LevelRun* RunOf(bool rendered, bool onDisk) {
  if (!gRun || !gRun->Is(rendered, onDisk)) {
    gRun.reset();
    gRun = std::make_unique<LevelRun>(rendered, onDisk);
  }
  return gRun.get();
}

void TimeFrames(benchmark::State& state, bool rendered, bool onDisk) {
  LevelRun* run = RunOf(rendered, onDisk);
  if (const std::string error = run->error(); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int64_t paidBefore = LevelRun::Paid();
  for (auto _ : state) {
    if (run->FeedDue()) {
      state.PauseTiming();
      run->Feed();
      state.ResumeTiming();
    }
    run->Frame();
  }
  run->Count(state);
  state.counters["paid"] = static_cast<double>(LevelRun::Paid() - paidBefore);
  if (const std::string error = run->error(); !error.empty()) state.SkipWithError(error.c_str());
}

// disk:0 keeps the save folder in memory: the frame's own work. disk:1 puts it on the disk, where a
// frame whose save turn writes waits for the write's fsync (headless runs wait for their workers).
void BM_LevelFrameHeadless(benchmark::State& state) { TimeFrames(state, false, state.range(0) != 0); }
BENCHMARK(BM_LevelFrameHeadless)
    ->ArgName("disk")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3000)
    ->Repetitions(5)
    ->UseRealTime();

void BM_LevelFrameRendered720x1280(benchmark::State& state) {
  TimeFrames(state, true, false);
  if (const char* shot = std::getenv("LEVEL_BENCH_SHOT"); shot && gRun && gRun->window())
    if (!gRun->window()->SaveScreenshot(shot)) state.SkipWithError("the picture could not be written");
}
BENCHMARK(BM_LevelFrameRendered720x1280)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  gRun.reset();
  benchmark::Shutdown();
  return 0;
}

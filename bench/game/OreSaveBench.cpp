// The main thread's share of the two debounced ore saves (target: under 2 ms each): the stack
// save of 7 full stacks of 300 items and the ground save of 500 loose items. Timed is what runs on
// the main thread: the pump's snapshot and the store of each result when it comes back from the
// worker (encoding, the atomic file replace with its fsync, and the preference flush that follows
// list-file writes in the same frame). The worker's record building and the wait for it are not
// timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"
#include "platform/EditorPlatform.h"
#include "platform/PlatformHelper.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Where the save folder goes: the temporary folder on disk (argument 0), or memory (1, /dev/shm),
/// where fsync costs nothing and what is left is the main thread's own work.
std::filesystem::path SaveBase(int64_t where) {
  if (where == 1 && std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

/// A headless engine, a save folder of its own and the model hub over it.
struct Session {
  engine::Engine eng;
  std::string folder;

  explicit Session(const std::filesystem::path& base) {
    engine::Log::SetConsoleEnabled(false);
    std::string pattern = (base / "orefield-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    engine::Application::SetPersistentDataPath(folder);
    platform::PlatformHelper::SetPlatform(std::make_unique<platform::EditorPlatform>());
    game::Models().Init();
  }
  ~Session() {
    game::Models().Reset();
    eng.Shutdown();
    platform::PlatformHelper::SetPlatform(nullptr);
    engine::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(folder);
  }

  game::OreItem* Item(int32_t id, game::OreType type, engine::Vector3 pos) {
    auto* item = eng.scene().CreateGameObject("item")->AddComponent<game::OreItem>();
    item->id = id;
    item->oreType = type;
    item->transform()->SetPosition(pos);
    return item;
  }

  /// Main-thread seconds of the frames run until `inFlight` is false (a result is stored in the
  /// frame's Routines phase, the preference store flushed at its end); the waits between them,
  /// while the workers build, are left out.
  template <typename InFlight>
  double StoreResults(InFlight inFlight) {
    double seconds = 0.0;
    while (inFlight()) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      const auto t0 = Clock::now();
      eng.Step(1.0 / 60.0);
      seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return seconds;
  }
};

void BM_StackSave7x300(benchmark::State& state) {
  Session s(SaveBase(state.range(0)));
  auto& g = game::Models().Game();
  for (int t = 1; t <= 7; ++t) {
    auto type = static_cast<game::SaveTriggerType>(t);
    for (int i = 0; i < 300; ++i) g.StackOf(type)->emplace_back(s.Item(0, static_cast<game::OreType>(i % 12 + 1), {}));
  }
  auto inFlight = [&g] {
    for (int t = 1; t <= 7; ++t)
      if (g.collectSaveInFlight(static_cast<game::SaveTriggerType>(t))) return true;
    return false;
  };
  for (auto _ : state) {
    for (int t = 1; t <= 7; ++t) g.SaveCollect(static_cast<game::SaveTriggerType>(t));
    g.saves.lastSaveCollectTime = -10.0f;  // past the 2-second gate
    const auto t0 = Clock::now();
    g.UpdateSaveCollect();
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s.StoreResults(inFlight);
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * 7 * 300);
  for (int t = 1; t <= 7; ++t) g.StackOf(static_cast<game::SaveTriggerType>(t))->clear();
}
BENCHMARK(BM_StackSave7x300)->ArgName("in_memory")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GroundSave500(benchmark::State& state) {
  Session s(SaveBase(state.range(0)));
  auto& g = game::Models().Game();
  std::vector<game::OreItem*> items;
  for (int i = 0; i < 500; ++i)
    items.push_back(s.Item(i + 1, static_cast<game::OreType>(i % 9 + 1),
                           {static_cast<float>(i) * 0.013f, 0.4f, 2.5f + static_cast<float>(i) * 0.01f}));
  int round = 0;
  for (auto _ : state) {
    // Every item moved since the last turn: 500 records updated in place (500 added on the first).
    ++round;
    for (auto* item : items) {
      item->transform()->SetPosition(item->transform()->position() +
                                     engine::Vector3(0.01f * static_cast<float>(round % 3), 0.0f, 0.0f));
      g.AddSaveOreItem(item);
    }
    g.saves.lastSaveOreTime = -10.0f;
    const auto t0 = Clock::now();
    g.UpdateSaveOreItems();
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s.StoreResults([&g] { return g.oreSaveInFlight(); });
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * 500);
  if (game::Models().Storage().OreItemList().size() != 500) state.SkipWithError("the ground list was not stored whole");
}
BENCHMARK(BM_GroundSave500)->ArgName("in_memory")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

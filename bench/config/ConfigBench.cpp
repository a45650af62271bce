// Loading all fifteen shipped tables from the built package "GameRes", the way start-up does it:
// a fresh package (manifest read, bundle opened and checked), ConfigManager.Init, frames stepped
// until it completes.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "config/ConfigManager.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "resources/FileOffsetDecryption.h"

namespace {

void BM_LoadAllShippedTables(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine eng;
  auto& manager = config::ConfigManager::Instance();
  for (auto _ : state) {
    engine::AssetManager::Reset();
    auto& package = engine::AssetManager::GetOrCreatePackage("GameRes");
    auto init = package.Initialize(
        {engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<resources::FileOffsetDecryption>()});
    if (!init.succeeded) {
      state.SkipWithError(init.error.c_str());
      break;
    }
    engine::AssetManager::SetDefaultPackage(package);
    engine::Task<> load = manager.Init();
    int frames = 0;
    while (!load.IsDone()) {
      eng.Step(0.0);
      ++frames;
    }
    if (!load.IsSucceeded()) {
      state.SkipWithError("ConfigManager.Init failed");
      break;
    }
    benchmark::DoNotOptimize(manager.GuideConfig.data());
    state.counters["frames"] = frames;
  }
  engine::AssetManager::Reset();
}
BENCHMARK(BM_LoadAllShippedTables)->Unit(benchmark::kMillisecond);

}  // namespace

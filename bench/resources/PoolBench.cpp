// 10,000 get/release pairs on the pools filled from the built package "GameRes" (target: under
// 2 ms). Each pair is one hand-out and one return, as stacks, bursts and money piles use them:
// activation, one physics step (so a body and a collider really join the physics world; the world
// builds what joined only when it steps) and deactivation (they leave it).

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "game/RegisterGameComponents.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ObjectPoolMgr.h"

namespace {

constexpr int kPairs = 10000;
constexpr float kFixedStep = 0.02f;

/// An engine with a filled pool manager, for one benchmark run.
struct Pools {
  engine::Engine eng;
  resources::ObjectPoolMgr* mgr = nullptr;
  engine::GameObject* stack = nullptr;
  bool ok = false;

  Pools() {
    engine::Log::SetConsoleEnabled(false);
    engine::RegisterPhysicsComponents();
    game::RegisterGameComponents();
    engine::AssetManager::Reset();
    auto& package = engine::AssetManager::GetOrCreatePackage("GameRes");
    auto init = package.Initialize(
        {engine::AssetPaths::PackageFolder("GameRes"), std::make_shared<resources::FileOffsetDecryption>()});
    if (!init.succeeded) return;
    engine::AssetManager::SetDefaultPackage(package);
    mgr = eng.scene().CreateGameObject("ObjectPoolMgr")->AddComponent<resources::ObjectPoolMgr>();
    stack = eng.scene().CreateGameObject("Stack");
    stack->transform()->SetPosition({3, 0, 5});
    engine::Task<> fill = mgr->Init();
    while (!fill.IsDone()) eng.Step(1.0 / 60.0);
    ok = fill.IsSucceeded();
  }
  ~Pools() {
    eng.Shutdown();
    engine::AssetManager::Reset();
  }
};

template <typename Kind>
void BM_GetRelease(benchmark::State& state) {
  Pools pools;
  if (!pools.ok) {
    state.SkipWithError("the pools could not be filled from the built package");
    return;
  }
  const bool placed = state.range(0) != 0;
  engine::PhysicsWorld& world = pools.eng.physics();
  engine::Transform* parent = placed ? pools.stack->transform() : nullptr;
  const std::optional<engine::Vector3> pos =
      placed ? std::optional<engine::Vector3>(engine::Vector3{3.16f, 0.095f, 5.12f}) : std::nullopt;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      engine::GameObject* obj = pools.mgr->Get<Kind>(parent, pos);
      benchmark::DoNotOptimize(obj);
      world.Step(kFixedStep);
      pools.mgr->Release<Kind>(obj);
    }
    // A frame between batches, as in play: the physics world settles what joined and left.
    state.PauseTiming();
    pools.eng.Step(1.0 / 60.0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

// Arg 0: Get() alone; arg 1: Get(parent, position), as a stack lays an item in its slot.
BENCHMARK(BM_GetRelease<resources::OreIronItem>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetRelease<resources::OreIron>)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetRelease<resources::MoneyItem>)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

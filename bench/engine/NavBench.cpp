// Navigation: building the mesh of a 100 x 100 level with 50 obstacles, and ten agents walking
// for one frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Engine.h"

namespace {

using namespace engine;

/// A fixed pseudo-random sequence, so every run builds the same level.
struct Lcg {
  uint32_t state = 12345;
  float Next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

NavMeshBuildSources Level100() {
  NavMeshBuildSources sources;
  sources.AddBox({0, -0.5f, 0}, {100, 1, 100});
  Lcg rng;
  for (int i = 0; i < 50; ++i) {
    Vector3 centre{rng.Next(-45, 45), 1, rng.Next(-45, 45)};
    Vector3 size{rng.Next(1, 5), 2, rng.Next(1, 5)};
    sources.AddObstacle(centre, size, Quaternion::Euler(0, rng.Next(0, 90), 0));
  }
  return sources;
}

void BM_NavMeshBuild100x100With50Obstacles(benchmark::State& state) {
  const NavMeshBuildSources sources = Level100();
  size_t polygons = 0;
  for (auto _ : state) {
    auto mesh = NavMesh::Build(sources);
    polygons = mesh ? mesh->polygonCount() : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_NavMeshBuild100x100With50Obstacles)->Unit(benchmark::kMillisecond);

/// Sends its agent back and forth between two far points.
struct Shuttle : Component {
  NavMeshAgent* agent = nullptr;
  Vector3 a, b;
  bool toB = true;
  void Update() override {
    if (!agent->hasPath()) {
      toB = !toB;
      agent->SetDestination(toB ? b : a);
    }
  }
};

void BM_TenAgentsOneFrame(benchmark::State& state) {
  Engine engine;
  // Given its mesh before it awakes, the surface builds none of its own.
  GameObject* level = engine.scene().CreateDetached("Level");
  level->AddComponent<NavMeshSurface>()->SetNavMesh(NavMesh::Build(Level100()));
  engine.scene().ActivateTree(level, nullptr);
  Lcg rng;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = GameObject::Create("Agent");
    go->transform()->SetPosition({rng.Next(-40, -30), 0, rng.Next(-40, 40)});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agents.push_back(agent);
    auto* shuttle = go->AddComponent<Shuttle>();
    shuttle->agent = agent;
    shuttle->a = go->transform()->position();
    shuttle->b = {rng.Next(30, 40), 0, rng.Next(-40, 40)};
    shuttle->toB = false;
  }
  engine.Frame();
  for (auto _ : state) engine.Frame();
  int walking = 0;
  for (NavMeshAgent* a : agents) walking += a->velocity().SqrMagnitude() > 0.0f ? 1 : 0;
  state.counters["walking"] = walking;
}
BENCHMARK(BM_TenAgentsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

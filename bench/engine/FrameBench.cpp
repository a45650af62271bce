// One frame of the scene: the cost of the per-frame lists and the phase order.

#include <benchmark/benchmark.h>

#include "engine/scene/Engine.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

/// A frame with N active objects, each with one updating component.
void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("Obj")->AddComponent<Spinner>();
  engine.Frame();  // run the Starts
  for (auto _ : state) engine.Frame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The same scene where most objects have no per-frame hook: they cost nothing per frame.
void BM_FrameWithIdleObjects(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("Idle");
  engine.Frame();
  for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The Tweens phase: advancing running tweens by one frame (target: 10,000 tweens under 1 ms).

#include <benchmark/benchmark.h>

#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"

namespace {

/// N objects, each with an endless back-and-forth local move (the bob of a prop).
void BM_AdvanceTransformTweens(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  auto& tweens = engine.tweens();
  for (int i = 0; i < n; ++i) {
    auto* t = engine::GameObject::Create("Prop")->transform();
    tweens.LocalMoveY(t, 0.5f, 1.0f + 0.001f * static_cast<float>(i % 100))
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  tweens.Update(1.0f / 60, 1.0f / 60);  // start values read
  for (auto _ : state) tweens.Update(1.0f / 60, 1.0f / 60);
  if (tweens.activeCount() != static_cast<size_t>(n)) state.SkipWithError("a tween ended");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceTransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// N virtual float tweens with an update callback.
void BM_AdvanceFloatTweens(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  auto& tweens = engine.tweens();
  float sink = 0.0f;
  for (int i = 0; i < n; ++i) tweens.Float(0.0f, 1.0f, 1.0f, [&sink](float v) { sink += v; }).SetLoops(-1);
  for (auto _ : state) tweens.Update(1.0f / 60, 1.0f / 60);
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// N sequences shaped like an ore flight (a start callback, then a value tween), looping.
void BM_AdvanceFlightSequences(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  auto& tweens = engine.tweens();
  float sink = 0.0f;
  for (int i = 0; i < n; ++i) {
    auto* t = engine::GameObject::Create("Ore")->transform();
    engine::Tween flight = tweens.CreateSequence().SetTarget(t).SetLoops(-1);
    flight.AppendCallback([&sink] { sink += 1.0f; }).Append(tweens.Float(0.0f, 1.0f, 0.4f, [t](float v) {
      t->SetLocalPosition({v, 4.0f * (v - v * v), 0.0f});
    }));
  }
  for (auto _ : state) tweens.Update(1.0f / 60, 1.0f / 60);
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceFlightSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The Routines phase: resuming coroutines whose waits ended (target: 10,000 delays under 1 ms).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/scene/Engine.h"

namespace {

engine::Task<> WaitForever(double interval) {
  for (;;) co_await engine::Delay(interval);
}

engine::Task<> WaitOnce(double seconds) { co_await engine::Delay(seconds); }

/// N tasks each waiting in a loop on a delay that ends every frame: each frame resumes all N, and
/// each registers its next delay (the steady state of many timed routines).
void BM_ResumeLoopingDelays(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  std::vector<engine::Task<>> tasks;
  tasks.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) tasks.push_back(WaitForever(0.01));
  for (auto _ : state) engine.Step(0.01);
  if (engine.scheduler().pendingWaits() != static_cast<size_t>(n)) state.SkipWithError("a delay was lost");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeLoopingDelays)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// N pending delays of mixed lengths that all end in the measured frame; the tasks finish there
/// (their frames and states go). The delays are registered in an earlier, untimed frame.
/// The first few hundred rounds of a fresh process are four to eight times slower than the rest
/// (the frame pool and the scheduler's lists growing, their memory first touched), and a short
/// run averaged them in; untimed rounds first measure the steady state a game reaches.
void BM_ResumeDueDelaysOnce(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  std::vector<engine::Task<>> tasks;
  tasks.reserve(static_cast<size_t>(n));
  auto round = [&](auto&& timed) {
    tasks.clear();
    for (int i = 0; i < n; ++i) tasks.push_back(WaitOnce(0.02 + 0.001 * (i % 7)));
    engine.Step(0.01);  // none is due yet
    timed();
  };
  for (int warmUp = 0; warmUp < 400; ++warmUp) round([&] { engine.Step(0.02); });
  for (auto _ : state) {
    state.PauseTiming();
    round([&] {
      state.ResumeTiming();
      engine.Step(0.02);
    });
  }
  if (engine.scheduler().pendingWaits() != 0) state.SkipWithError("a delay did not end");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeDueDelaysOnce)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Registering N delays of mixed lengths: the tasks start and wait, and the next pass sorts them in.
void BM_RegisterMixedDelays(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  std::vector<engine::Task<>> tasks;
  tasks.reserve(static_cast<size_t>(n));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) tasks.push_back(WaitOnce(1.0 + 0.001 * (i % 7)));
    engine.Step(0.001);  // merged, none due
    state.PauseTiming();
    tasks.clear();
    engine.Step(2.0);  // the rest ends untimed
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RegisterMixedDelays)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The cost of N delays that are still pending: a frame that resumes none of them.
void BM_FrameWithPendingDelays(benchmark::State& state) {
  engine::Engine engine;
  const auto n = static_cast<int>(state.range(0));
  std::vector<engine::Task<>> tasks;
  for (int i = 0; i < n; ++i) tasks.push_back(WaitOnce(1e9));
  for (auto _ : state) engine.Step(0.01);
}
BENCHMARK(BM_FrameWithPendingDelays)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Checks the coroutine task type and the waits it is used with. A task runs on the calling thread
 * up to its first suspension; after that Engine::Step resumes whatever has come due, and the
 * result or exception goes to the awaiting task or to Result. Worker hops leave the main thread
 * and come back through later frames, so those tests step until done instead of counting frames. A
 * failure that nobody observes ends up in the error log, which is why several tests capture the
 * log and expect exact counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Runs frames until the task is done or the limit is reached (worker hops take real time).
template <typename T>
void StepUntilDone(Engine& engine, const Task<T>& task, int maxFrames = 20000) {
  // The yield gives worker threads a chance to run between frames. Reaching the limit is not
  // reported here, so callers check the task's state afterwards.
  for (int i = 0; i < maxFrames && !task.IsDone(); ++i) {
    engine.Step(0.01);
    if (!task.IsDone()) std::this_thread::yield();
  }
}

Task<int> Immediate(int v) { co_return v; }

// The trace is held by reference across a suspension, so the caller's vector must outlive the
// task.
Task<> MarkThenWait(std::vector<std::string>& trace) {
  trace.push_back("before first wait");
  co_await Delay(0.1);
  trace.push_back("after wait");
}

TEST(Task, StartsEagerlyAndRunsToItsFirstSuspension) {
  Engine engine;
  std::vector<std::string> trace;
  Task<> t = MarkThenWait(trace);
  EXPECT_EQ(trace, std::vector<std::string>{"before first wait"});
  EXPECT_FALSE(t.IsDone());

  Task<int> now = Immediate(7);  // nothing to wait for: finished before the call returns
  EXPECT_TRUE(now.IsSucceeded());
  EXPECT_EQ(now.Result(), 7);

  engine.Step(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"before first wait", "after wait"}));
  EXPECT_TRUE(t.IsSucceeded());
}

// A three-level await chain; `failAt` names the level that throws ("" for none).
Task<int> Leaf(int v, std::string failAt) {
  co_await Delay(0.05);
  if (failAt == "leaf") throw std::runtime_error("leaf broke");
  co_return v * 2;
}
Task<int> Middle(int v, std::string failAt) {
  int x = co_await Leaf(v, failAt);
  co_await NextFrame();
  if (failAt == "middle") throw std::runtime_error("middle broke");
  co_return x + 1;
}
Task<std::string> Top(int v, std::string failAt) {
  try {
    int x = co_await Middle(v, failAt);
    co_return "value " + std::to_string(x);
  } catch (const std::exception& e) {
    co_return std::string("caught ") + e.what();
  }
}

TEST(Task, AwaitChainsCarryValuesAndFailures) {
  struct Case {
    std::string failAt;
    std::string expected;
  };
  const Case cases[] = {
      {"", "value 11"},
      {"leaf", "caught leaf broke"},
      {"middle", "caught middle broke"},
  };
  for (const Case& c : cases) {
    Engine engine;
    LogCapture log;
    Task<std::string> t = Top(5, c.failAt);
    // Ten frames of 0.01 s are enough: the 0.05 s delay takes about five and NextFrame adds one.
    StepUntilDone(engine, t, 10);
    ASSERT_TRUE(t.IsSucceeded()) << c.failAt;
    EXPECT_EQ(t.Result(), c.expected);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "an observed failure is not logged";
  }
}

TEST(Task, ResultRethrowsTheFailure) {
  Engine engine;
  Task<int> t = Leaf(1, "leaf");
  engine.Step(0.05);
  ASSERT_TRUE(t.IsFailed());
  EXPECT_THROW(t.Result(), std::runtime_error);
}

Task<> FailAfter(double seconds, std::string what) {
  co_await Delay(seconds);
  throw std::runtime_error(what);
}

TEST(Task, AFailureNobodyAwaitsIsLoggedWithTheTaskName) {
  Engine engine;
  LogCapture log;
  // Three equal failures differ only in who could still see them: this one has no handle left, the
  // second is held but not looked at, and the third is awaited. Only the first may be logged
  // during the step.
  FailAfter(0.1, "disk full").Forget("SaveOreItem");
  Task<> held = FailAfter(0.1, "second").SetName("held task");
  Task<> awaited = FailAfter(0.1, "third");
  // The lambda captures nothing, because the closure is a temporary that dies while the coroutine
  // is still suspended. Parameters live in the coroutine frame, though this one is a reference, so
  // the task it names must stay alive.
  auto observer = [](Task<>& t) -> Task<> {
    try {
      co_await t;
    } catch (...) {
    }
  }(awaited);
  engine.Step(0.1);

  auto errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("SaveOreItem"), std::string::npos);
  EXPECT_NE(errors[0].find("disk full"), std::string::npos);

  // As long as the handle existed, somebody could still have asked for the result, so the failure
  // was not yet known to be unobserved.
  held = Task<>();  // the last handle of an unobserved failure goes: logged now, once
  errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("held task"), std::string::npos);
  EXPECT_TRUE(observer.IsSucceeded());
}

TEST(Task, DefaultNameIsTheCoroutineSignature) {
  Engine engine;
  LogCapture log;
  FailAfter(0.0, "boom").Forget();
  engine.Step(0.01);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "FailAfter"));
}

Task<int> After(double seconds, int v) {
  co_await Delay(seconds);
  co_return v;
}

TEST(Task, WhenAllWaitsForEveryTaskAndKeepsTheOrder) {
  Engine engine;
  std::vector<Task<int>> tasks;
  tasks.push_back(After(0.3, 1));
  tasks.push_back(After(0.1, 2));
  tasks.push_back(After(0.2, 3));
  Task<std::vector<int>> all = WhenAll(std::move(tasks));
  // A task without a value takes part as std::monostate, which keeps the tuple positions in line
  // with the arguments.
  Task<std::tuple<int, std::monostate>> pair = WhenAll(After(0.2, 9), []() -> Task<> { co_await Delay(0.1); }());
  engine.Step(0.1);
  engine.Step(0.1);
  // After 0.2 s the 0.3 s task is still running, while the pair's longer task has just ended.
  EXPECT_FALSE(all.IsDone());
  EXPECT_TRUE(pair.IsDone());
  engine.Step(0.1);
  ASSERT_TRUE(all.IsSucceeded());
  EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::get<0>(pair.Result()), 9);
}

TEST(Task, WhenAllFailsWithTheFirstFailureInOrderAfterAllEnded) {
  Engine engine;
  LogCapture log;
  std::vector<Task<>> tasks;
  // The first in the list fails later than the second, so order in the list and order in time give
  // different answers. After 0.2 s both have failed, but the third task holds the result back
  // until 0.3 s.
  tasks.push_back(FailAfter(0.2, "second in time"));
  tasks.push_back(FailAfter(0.1, "first in time"));
  tasks.push_back([]() -> Task<> { co_await Delay(0.3); }());
  Task<> all = WhenAll(std::move(tasks));
  engine.Step(0.2);
  EXPECT_FALSE(all.IsDone()) << "the third task still runs";
  engine.Step(0.1);
  ASSERT_TRUE(all.IsFailed());
  try {
    all.Result();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second in time");
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "every failure counts as observed";
}

TEST(Task, DelaysFollowGameOrRealTimeFrameByFrame) {
  struct Case {
    const char* name;
    double seconds;
    bool realtime;
    float timeScale;
    double frame;
    int expectedFrame;  // frame (1-based) whose Routines phase resumes it; 0: never in 20 frames
  };
  // Game delays count scaled time: at scale 0.5 a 0.1 s frame adds 0.05 s, so 0.2 s takes 4
  // frames. The real-time wait counts the full 0.1 s and is due in frame 2 even at scale 0.
  const Case cases[] = {
      {"half a second at 0.1", 0.5, false, 1.0f, 0.1, 5},
      {"one second at 1/60", 1.0, false, 1.0f, 1.0 / 60, 60},
      {"zero: this frame", 0.0, false, 1.0f, 0.1, 1},
      {"negative: this frame", -3.0, false, 1.0f, 0.1, 1},
      {"time scale 0 holds game time", 0.2, false, 0.0f, 0.1, 0},
      {"time scale 0.5 stretches it", 0.2, false, 0.5f, 0.1, 4},
      {"real time ignores the scale", 0.2, true, 0.0f, 0.1, 2},
  };
  for (const Case& c : cases) {
    Engine engine;
    Time::SetTimeScale(c.timeScale);
    int resumedAt = 0;
    auto wait = [](const Case& cs, int& out) -> Task<> {
      if (cs.realtime) {
        co_await DelayRealtime(cs.seconds);
      } else {
        co_await Delay(cs.seconds);
      }
      out = static_cast<int>(Time::frameCount());
    }(c, resumedAt);
    // Eighty frames leave room for the case that needs 60, and the loop ends as soon as the wait
    // has resumed.
    for (int f = 0; f < 80 && resumedAt == 0; ++f) engine.Step(c.frame);
    if (c.expectedFrame == 0) {
      EXPECT_EQ(resumedAt, 0) << c.name;
    } else {
      EXPECT_EQ(resumedAt, c.expectedFrame) << c.name;
    }
  }
}

TEST(Task, WaitsDueInOneFrameResumeByDueTimeThenByOrder) {
  Engine engine;
  std::vector<std::string> order;
  auto waiter = [](double s, std::string name, std::vector<std::string>& out) -> Task<> {
    co_await Delay(s);
    out.push_back(name);
  };
  auto a = waiter(0.3, "a", order);
  auto b = waiter(0.1, "b", order);
  auto c = waiter(0.3, "c", order);
  auto d = waiter(0.2, "d", order);
  // One long frame makes all four waits due together. They resume as 0.1, 0.2, 0.3, 0.3, and the
  // tie between a and c goes to the one that started first.
  engine.Step(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST(Task, NextFrameAdvancesOncePerFrame) {
  Engine engine;
  int passes = 0;
  auto loop = [](int& n) -> Task<> {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  }(passes);
  // The first pass happens during the call itself, so five frames bring the count to 6.
  EXPECT_EQ(passes, 1);
  for (int i = 0; i < 5; ++i) engine.Step(0.01);
  EXPECT_EQ(passes, 6);
  auto zeroLoop = [](int& n) -> Task<> {
    for (;;) {
      ++n;
      co_await Delay(0);
    }
  };
  int zeros = 0;
  auto z = zeroLoop(zeros);
  engine.Step(0.01);
  engine.Step(0.01);
  // One pass at the start and one in each of the two frames. Were a zero delay resumed within the
  // same pass, this loop would never let the frame end.
  EXPECT_EQ(zeros, 3) << "a zero delay awaited in a pass waits for the next frame";
}

TEST(Task, WaitUntilPollsEachFrameAndCarriesAFailingCondition) {
  Engine engine;
  int counter = 0;
  bool done = false;
  auto waiting = [](int& n, bool& out) -> Task<> {
    co_await WaitUntil([&n] { return n >= 3; });
    out = true;
  }(counter, done);
  engine.Step(0.01);
  EXPECT_FALSE(done);
  counter = 3;
  engine.Step(0.01);
  EXPECT_TRUE(done);

  auto failing = []() -> Task<> {
    // The counter lives in the coroutine frame, so the condition's reference to it stays valid
    // while the task is suspended. The test expects the failure after a single Step, so the second
    // poll must have happened by then.
    int polls = 0;
    co_await WaitUntil([&polls]() -> bool {
      if (++polls == 2) throw std::runtime_error("condition broke");
      return false;
    });
  }();
  engine.Step(0.01);
  ASSERT_TRUE(failing.IsFailed());
  EXPECT_THROW(failing.Result(), std::runtime_error);
}

struct ThreadTrace {
  std::thread::id start, worker, back;
};

// Fields are written on two threads without a lock; the test reads them only after the task is
// done. The sum of 1 to 100 is 5050, which shows that locals survive both hops.
Task<int> HopAndBack(ThreadTrace& trace) {
  trace.start = std::this_thread::get_id();
  co_await SwitchToWorker();
  trace.worker = std::this_thread::get_id();
  int sum = 0;
  for (int i = 1; i <= 100; ++i) sum += i;
  co_await SwitchToMainThread();
  trace.back = std::this_thread::get_id();
  co_return sum;
}

TEST(Task, WorkerHopComesBackOnTheMainThread) {
  Engine engine;
  const auto mainId = std::this_thread::get_id();
  ThreadTrace trace;
  Task<int> t = HopAndBack(trace);
  StepUntilDone(engine, t);
  ASSERT_TRUE(t.IsSucceeded());
  EXPECT_EQ(t.Result(), 5050);
  EXPECT_EQ(trace.start, mainId);
  EXPECT_NE(trace.worker, mainId);
  EXPECT_EQ(trace.back, mainId);
}

TEST(Task, ATaskEndingOnAWorkerResumesItsAwaiterOnTheMainThread) {
  Engine engine;
  const auto mainId = std::this_thread::get_id();
  std::thread::id resumedOn;
  auto endsOnWorker = []() -> Task<int> {
    co_await SwitchToWorker();
    co_return 42;
  };
  // The callable is passed by value so that it lives in the outer frame, and the id is recorded
  // right after the await, before another hop could hide the thread.
  Task<int> outer = [](auto make, std::thread::id& out) -> Task<int> {
    int v = co_await make();
    out = std::this_thread::get_id();
    co_return v;
  }(endsOnWorker, resumedOn);
  StepUntilDone(engine, outer);
  ASSERT_TRUE(outer.IsSucceeded());
  EXPECT_EQ(outer.Result(), 42);
  EXPECT_EQ(resumedOn, mainId);
}

TEST(Task, MainThreadWaitsOnAWorkerFailWithALogicError) {
  Engine engine;
  Task<> t = []() -> Task<> {
    co_await SwitchToWorker();
    co_await Delay(1.0);  // not allowed off the main thread
  }();
  // The delay is refused with an exception inside the coroutine, so it ends as an ordinary failed
  // task and Result rethrows it here.
  StepUntilDone(engine, t);
  ASSERT_TRUE(t.IsFailed());
  EXPECT_THROW(t.Result(), std::logic_error);
}

TEST(Task, AFailureOnAWorkerNobodyAwaitsIsLoggedOnTheMainThread) {
  Engine engine;
  LogCapture log;
  auto worker = []() -> Task<> {
    co_await SwitchToWorker();
    throw std::runtime_error("records broke");
  };
  Task<> t = worker();
  // The name is set before Forget, since the handle gives up the task there. With nothing left to
  // ask, the loop below watches the log instead.
  t.SetName("RunSaveCollectAsync");
  t.Forget();
  for (int i = 0; i < 20000 && log.Count(LogLevel::Error) == 0; ++i) {
    engine.Step(0.01);
    std::this_thread::yield();
  }
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "RunSaveCollectAsync"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "records broke"));
}

TEST(Task, CompletionSourceResumesItsAwaiterAndCancelsWhenDropped) {
  Engine engine;
  auto source = std::make_unique<TaskCompletionSource<int>>();
  std::string seen;
  auto waiter = [](Task<int> t, std::string& out) -> Task<> {
    try {
      out = std::to_string(co_await t);
    } catch (const TaskCanceledError&) {
      out = "cancelled";
    }
  };
  Task<> w1 = waiter(source->task(), seen);
  // No frame is stepped between setting the result and the check of seen, so the awaiter must be
  // resumed inside SetResult itself.
  EXPECT_TRUE(source->SetResult(3));
  EXPECT_FALSE(source->SetResult(4)) << "a finished source stays finished";
  EXPECT_EQ(seen, "3");

  auto dropped = std::make_unique<TaskCompletionSource<int>>();
  Task<> w2 = waiter(dropped->task(), seen);
  // Dropping the source without a result would leave the waiter suspended for good, so it is
  // resumed with TaskCanceledError. The waiter catches that, and so w2 itself counts as succeeded.
  dropped.reset();
  EXPECT_EQ(seen, "cancelled");
  EXPECT_TRUE(w2.IsSucceeded());
}

TEST(Task, EngineShutdownDestroysWaitingTasks) {
  auto counter = std::make_shared<int>(0);
  // Declared outside the engine's scope so that the handle outlives it and can be asked for its
  // state after shutdown.
  Task<> held;
  {
    Engine engine;
    struct Guard {
      std::shared_ptr<int> c;
      ~Guard() { ++*c; }
    };
    held = [](std::shared_ptr<int> c) -> Task<> {
      Guard g{c};
      co_await Delay(100.0);
      ADD_FAILURE() << "resumed after shutdown";
    }(counter);
    [](std::shared_ptr<int> c) -> Task<> {
      Guard g{c};
      co_await NextFrame();
      co_await Delay(100.0);
    }(counter)
                                      .Forget();
    // This frame moves the forgotten task from NextFrame into its long delay, so shutdown finds
    // both tasks in timed waits, one with a handle and one without.
    engine.Step(0.01);
    EXPECT_EQ(*counter, 0);
  }
  EXPECT_EQ(*counter, 2) << "both frames were destroyed with their locals";
  EXPECT_TRUE(held.IsCanceled());
}

}  // namespace
}  // namespace engine

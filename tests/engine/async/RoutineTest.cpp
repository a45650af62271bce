/*
 * Checks how the life of a routine is tied to the component that started it. The tests start
 * coroutines through StartRoutine, move time with Step, then look at handles, traces and
 * destruction counts. Stopping a suspended routine has to destroy its frames and drop its pending
 * wait, not merely skip the resume; one that is running at that moment ends at its next wait
 * instead. Components are freed at the end of the frame they are destroyed in, so whatever is
 * checked later is held through shared pointers copied out beforehand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Counts destroyed coroutine locals: proof that a stopped routine's frames are gone, not leaked.
struct FrameProbe {
  // Shared with the test, because the count is read after the coroutine frame, and often the
  // component too, is gone.
  std::shared_ptr<int> destroyed;
  ~FrameProbe() { ++*destroyed; }
};

class Worker : public Component {
 public:
  std::vector<std::string> trace;
  std::shared_ptr<int> destroyed = std::make_shared<int>(0);
  int ticks = 0;

  void Update() override { trace.push_back("Update"); }

  // Never finishes by itself, so its probe can only be destroyed by a stop from outside. The
  // interval restarts after each tick.
  Task<> Ticking(double interval) {
    FrameProbe probe{destroyed};
    for (;;) {
      co_await Delay(interval);
      ++ticks;
      trace.push_back("tick");
    }
  }
  // A routine whose wait sits two tasks deep.
  Task<> Nested() {
    FrameProbe probe{destroyed};
    co_await Inner();
    trace.push_back("nested resumed");
  }
  Task<> Inner() {
    FrameProbe probe{destroyed};
    co_await Delay(1.0);
    trace.push_back("inner resumed");
  }
};

// The engine comes first because Create is given no scene and members are initialised in
// declaration order. It is also destroyed last, after the raw pointers have gone out of use.
struct Fixture {
  Engine engine;
  GameObject* go = GameObject::Create("Miner");
  Worker* worker = go->AddComponent<Worker>();
};

TEST(Routine, ResumesAfterThatFramesUpdates) {
  Fixture f;
  // Getting the first frame over with, then clearing the trace, leaves only the two frames under
  // test in it.
  f.engine.Step(0.01);  // Start
  f.worker->trace.clear();
  f.worker->StartRoutine(f.worker->Ticking(0.0));
  f.engine.Step(0.01);
  f.engine.Step(0.01);
  EXPECT_EQ(f.worker->trace, (std::vector<std::string>{"Update", "tick", "Update", "tick"}));
}

TEST(Routine, StoppedByItsOwnersDestroyNeverResumes) {
  struct Case {
    const char* name;
    bool destroyObject;  // else the component alone
    bool nested;
  };
  const Case cases[] = {
      {"object destroyed", true, false},
      {"component destroyed", false, false},
      {"object destroyed, wait two tasks deep", true, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Copying the shared pointer keeps the counter readable after the worker is freed; the raw
    // trace pointer below is good only until the end of the frame.
    std::shared_ptr<int> destroyed = f.worker->destroyed;
    std::vector<std::string>* trace = &f.worker->trace;
    Routine r = f.worker->StartRoutine(c.nested ? f.worker->Nested() : f.worker->Ticking(1.0));
    ASSERT_TRUE(r.IsRunning()) << c.name;
    f.engine.Step(0.5);
    f.engine.scene().Destroy(c.destroyObject ? static_cast<Object*>(f.go) : f.worker);
    // Stopped at the Destroy call: the frames and their locals are gone before the frame ends.
    EXPECT_FALSE(r.IsRunning()) << c.name;
    // Nested and Inner each hold one probe, so destroying the whole await chain counts 2; Ticking
    // is a single frame and counts 1.
    EXPECT_EQ(*destroyed, c.nested ? 2 : 1) << c.name;
    trace->clear();      // the component's memory lives until the end of this frame
    // The wait was 1.0 s and 0.5 s had passed, so this step reaches 1.1 s. A wait left behind in
    // the scheduler would fire here and touch a destroyed frame.
    f.engine.Step(0.6);  // the wait would have ended in this frame
    for (int i = 0; i < 5; ++i) f.engine.Step(1.0);
    EXPECT_EQ(*destroyed, c.nested ? 2 : 1) << c.name;
    EXPECT_EQ(f.engine.scheduler().pendingWaits(), 0u) << c.name;
  }
}

TEST(Routine, StoppedWhenTheObjectGoesInactiveAndNotRevivedByReactivation) {
  Fixture f;
  GameObject* parent = GameObject::Create("Pool");
  f.go->transform()->SetParent(parent->transform());
  Routine r = f.worker->StartRoutine(f.worker->Ticking(0.1));
  f.engine.Step(0.1);
  EXPECT_EQ(f.worker->ticks, 1);

  // The worker's own object is never switched off directly; it goes inactive only through its
  // parent, and that must be enough to stop the routine.
  parent->SetActive(false);  // released to a pool: an ancestor goes inactive
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(*f.worker->destroyed, 1);
  parent->SetActive(true);  // taken again from the pool
  for (int i = 0; i < 5; ++i) f.engine.Step(0.1);
  EXPECT_EQ(f.worker->ticks, 1) << "the old routine never touches the reused object";
}

TEST(Routine, DisablingOnlyTheComponentKeepsItsRoutines) {
  Fixture f;
  Routine r = f.worker->StartRoutine(f.worker->Ticking(0.1));
  // A disabled component still gets its ticks: routines depend on the object being active, not on
  // the component being enabled.
  f.worker->SetEnabled(false);
  f.engine.Step(0.1);
  EXPECT_TRUE(r.IsRunning());
  EXPECT_EQ(f.worker->ticks, 1);
}

TEST(Routine, StopOneOrAll) {
  Fixture f;
  Routine a = f.worker->StartRoutine(f.worker->Ticking(0.1));
  Routine b = f.worker->StartRoutine(f.worker->Ticking(0.1));
  Routine c = f.worker->StartRoutine(f.worker->Ticking(0.1));
  f.worker->StopRoutine(b);
  EXPECT_TRUE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  f.engine.Step(0.1);
  // Three routines were started and b was stopped before its first tick, so a and c add one each.
  EXPECT_EQ(f.worker->ticks, 2);
  f.worker->StopRoutine(b);  // stopping twice is harmless
  f.worker->StopAllRoutines();
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(c.IsRunning());
  f.engine.Step(0.1);
  EXPECT_EQ(f.worker->ticks, 2);
  // One probe per routine. The second stop of b must not destroy its frame again, which would make
  // this 4.
  EXPECT_EQ(*f.worker->destroyed, 3);
  // A default handle refers to no routine and can still be asked.
  EXPECT_FALSE(Routine().IsRunning());
}

class SelfStopper : public Component {
 public:
  // Outside the component: its memory goes at the end of the frame it is destroyed in.
  std::shared_ptr<std::vector<std::string>> trace = std::make_shared<std::vector<std::string>>();
  Task<> DestroysItself() {
    // A local copy lives in the coroutine frame, so later pushes do not go through the component,
    // which may be gone by then.
    auto out = trace;
    co_await Delay(0.1);
    out->push_back("destroying");
    // Destroying the owner from inside its own routine cannot free the frame that is executing.
    // The code runs on to the next co_await, and the frame ends there.
    gameObject()->scene()->Destroy(gameObject());
    out->push_back("goes on to its next wait");
    co_await Delay(0.1);
    out->push_back("resumed on a dead owner");
  }
  Task<> StopsItself() {
    auto out = trace;
    co_await Delay(0.1);
    StopAllRoutines();
    out->push_back("stopped");
    co_await NextFrame();
    out->push_back("resumed after stop");
  }
};

TEST(Routine, ARoutineThatStopsOrDestroysItsOwnerEndsAtItsNextWait) {
  Engine engine;
  auto* a = GameObject::Create("A")->AddComponent<SelfStopper>();
  auto* b = GameObject::Create("B")->AddComponent<SelfStopper>();
  // Copied while both components are alive; object A and its component are freed during the loop
  // below.
  auto aTrace = a->trace, bTrace = b->trace;
  a->StartRoutine(a->DestroysItself());
  b->StartRoutine(b->StopsItself());
  for (int i = 0; i < 5; ++i) engine.Step(0.1);
  EXPECT_EQ(*aTrace, (std::vector<std::string>{"destroying", "goes on to its next wait"}));
  EXPECT_EQ(*bTrace, (std::vector<std::string>{"stopped"}));
  // The waits that the stopped routines reached after their stop must not stay queued, or they
  // would hold dead frames.
  EXPECT_EQ(engine.scheduler().pendingWaits(), 0u);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

class Faulty : public Component {
 public:
  Task<> Breaks() {
    co_await Delay(0.1);
    throw std::runtime_error("pump jammed");
  }
};

TEST(Routine, AFailingRoutineIsLoggedWithItsOwner) {
  Engine engine;
  LogCapture log;
  // The object's name is what the log is expected to show as the owner, next to the text of the
  // exception.
  auto* c = GameObject::Create("Pump")->AddComponent<Faulty>();
  Routine r = c->StartRoutine(c->Breaks());
  engine.Step(0.1);
  EXPECT_FALSE(r.IsRunning());
  auto errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Pump"), std::string::npos);
  EXPECT_NE(errors[0].find("pump jammed"), std::string::npos);
}

TEST(Routine, StartingOnAnInactiveObjectStopsItAtOnce) {
  Fixture f;
  LogCapture log;
  f.go->SetActive(false);
  Routine r = f.worker->StartRoutine(f.worker->Ticking(0.1));
  EXPECT_FALSE(r.IsRunning());
  // The task had already run to its Delay before StartRoutine received it, so a probe exists and
  // refusing the routine has to destroy it.
  EXPECT_EQ(*f.worker->destroyed, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
  f.go->SetActive(true);
  f.engine.Step(0.1);
  EXPECT_EQ(f.worker->ticks, 0);
}

// Parks a routine on a worker thread until the test sets the release flag, which makes a stop
// during that stretch repeatable. The members are shared pointers because the component dies while
// the routine is still running.
class Hopper : public Component {
 public:
  std::shared_ptr<int> destroyed = std::make_shared<int>(0);
  std::shared_ptr<std::thread::id> destroyedOn = std::make_shared<std::thread::id>();
  std::shared_ptr<bool> resumed = std::make_shared<bool>(false);
  std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
  Task<> Hop() {
    struct Probe {
      std::shared_ptr<int> n;
      std::shared_ptr<std::thread::id> on;
      ~Probe() {
        ++*n;
        *on = std::this_thread::get_id();
      }
    } probe{destroyed, destroyedOn};
    // Taken before the hop: on the worker the owner may already be freed, so nothing after this
    // point may read a member.
    auto flag = release;
    auto back = resumed;
    co_await SwitchToWorker();
    while (!flag->load()) std::this_thread::yield();
    co_await SwitchToMainThread();
    *back = true;
  }
};

TEST(Routine, ARoutineStoppedWhileOnAWorkerIsDestroyedOnTheMainThread) {
  Engine engine;
  auto* h = GameObject::Create("Hopper")->AddComponent<Hopper>();
  auto destroyed = h->destroyed;
  auto destroyedOn = h->destroyedOn;
  auto resumed = h->resumed;
  auto release = h->release;
  Routine r = h->StartRoutine(h->Hop());
  engine.scene().Destroy(h->gameObject());
  EXPECT_FALSE(r.IsRunning());
  // A frame cannot be destroyed while another thread executes it, so the stop is only recorded
  // here and the probe stays alive until the routine reaches its switch back.
  EXPECT_EQ(*destroyed, 0) << "still running on the worker";
  release->store(true);
  // The worker needs real time to see the flag, so frames are stepped until the count changes,
  // with a limit so that a failure ends the test instead of hanging it.
  for (int i = 0; i < 20000 && *destroyed == 0; ++i) {
    engine.Step(0.01);
    std::this_thread::yield();
  }
  EXPECT_EQ(*destroyed, 1);
  // Locals may own things that belong to the main thread, so the place where they are destroyed
  // matters as much as the count.
  EXPECT_EQ(*destroyedOn, std::this_thread::get_id());
  EXPECT_FALSE(*resumed);
}

class Animator : public Component {
 public:
  std::shared_ptr<bool> resumed = std::make_shared<bool>(false);
  Task<> WaitForTween(Tween t) {
    auto flag = resumed;
    co_await t.WaitForCompletion();
    *flag = true;
  }
};

TEST(Routine, AStoppedRoutineWaitingOnATweenIsNotResumedByIt) {
  Engine engine;
  auto* a = GameObject::Create("Screen")->AddComponent<Animator>();
  auto resumed = a->resumed;
  // The tween belongs to the engine, not to the routine, so it runs its 0.1 s to the end even
  // though its only waiter was stopped. Its completion must then find nobody to resume.
  Tween t = engine.tweens().Float(0, 1, 0.1f, [](float) {});
  Routine r = a->StartRoutine(a->WaitForTween(t));
  a->StopAllRoutines();
  EXPECT_FALSE(r.IsRunning());
  engine.Step(0.1);
  EXPECT_FALSE(t.IsActive()) << "the tween completed";
  EXPECT_FALSE(*resumed);
  EXPECT_EQ(engine.scheduler().pendingWaits(), 0u);
}

}  // namespace
}  // namespace engine

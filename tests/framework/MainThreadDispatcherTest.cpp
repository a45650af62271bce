/*
 * Checks the queue that carries work from any thread to the main thread. Actions are enqueued,
 * then run when a dispatcher component takes its turn in a frame, so each test enqueues, runs
 * frames and compares a string that records the order. Enqueueing does not need a live dispatcher,
 * but Instance does, and the last tests follow how one is registered, lost and found again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "framework/dispatch/MainThreadDispatcher.h"

namespace {

using framework::DispatcherRoutine;
using framework::MainThreadDispatcher;
using framework::RoutineStep;

class Dispatcher : public ::testing::Test {
 protected:
  // engine_ is a member, so it already exists here and its scene can take the new object.
  void SetUp() override {
    dispatcher_ = engine::GameObject::Create("MainThreadExecutor")->AddComponent<MainThreadDispatcher>();
  }
  engine::Engine engine_;
  MainThreadDispatcher* dispatcher_ = nullptr;
  std::string log_;
};

TEST_F(Dispatcher, WorkerActionsRunOnTheMainThreadInOrder) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> threads;
  // Joining before the frame keeps the worker and the main thread from touching log_ at once, and
  // the empty log afterwards shows that enqueueing runs nothing by itself. Each action copies c,
  // because the loop variable is gone by the time the action runs.
  std::thread worker([&] {
    for (char c : std::string("abc"))
      dispatcher_->Enqueue([&, c] {
        log_ += c;
        threads.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  EXPECT_EQ(log_, "");
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "abc");
  for (auto id : threads) EXPECT_EQ(id, mainThread);
}

// The queue holds 1 and 2; running 1 adds 3 behind them, and the same frame still reaches it.
TEST_F(Dispatcher, AnActionQueuedByAnActionJoinsThePass) {
  dispatcher_->Enqueue([&] {
    log_ += "1";
    dispatcher_->Enqueue([&] { log_ += "3"; });
  });
  dispatcher_->Enqueue([&] { log_ += "2"; });
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "123");
}

TEST_F(Dispatcher, AFailingActionEndsThePass) {
  engine::LogCapture capture;
  dispatcher_->Enqueue([&] { log_ += "a"; });
  dispatcher_->Enqueue([&]() -> void { throw std::runtime_error("action failed"); });
  dispatcher_->Enqueue([&] { log_ += "b"; });
  // "a" runs, the failing action is logged and dropped, and "b" stays queued. The later enqueue
  // from a worker would hang if the failed pass still held the lock.
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "a");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "action failed"));
  engine_.RunFrames(1);  // the rest runs next frame, and the lock was released
  EXPECT_EQ(log_, "ab");
  std::thread worker([&] { dispatcher_->Enqueue([&] { log_ += "c"; }); });
  worker.join();
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "abc");
}

TEST_F(Dispatcher, RoutinesStepOncePerFrame) {
  auto routine = std::make_shared<DispatcherRoutine>();
  int steps = 0;
  routine->step = [&] {
    log_ += std::to_string(++steps);
    return steps < 3 ? RoutineStep::NextFrame : RoutineStep::Done;
  };
  dispatcher_->Enqueue(routine);
  dispatcher_->Enqueue(framework::DispatcherRoutinePtr());  // skipped
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "1");  // the first step runs inside the pass
  // Two of these frames add "2" and "3". The step returned Done at 3, so the last frame adds
  // nothing.
  engine_.RunFrames(3);
  EXPECT_EQ(log_, "123");
}

TEST_F(Dispatcher, ActionWrappers) {
  struct Probe : engine::Component {
    std::string* log;
    void LateUpdate() override { *log += "L"; }
  };
  engine::GameObject::Create("Probe")->AddComponent<Probe>()->log = &log_;
  dispatcher_->Enqueue(MainThreadDispatcher::ActionWrapper1([&] { log_ += "E"; }));
  dispatcher_->Enqueue([&] { log_ += "A"; });
  engine_.RunFrames(1);
  // The plain action runs in the pass; the end-of-frame one after the frame's other LateUpdates.
  EXPECT_EQ(log_, "ALE");
  // The wrapped action ran once, so the second frame adds only the probe's "L".
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "ALEL");
}

TEST_F(Dispatcher, StoppingRoutines) {
  auto counter = [this](char c) {
    auto r = std::make_shared<DispatcherRoutine>();
    // Never returns Done, so the routine runs until it is stopped.
    r->step = [this, c] {
      log_ += c;
      return RoutineStep::NextFrame;
    };
    return r;
  };
  auto a = counter('a'), b = counter('b');
  dispatcher_->Enqueue(a);
  dispatcher_->Enqueue(b);
  engine_.RunFrames(1);
  dispatcher_->ToStopCoroutine(a);
  // The first frame wrote "ab". With a stopped through its shared pointer, only b steps here,
  // giving "abb".
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "abb");
  engine::LogCapture capture;
  dispatcher_->StopCoroutine();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "stop all coroutine"));
  engine_.RunFrames(2);
  EXPECT_EQ(log_, "abb");
}

TEST_F(Dispatcher, RegistrationFollowsCreationAndDestruction) {
  EXPECT_TRUE(MainThreadDispatcher::Exists());
  EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher_);
  auto* secondObject = engine::GameObject::Create("Second");
  secondObject->AddComponent<MainThreadDispatcher>();
  EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher_);  // the first stays registered
  engine_.scene().Destroy(secondObject);
  engine_.RunFrames(1);
  // Destroying the second cleared the registration; Instance finds the first in the scene again.
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  // Finding the first dispatcher also registers it again, so Exists has to be checked before this
  // call.
  EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher_);
  EXPECT_TRUE(MainThreadDispatcher::Exists());
}

TEST_F(Dispatcher, AnUnregisteredDispatcherStillDrainsTheQueue) {
  engine_.scene().Destroy(dispatcher_->gameObject());
  engine_.RunFrames(1);
  auto* other = engine::GameObject::Create("Other")->AddComponent<MainThreadDispatcher>();
  auto* third = engine::GameObject::Create("Third")->AddComponent<MainThreadDispatcher>();
  EXPECT_EQ(&MainThreadDispatcher::Instance(), other);
  engine_.scene().Destroy(other->gameObject());
  engine_.RunFrames(1);
  // Read before anything calls Instance, which would register the third dispatcher and spoil the
  // case under test.
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  third->Enqueue([&] { log_ += "x"; });
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "x");
}

TEST_F(Dispatcher, AWorkerEnqueuesWithoutTouchingADispatcherThatIsGone) {
  engine_.scene().Destroy(dispatcher_->gameObject());
  engine_.RunFrames(1);
  dispatcher_ = nullptr;
  // Enqueue is called on the class, with no dispatcher alive. The action waits in the shared queue
  // until the next dispatcher's first frame runs it.
  std::thread worker([&] { MainThreadDispatcher::Enqueue([&] { log_ += "w"; }); });
  worker.join();
  engine::GameObject::Create("Next")->AddComponent<MainThreadDispatcher>();
  engine_.RunFrames(1);
  EXPECT_EQ(log_, "w");
}

// Uses no fixture, since that would create a dispatcher. An engine is still needed, so that there
// is a scene in which the search can fail.
TEST(DispatcherMissing, InstanceWithoutADispatcherThrows) {
  engine::Engine engine;
  EXPECT_FALSE(MainThreadDispatcher::Exists());
  try {
    MainThreadDispatcher::Instance();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    // The message must name the object expected to carry the dispatcher.
    EXPECT_NE(std::string(e.what()).find("MainThreadExecutor"), std::string::npos) << e.what();
  }
}

}  // namespace

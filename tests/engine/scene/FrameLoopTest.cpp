/*
 * Checks the order, timing and repeatability of the engine's frame loop by stepping a fresh Engine
 * with chosen frame times. Phase hooks and small probe components record what ran, in a shared
 * trace or in counters, and the tests compare that record with the expected one. The later part
 * covers components that join the update list while it is being run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Shared by the probe and the hooks, so their entries interleave in the order they ran. It
// outlives each test, so a test clears it before the step it measures.
std::vector<std::string> gTrace;

class PhaseProbe : public Component {
 public:
  void Start() override { gTrace.push_back("Start"); }
  void FixedUpdate() override { gTrace.push_back("FixedUpdate"); }
  void Update() override { gTrace.push_back("Update"); }
  void LateUpdate() override { gTrace.push_back("LateUpdate"); }
  void OnDestroy() override { gTrace.push_back("OnDestroy"); }
};

TEST(FrameLoop, PhasesRunInTheirFixedOrder) {
  Engine engine;
  gTrace.clear();
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
    auto phase = static_cast<FramePhase>(p);
    // The phase is captured by value because the loop variable is gone by the time the hook runs.
    engine.AddPhaseHook(phase, [phase] { gTrace.push_back(std::string("hook:") + FramePhaseName(phase)); });
  }
  GameObject::Create("Probe")->AddComponent<PhaseProbe>();
  // Drops whatever was recorded while the probe was set up, so the trace holds this one frame.
  gTrace.clear();
  engine.Step(0.02);  // exactly one fixed step
  // A component's callback comes before the hook of the same phase. Start has no hook of its own
  // and falls between Input and the first FixedUpdate.
  const std::vector<std::string> expected = {"hook:Input",       "Start",         "FixedUpdate", "hook:FixedUpdate",
                                             "hook:PhysicsStep", "hook:Contacts", "Update",      "hook:Update",
                                             "hook:Routines",    "hook:Tweens",   "LateUpdate",  "hook:LateUpdate",
                                             "hook:Destroy",     "hook:Render"};
  EXPECT_EQ(gTrace, expected);
}

TEST(FrameLoop, DeferredDestroyRunsBetweenLateUpdateAndRender) {
  Engine engine;
  GameObject* go = GameObject::Create("Probe");
  go->AddComponent<PhaseProbe>();
  engine.AddPhaseHook(FramePhase::LateUpdate, [&] {
    // The Ref turns false once the object is gone, so a later frame would not destroy it a second
    // time. Destroy only marks the object here; OnDestroy follows in a later phase of the same
    // frame.
    if (Ref<GameObject>(go)) engine.scene().Destroy(go);
  });
  engine.AddPhaseHook(FramePhase::Render, [] { gTrace.push_back("Render"); });
  gTrace.clear();
  // Far less than the 0.02 s fixed step, so no FixedUpdate appears in the trace.
  engine.Step(0.001);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"Start", "Update", "LateUpdate", "OnDestroy", "Render"}));
}

TEST(FrameLoop, FixedStepsAt50HzFromAnAccumulator) {
  struct Case {
    std::vector<double> frames;
    int expectedSteps;
  };
  // Time left over carries into the next frame: two frames of 0.01 make one step, and 50 ms makes
  // two with 10 ms kept. The 5 s hitch counts as 1/3 s, and 0.333 / 0.02 = 16.7 gives 16 steps.
  const Case cases[] = {
      {{0.019}, 0},      {{0.02}, 1},
      {{0.01, 0.01}, 1}, {{1.0 / 60, 1.0 / 60, 1.0 / 60}, 2},  // 50 ms
      {{0.05}, 2},       {std::vector<double>(60, 1.0 / 60), 50},
      {{5.0}, 16},  // a long hitch is clamped to the maximum frame time (1/3 s)
  };
  for (const Case& c : cases) {
    // A new engine for each case, so no leftover time passes from one to the next.
    Engine engine;
    int steps = 0;
    engine.AddPhaseHook(FramePhase::PhysicsStep, [&] { ++steps; });
    for (double dt : c.frames) engine.Step(dt);
    EXPECT_EQ(steps, c.expectedSteps) << "frames: " << c.frames.size() << " first " << c.frames[0];
  }
}

TEST(FrameLoop, TimeScaleScalesGameTimeNotRealTime) {
  Engine engine;
  Time::SetTimeScale(0.5f);
  int steps = 0;
  engine.AddPhaseHook(FramePhase::PhysicsStep, [&] { ++steps; });
  engine.Step(0.1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  // The fixed steps are fed with scaled time: 0.1 x 0.5 = 0.05 s holds two steps of 0.02.
  EXPECT_EQ(steps, 2);
  Time::SetTimeScale(0.0f);
  engine.Step(0.1);
  // The second frame adds nothing to game time, while unscaled time goes on to 0.1 + 0.1 = 0.2 and
  // the frame is still counted.
  EXPECT_FLOAT_EQ(Time::time(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
  EXPECT_EQ(steps, 2) << "no fixed steps while time stands still";
  EXPECT_EQ(Time::frameCount(), 2);
}

TEST(FrameLoop, DeltaTimeInsideFixedStepIsTheFixedStep) {
  Engine engine;
  float seen = -1;
  engine.AddPhaseHook(FramePhase::FixedUpdate, [&] { seen = Time::deltaTime(); });
  // 0.03 s holds exactly one fixed step. Inside it deltaTime reads 0.02, and after the step it
  // must be back at the frame's own 0.03.
  engine.Step(0.03);
  EXPECT_FLOAT_EQ(seen, 0.02f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.03f);
}

TEST(FrameLoop, HeadlessFramesAreDeterministic) {
  auto run = [] {
    // The engine lives only inside the lambda, so the second run starts again from the same seed
    // with its clock at zero.
    Engine engine(EngineOptions{.headless = true, .headlessFrameTime = 0.25, .seed = 7, .clock = nullptr});
    std::vector<float> draws;
    engine.AddPhaseHook(FramePhase::Update, [&] { draws.push_back(Random::Range(0.0f, 1.0f)); });
    engine.RunFrames(4);
    // A quarter has an exact binary form, so four frames add up to 1.0 without rounding error.
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.0);
    EXPECT_EQ(Time::frameCount(), 4);
    return draws;
  };
  EXPECT_EQ(run(), run());
}

TEST(FrameLoop, RunSecondsAdvancesRealTime) {
  Engine engine;  // 1/60 s frames
  engine.RunSeconds(1.0);
  // The count must be exact: rounding in the sum of 1/60 s frames must not add or drop one.
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-6);
}

TEST(FrameLoop, AHookCanRemoveItselfWhileRunning) {
  Engine engine;
  int calls = 0;
  int id = 0;
  // The hook captures id by reference because its value is known only after AddPhaseHook returns;
  // the hook first runs later, inside RunFrames.
  id = engine.AddPhaseHook(FramePhase::Update, [&] {
    ++calls;
    engine.RemovePhaseHook(id);
  });
  engine.RunFrames(3);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A component that joins the update list during the Update pass (added, enabled, or disabled and
// enabled again) waits for the next pass, and runs once per pass from then on.
class Tally : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class Waker : public Component {
 public:
  std::function<void()> act;
  void Update() override {
    // Empties act before calling it, so the action runs once, in the first Update after it is set,
    // and later passes do nothing.
    if (act) std::exchange(act, nullptr)();
  }
};

TEST(FrameLoop, AComponentJoiningDuringUpdateWaitsForTheNextPass) {
  struct Case {
    const char* name;
    bool tallyFirst;                                   // the tally joins the update list before the waker
    std::function<Tally*(GameObject*)> before;         // set-up before the frame
    // Takes the pointer by reference so that the "added" case can hand back the tally it creates;
    // in that case before returns null.
    std::function<void(GameObject*, Tally*&)> during;  // what the waker does in its Update
  };
  const Case cases[] = {
      {"added", false, [](GameObject*) { return nullptr; },
       [](GameObject* host, Tally*& t) { t = host->AddComponent<Tally>(); }},
      {"enabled", false,
       [](GameObject* host) {
         auto* t = host->AddComponent<Tally>();
         t->SetEnabled(false);
         return t;
       },
       [](GameObject*, Tally*& t) { t->SetEnabled(true); }},
      {"re-enabled after it ran", true, [](GameObject* host) { return host->AddComponent<Tally>(); },
       [](GameObject*, Tally*& t) {
         t->SetEnabled(false);
         t->SetEnabled(true);
       }},
      {"re-enabled before it ran", false, [](GameObject* host) { return host->AddComponent<Tally>(); },
       [](GameObject*, Tally*& t) {
         t->SetEnabled(false);
         t->SetEnabled(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    GameObject* host = GameObject::Create("Host");
    Tally* tally = nullptr;
    Waker* waker = nullptr;
    // The update list runs in the order components joined it.
    auto addTally = [&] {
      tally = c.before(host);
      // A step after each addition lets the component join the list before the next one is
      // created, which fixes their order.
      engine.Step(0.01);
    };
    auto addWaker = [&] {
      waker = GameObject::Create("Waker")->AddComponent<Waker>();
      engine.Step(0.01);
    };
    if (c.tallyFirst) {
      addTally();
      addWaker();
    } else {
      addWaker();
      addTally();
    }
    // The set-up steps have already run an enabled tally, so only the difference from this count
    // matters.
    const int before = tally ? tally->updates : 0;
    waker->act = [&] { c.during(host, tally); };
    engine.Step(0.01);
    // Checked only after the step, because in the "added" case the tally does not exist until the
    // waker has run.
    ASSERT_NE(tally, nullptr);
    const int ranThisPass = tally->updates - before;
    // A tally ahead of the waker has had its turn, and joining again must not give it a second
    // one. One behind the waker loses its turn when it is switched off and on, so it counts 0.
    EXPECT_EQ(ranThisPass, c.tallyFirst ? 1 : 0) << "a component that joined during the pass runs in it";
    engine.Step(0.01);
    EXPECT_EQ(tally->updates - before - ranThisPass, 1) << "and once in every pass after";
  }
}

}  // namespace
}  // namespace engine

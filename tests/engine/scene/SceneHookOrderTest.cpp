/*
 * Pins down the order in which components receive their hooks. Recorder components append a line
 * to the global gEvents for each hook, MakeTree builds a small hierarchy of them, and each table
 * case acts on the engine and the tree before the whole log is compared with an expected list.
 * Cases that care about later events clear the log after their setup. Separate tests below cover
 * components that disable themselves or throw inside a hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Shared by the tests in this file and not reset automatically, so each test that reads it clears
// it first.
std::vector<std::string> gEvents;

/// Records every hook it receives as "<object>.<Hook>".
class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* hook) { gEvents.push_back(name() + "." + hook); }
};

/// Parent P with children A and B (A has a child A1), each with a Recorder.
struct Tree {
  GameObject* p;
  GameObject* a;
  GameObject* a1;
  GameObject* b;
};

Tree MakeTree(Scene& scene, bool rootActive) {
  // Build detached so the whole tree activates at once, as instantiate does.
  Tree t{};
  t.p = scene.CreateDetached("P");
  // Set before activation, so that an inactive root keeps the whole tree from awaking.
  t.p->SetActive(rootActive);
  t.a = scene.CreateDetached("A");
  t.a1 = scene.CreateDetached("A1");
  t.b = scene.CreateDetached("B");
  // Parents are attached with A before B; this sibling order gives the pre-order P, A, A1, B seen
  // in the expected lists.
  t.a->transform()->SetParent(t.p->transform(), false);
  t.a1->transform()->SetParent(t.a->transform(), false);
  t.b->transform()->SetParent(t.p->transform(), false);
  for (GameObject* go : {t.p, t.a, t.a1, t.b}) go->AddComponent<Recorder>();
  // The hooks of an active tree start here, after parents and components are in place, so the
  // order does not depend on the order of the calls above.
  scene.ActivateTree(t.p, nullptr);
  return t;
}

using Events = std::vector<std::string>;

struct HookOrderCase {
  const char* name;
  bool rootActive;
  // A plain function pointer, so the lambdas in the table cannot capture and work through their
  // two arguments.
  void (*act)(Engine&, Tree&);
  Events expected;
};

class HookOrder : public ::testing::TestWithParam<HookOrderCase> {};

TEST_P(HookOrder, Sequence) {
  const HookOrderCase& c = GetParam();
  Engine engine;
  // Must come before MakeTree, which already records Awake and OnEnable for an active root.
  gEvents.clear();
  Tree tree = MakeTree(engine.scene(), c.rootActive);
  c.act(engine, tree);
  EXPECT_EQ(gEvents, c.expected);
}

const HookOrderCase kHookOrderCases[] = {
    {"InstantiateAwakesPreOrderThenStartsBeforeFirstUpdate",
     true,
     [](Engine& e, Tree&) { e.Step(0.01); },
     {"P.Awake", "P.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable", "P.Start",
      "A.Start", "A1.Start", "B.Start", "P.Update", "A.Update", "A1.Update", "B.Update"}},
    {"InactiveRootDoesNotAwake", false, [](Engine& e, Tree&) { e.Step(0.01); }, {}},
    {"FirstActivationAwakesThenEnables",
     false,
     [](Engine&, Tree& t) { t.p->SetActive(true); },
     {"P.Awake", "P.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable"}},
    {"DeactivateDisablesSubtreePreOrder",
     true,
     [](Engine&, Tree& t) {
       // Drops the Awake and OnEnable lines from building the tree, leaving the effect of the next
       // call.
       gEvents.clear();
       t.a->SetActive(false);
     },
     {"A.OnDisable", "A1.OnDisable"}},
    {"ReactivateEnablesWithoutSecondAwakeOrStart",
     true,
     [](Engine& e, Tree& t) {
       e.Step(0.01);
       t.a->SetActive(false);
       gEvents.clear();
       // Enabling again puts A and A1 behind B in the update order, which is why the expected
       // updates run P, B, A, A1.
       t.a->SetActive(true);
       e.Step(0.01);
     },
     {"A.OnEnable", "A1.OnEnable", "P.Update", "B.Update", "A.Update", "A1.Update"}},
    {"DestroyWaitsForEndOfFrame",
     true,
     [](Engine& e, Tree& t) {
       e.Step(0.01);
       gEvents.clear();
       e.scene().Destroy(t.b);
       // A divider in the log: B's hooks must come after it, and B gets no Update in the frame
       // that follows.
       gEvents.push_back("marked");
       e.Step(0.01);
     },
     {"marked", "P.Update", "A.Update", "A1.Update", "B.OnDisable", "B.OnDestroy"}},
    {"ParentDestroyedTakesChildren",
     true,
     [](Engine& e, Tree& t) {
       gEvents.clear();
       e.scene().Destroy(t.p);
       // Carries out the pending destruction without running a frame, so no Start or Update lines
       // mix in. The whole subtree is disabled before the first OnDestroy.
       e.scene().FlushDestroyed();
     },
     {"P.OnDisable", "A.OnDisable", "A1.OnDisable", "B.OnDisable", "P.OnDestroy", "A.OnDestroy", "A1.OnDestroy",
      "B.OnDestroy"}},
    {"InactiveChildDestroyedGetsOnlyOnDestroy",
     true,
     [](Engine& e, Tree& t) {
       // B has its OnDisable here, before the log is cleared, so the destruction has just
       // OnDestroy left to send.
       t.b->SetActive(false);
       gEvents.clear();
       e.scene().Destroy(t.b);
       e.scene().FlushDestroyed();
     },
     {"B.OnDestroy"}},
    {"NeverAwokenObjectGetsNoHooksOnDestroy",
     false,
     [](Engine& e, Tree& t) {
       e.scene().Destroy(t.p);
       e.scene().FlushDestroyed();
     },
     {}},
    {"PauseAndQuitReachActiveComponents",
     true,
     [](Engine& e, Tree& t) {
       t.b->SetActive(false);
       gEvents.clear();
       e.SetApplicationPaused(true);
       e.SetApplicationPaused(false);
       // B is inactive and misses the pause and quit hooks, but it did awake once and so still
       // receives OnDestroy.
       e.Shutdown();
     },
     {"P.Pause(true)", "A.Pause(true)", "A1.Pause(true)", "P.Pause(false)", "A.Pause(false)", "A1.Pause(false)",
      "P.Quit", "A.Quit", "A1.Quit", "P.OnDisable", "A.OnDisable", "A1.OnDisable", "P.OnDestroy", "A.OnDestroy",
      "A1.OnDestroy", "B.OnDestroy"}},
    {"ReparentUnderInactiveDisables",
     true,
     [](Engine&, Tree& t) {
       t.b->SetActive(false);
       gEvents.clear();
       // A was active itself; its new parent B is not, so A and its child A1 are disabled by the
       // move.
       t.a->transform()->SetParent(t.b->transform());
     },
     {"A.OnDisable", "A1.OnDisable"}},
    {"DisablingComponentBeforeStartDefersStart",
     true,
     [](Engine& e, Tree& t) {
       // Happens before the first frame, so A has awoken but not started. Its Start then comes in
       // the second frame, after OnEnable and ahead of that frame's updates.
       t.a->GetComponent<Recorder>()->SetEnabled(false);
       gEvents.clear();
       e.Step(0.01);
       t.a->GetComponent<Recorder>()->SetEnabled(true);
       e.Step(0.01);
     },
     {"P.Start", "A1.Start", "B.Start", "P.Update", "A1.Update", "B.Update", "A.OnEnable", "A.Start", "P.Update",
      "A1.Update", "B.Update", "A.Update"}},
};

INSTANTIATE_TEST_SUITE_P(Scene, HookOrder, ::testing::ValuesIn(kHookOrderCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

/// A component that changes the scene from inside its own hooks.
class SelfDisabler : public Component {
 public:
  void OnEnable() override {
    gEvents.push_back("OnEnable");
    // Calls OnDisable from within OnEnable, and leaves the component disabled by the time Start
    // would be due.
    SetEnabled(false);
  }
  void OnDisable() override { gEvents.push_back("OnDisable"); }
  void Start() override { gEvents.push_back("Start"); }
};

TEST(SceneHooks, ComponentDisablingItselfInOnEnableNeverStarts) {
  Engine engine;
  gEvents.clear();
  GameObject::Create("X")->AddComponent<SelfDisabler>();
  engine.Step(0.01);
  EXPECT_EQ(gEvents, (Events{"OnEnable", "OnDisable"}));
}

class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(SceneHooks, ThrowingHookIsLoggedAndTheFrameGoesOn) {
  Engine engine;
  LogCapture log;
  GameObject* root = GameObject::Create("Root");
  // Bad sits in the hierarchy ahead of After, so After can update only if the loop continues past
  // the exception.
  GameObject::Create("Bad", root->transform())->AddComponent<Thrower>();
  auto* after = GameObject::Create("After")->AddComponent<Counter>();
  engine.RunFrames(2);
  EXPECT_EQ(after->updates, 2);
  auto errors = log.Messages(LogLevel::Error);
  // Two frames give two errors: a component that throws is called again in the next frame.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Update of Thrower on 'Root/Bad': boom"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine

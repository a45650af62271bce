/*
 * Exercises what handles to scene objects report once their target has been destroyed. Destruction
 * has two stages: Destroy empties the handles at once, and the memory and slot are released when
 * the frame ends in Engine::Step. The tests therefore check handles both straight after Destroy
 * and after a Step, from outside the loop and from inside another component's Update. Killer does
 * the destroying in the middle of a frame and records what it saw, so that the test body can
 * assert on it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

/// Destroys its victim during its Update and checks what the victim looks like right after.
class Killer : public Component {
 public:
  Ref<GameObject> victim;
  // Kept beside the handle because the handle is empty after Destroy and could no longer lead to
  // the victim's name.
  GameObject* victimRaw = nullptr;
  bool handleEmptyAtOnce = false;
  bool fieldsReadable = false;
  // Starts at the failing value, as do the two flags above, so an Update that never reaches the
  // checks cannot pass the test.
  bool foundAfterDestroy = true;
  void Update() override {
    // Covers the frames before a test assigns the victim and those after it is gone.
    if (!victim) return;
    scene()->Destroy(victim.Get());
    handleEmptyAtOnce = !victim;
    // The memory lives until the end of the frame: a raw pointer held inside this call still reads.
    fieldsReadable = victimRaw->name() == "Victim";
    foundAfterDestroy = GameObject::Find("Victim") != nullptr;
  }
  Scene* scene() const { return gameObject()->scene(); }
};

TEST(Handles, ReadEmptyAtOnceAndAfterTheFrame) {
  Engine engine;
  GameObject* go = GameObject::Create("Victim");
  auto* counter = go->AddComponent<Counter>();
  Ref<GameObject> goRef(go);
  Ref<Counter> counterRef(counter);
  Ref<Transform> transformRef(go->transform());
  ASSERT_TRUE(goRef && counterRef && transformRef);

  engine.scene().Destroy(go);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(counterRef);
  EXPECT_FALSE(transformRef);
  EXPECT_TRUE(goRef == nullptr);
  EXPECT_EQ(Ref<GameObject>(go).Get(), nullptr) << "a handle made from a destroyed object is empty";

  engine.Step(0.01);
  EXPECT_FALSE(goRef);
  // A new object may reuse the slot; the old handle must not see it.
  GameObject* other = GameObject::Create("Other");
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(Ref<GameObject>(other));
}

// Handles of a destroyed object, its Transform and its components stay empty after every one of
// their slots has gone to a new object: only the generation tells the two apart.
TEST(Handles, StaleHandlesReadEmptyWhenTheirSlotsAreReused) {
  Engine engine;
  GameObject* go = GameObject::Create("Old");
  Component* counter = go->AddComponent<Counter>();
  const Ref<GameObject> goRef(go);
  const Ref<Transform> transformRef(go->transform());
  const Ref<Component> componentRef(counter);
  const Ref<Counter> counterRef(static_cast<Counter*>(counter));
  // Slot numbers are noted while the objects live, to be compared later with those of the new
  // objects.
  const uint32_t slots[] = {goRef.Id().index, transformRef.Id().index, componentRef.Id().index};
  engine.scene().Destroy(go);
  engine.Step(0.01);

  // New objects take the freed slots (the table hands out the newest free slot first).
  std::vector<Ref<Object>> fresh;
  // Each round takes three slots (object, Transform, Counter), so nine new handles are on offer to
  // cover the three freed slots.
  for (int i = 0; i < 3; ++i) {
    GameObject* n = GameObject::Create("New" + std::to_string(i));
    fresh.emplace_back(n);
    fresh.emplace_back(n->transform());
    fresh.emplace_back(n->AddComponent<Counter>());
  }
  for (uint32_t slot : slots) {
    EXPECT_TRUE(std::any_of(fresh.begin(), fresh.end(), [slot](const Ref<Object>& r) { return r.Id().index == slot; }))
        << "slot " << slot << " was not reused; the test would prove nothing";
  }
  EXPECT_EQ(goRef.Get(), nullptr);
  EXPECT_EQ(transformRef.Get(), nullptr);
  EXPECT_EQ(componentRef.Get(), nullptr);
  EXPECT_EQ(counterRef.Get(), nullptr);
  // The arrow operator checks the handle first, so the call throws and does not reach the object
  // now in the slot.
  EXPECT_THROW((void)transformRef->position(), NullReferenceError);
}

TEST(Handles, EmptyDereferenceThrowsAndIsCaughtByTheHookBoundary) {
  Engine engine;
  Ref<Counter> empty;
  EXPECT_THROW(empty->updates++, NullReferenceError);

  struct Reacher : Component {
    Ref<Counter> target;
    void Update() override { target->updates++; }
  };
  LogCapture log;
  GameObject::Create("R")->AddComponent<Reacher>();
  // The exception from Reacher must stop inside Step and turn into a log entry; if it escaped, the
  // test would fail here.
  engine.Step(0.01);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Update of Reacher on 'R'"));
}

TEST(Handles, DestroyDuringAnotherObjectsUpdate) {
  // Creation order decides update order, so both orders are tried: the victim may or may not have
  // had its update when it is destroyed.
  for (bool victimFirst : {false, true}) {
    SCOPED_TRACE(victimFirst ? "victim updates first" : "killer updates first");
    Engine engine;
    GameObject* victim = nullptr;
    Killer* killer = nullptr;
    if (victimFirst) victim = GameObject::Create("Victim");
    killer = GameObject::Create("Killer")->AddComponent<Killer>();
    if (!victimFirst) victim = GameObject::Create("Victim");
    auto* victimCounter = victim->AddComponent<Counter>();
    engine.Step(0.01);  // Start everything, one normal update
    // The killer had no victim yet, so the first frame leaves the victim alive with one update.
    ASSERT_EQ(victimCounter->updates, 1);

    killer->victim = victim;
    killer->victimRaw = victim;
    engine.Step(0.01);
    EXPECT_TRUE(killer->handleEmptyAtOnce);
    EXPECT_TRUE(killer->fieldsReadable);
    EXPECT_FALSE(killer->foundAfterDestroy);
    // Two objects existed and the killer remains. From here on victim and victimCounter point to
    // freed memory and must not be read.
    EXPECT_EQ(engine.scene().objectCount(), 1u) << "freed at the end of the frame";
  }
}

TEST(Handles, VictimAfterKillerGetsNoUpdateThatFrame) {
  Engine engine;
  auto* killer = GameObject::Create("Killer")->AddComponent<Killer>();
  GameObject* victim = GameObject::Create("Victim");
  // Counted outside the component, because the Probe is freed together with the victim before the
  // last check reads the number.
  int updatesSeen = 0;
  struct Probe : Component {
    int* seen;
    void Update() override { ++*seen; }
  };
  victim->AddComponent<Probe>()->seen = &updatesSeen;
  engine.Step(0.01);
  ASSERT_EQ(updatesSeen, 1);
  killer->victim = victim;
  killer->victimRaw = victim;
  engine.Step(0.01);
  // The killer was created first and so updates first; the victim is already marked when its turn
  // comes, and the count stays at 1.
  EXPECT_EQ(updatesSeen, 1);
}

TEST(Handles, DestroyedComponentLeavesItsObject) {
  Engine engine;
  GameObject* go = GameObject::Create("Go");
  auto* counter = go->AddComponent<Counter>();
  engine.Step(0.01);
  engine.scene().Destroy(counter);
  // The lookup skips the component at once, before the frame has ended.
  EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
  engine.Step(0.01);
  // Of Transform and Counter, the Transform is left.
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_TRUE(Ref<GameObject>(go));
}

TEST(Handles, TransformCannotBeDestroyedAlone) {
  Engine engine;
  LogCapture log;
  GameObject* go = GameObject::Create("Go");
  engine.scene().Destroy(go->transform());
  engine.Step(0.01);
  EXPECT_TRUE(Ref<GameObject>(go));
  // The refusal is reported as one logged error, and the object stays alive with its Transform.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(Handles, RefsHashAndCompareByIdentity) {
  Engine engine;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Ref<GameObject> ra(a), ra2(a), rb(b);
  EXPECT_EQ(ra, ra2);
  EXPECT_NE(ra, rb);
  EXPECT_EQ(std::hash<Ref<GameObject>>()(ra), std::hash<Ref<GameObject>>()(ra2));
  Ref<Component> asComponent(a->transform());
  // As goes by the type of the object behind the handle: a Transform held as a Component converts
  // back, while asking for a Counter gives an empty handle.
  EXPECT_TRUE(asComponent.As<Transform>());
  EXPECT_FALSE(asComponent.As<Counter>());
}

}  // namespace
}  // namespace engine

// Sleeping: bodies sleep and wake by what they touch, and resting contacts go on while asleep.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsTestScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

using namespace physics_test;

/// A 0.4 m box resting on the ground at x.
Rigidbody* Box(float x, float z = 0) {
  GameObject* go = GameObject::Create("Box");
  go->transform()->SetPosition({x, 0.2f, z});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(0.5f);
  rb->SetSleepThresholds(0.2f, 0.2f);
  go->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
  return rb;
}

/// A kinematic capsule (radius 0.4) that MovePosition carries along x at 2 m/s.
struct Sweeper : Component {
  Rigidbody* body = nullptr;
  float z = 0;
  void FixedUpdate() override {
    Vector3 p = transform()->position();
    body->MovePosition({p.x + 2.0f * kStep, 1.0f, z});
  }
};

Sweeper* Mover(float x, float z) {
  GameObject* go = GameObject::Create("Mover");
  go->transform()->SetPosition({x, 1.0f, z});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.8f);
  auto* s = go->AddComponent<Sweeper>();
  s->body = rb;
  s->z = z;
  return s;
}

struct NearCase {
  const char* name;
  float gap;  // between the mover's side and the box's side, in z
  bool wakes;
};

class PassingMover : public ::testing::TestWithParam<NearCase> {};

// A body wakes when something touches it, not when something merely passes close by.
TEST_P(PassingMover, WakesTheBoxOnlyWhenItTouches) {
  const NearCase& c = GetParam();
  Engine engine;
  Ground();
  Rigidbody* box = Box(0);
  Steps(engine, 60);
  ASSERT_TRUE(box->IsSleeping());
  Mover(-3.0f, 0.2f + 0.4f + c.gap);
  bool woke = false;
  for (int i = 0; i < 150; ++i) {
    engine.Step(kStep);
    woke = woke || !box->IsSleeping();
  }
  EXPECT_EQ(woke, c.wakes);
  EXPECT_EQ(std::fabs(box->transform()->position().z) > 0.01f, c.wakes);
}

INSTANTIATE_TEST_SUITE_P(Sleep, PassingMover,
                         ::testing::Values(NearCase{"Touching", -0.1f, true}, NearCase{"CloseBy", 0.03f, false},
                                           NearCase{"FarAway", 2.0f, false}),
                         [](const ::testing::TestParamInfo<NearCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST(Sleep, ARestingBoxCloseToAMovingOneSleepsOnAndWakesWhenHit) {
  Engine engine;
  Ground();
  Rigidbody* resting = Box(0);
  Rigidbody* mover = Box(-3.0f, 0.45f);  // its side 0.05 m from the resting box's, in z
  mover->SetUseGravity(false);
  mover->SetFreezeRotation(true);
  mover->transform()->SetPosition({-3.0f, 0.21f, 0.45f});
  Steps(engine, 60);
  ASSERT_TRUE(resting->IsSleeping());
  // Slides past, close enough for their bounds to overlap, never touching.
  for (int i = 0; i < 150; ++i) {
    mover->SetVelocity({2, 0, 0});
    engine.Step(kStep);
    EXPECT_TRUE(resting->IsSleeping()) << "step " << i;
  }
  // Then comes back straight at it.
  mover->transform()->SetPosition({-1.0f, 0.21f, 0});
  bool woke = false;
  for (int i = 0; i < 50; ++i) {
    mover->SetVelocity({2, 0, 0});
    engine.Step(kStep);
    woke = woke || !resting->IsSleeping();
  }
  EXPECT_TRUE(woke);
  EXPECT_GT(resting->transform()->position().x, 0.1f);
}

struct Stays : Component {
  int enters = 0;
  int stays = 0;
  int exits = 0;
  void OnTriggerEnter(Collider*) override { ++enters; }
  void OnTriggerStay(Collider*) override { ++stays; }
  void OnTriggerExit(Collider*) override { ++exits; }
  void OnCollisionEnter(const Collision&) override { ++enters; }
  void OnCollisionStay(const Collision&) override { ++stays; }
  void OnCollisionExit(const Collision&) override { ++exits; }
};

// A sleeping pair is not tested again, yet its contact goes on, and ends when a side moves away.
TEST(Sleep, ContactsOfSleepersStayEveryStepAndEndWhenTheOtherSideMoves) {
  Engine engine;
  GameObject* ground = Ground();
  auto* groundHears = ground->AddComponent<Stays>();
  GameObject* zone = GameObject::Create("Zone");
  zone->transform()->SetPosition({0, 0.5f, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({2, 1, 2});
  box->SetIsTrigger(true);
  auto* zoneHears = zone->AddComponent<Stays>();
  Rigidbody* item = Box(0);
  Steps(engine, 60);
  ASSERT_TRUE(item->IsSleeping());
  ASSERT_EQ(zoneHears->enters, 1);
  ASSERT_EQ(groundHears->enters, 1);
  const int zoneStays = zoneHears->stays;
  const int groundStays = groundHears->stays;
  Steps(engine, 20);
  EXPECT_EQ(zoneHears->stays, zoneStays + 20);
  EXPECT_EQ(groundHears->stays, groundStays + 20);
  EXPECT_EQ(engine.physics().contactCount(), 2u);
  // The zone moves off the sleeping item: the item stays asleep, the contact ends.
  zone->transform()->SetPosition({5, 0.5f, 0});
  engine.Step(kStep);
  EXPECT_EQ(zoneHears->exits, 1);
  EXPECT_EQ(groundHears->exits, 0);
  EXPECT_EQ(engine.physics().contactCount(), 1u);
  // And back onto it: a new enter.
  zone->transform()->SetPosition({0, 0.5f, 0});
  engine.Step(kStep);
  EXPECT_EQ(zoneHears->enters, 2);
  // The zone resized off it while it sleeps (the zone's object is rebuilt).
  box->SetSize({0.1f, 0.1f, 0.1f});
  box->SetCenter({3, 0, 0});
  engine.Step(kStep);
  EXPECT_EQ(zoneHears->exits, 2);
  EXPECT_TRUE(item->IsSleeping());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using namespace physics_test;

// The world settings a measurement may change: a resting box sleeps after the delay set, with
// either kind of islands, and a world starts with the game's own settings.
TEST(PhysicsSettings, ABodySleepsAfterTheDelaySetWithEitherIslands) {
  struct Case {
    float delay;
    bool touchingIslands;
  };
  for (const Case c : {Case{0.5f, true}, Case{2.0f, true}, Case{2.0f, false}}) {
    SCOPED_TRACE(std::to_string(c.delay) + (c.touchingIslands ? " touching" : " stock"));
    Engine engine;
    const PhysicsWorld::Settings defaults = engine.physics().settings();
    EXPECT_EQ(defaults.sleepDelay, 0.5f);
    EXPECT_EQ(defaults.solverIterations, 6);
    EXPECT_TRUE(defaults.touchingIslands);
    engine.physics().SetSettings({c.delay, 10, c.touchingIslands});
    EXPECT_EQ(engine.physics().settings().solverIterations, 10);
    EXPECT_EQ(engine.physics().settings().touchingIslands, c.touchingIslands);
    Ground();
    Rigidbody* box = Box(0);
    Steps(engine, 10);  // settled on the ground
    ASSERT_FALSE(box->IsSleeping());
    Steps(engine, static_cast<int>(c.delay / kStep) - 15);
    EXPECT_FALSE(box->IsSleeping()) << "asleep before the delay";
    Steps(engine, 40);
    EXPECT_TRUE(box->IsSleeping()) << "still awake well after the delay";
  }
  Engine engine;  // a new world has the game's delay again
  EXPECT_EQ(engine.physics().settings().sleepDelay, 0.5f);
}

}  // namespace
}  // namespace engine

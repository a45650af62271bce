// Bodies and colliders disabled and enabled again (as the object pools do) keep their Bullet
// objects; these tests check that what changed while they were off is applied when they return.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

using namespace physics_test;

/// A loose item: a body with a 0.4 m box on its own object, dropped from 1 m.
GameObject* Item(Vector3 position = {0, 1, 0}) {
  GameObject* item = GameObject::Create("Item");
  item->transform()->SetPosition(position);
  auto* rb = item->AddComponent<Rigidbody>();
  // The MassChanged case relies on this value: with 0.5, an impulse of 1 would give a speed of 2,
  // so the 0.5 it reads there can only come from the new mass.
  rb->SetMass(0.5f);
  item->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
  item->AddComponent<Counter>();
  return item;
}

// ---- what changes while an item is off is there when it is on again ----

struct OffCase {
  const char* name;
  // Runs between SetActive(false) and SetActive(true), when the item has no body in the world, so
  // a change made here can show only if enabling picks it up.
  std::function<void(GameObject*)> whileOff;
  std::function<void(Engine&, GameObject*)> check;  // after it is on again and the steps ran
};

// Carries only the parameter; each case builds its own Engine in the test body, so no world state
// passes from one case to the next.
class WhileOff : public ::testing::TestWithParam<OffCase> {};

// Lets the item settle, switches it off, applies the case's change, switches it on and lets it
// settle again before the case's own check. The counts around the switch are common to the cases:
// one exit when it goes off, and one body and two colliders once it is back.
TEST_P(WhileOff, IsAppliedWhenTheItemIsEnabledAgain) {
  const OffCase& c = GetParam();
  Engine engine;
  auto* counter = Ground()->AddComponent<Counter>();  // the item's own receivers go off with it
  GameObject* item = Item();
  Steps(engine, 100);
  // The ground's top is at y = 0, so a 0.4 m box rests with its origin half its height above it,
  // at 0.2.
  ASSERT_NEAR(item->transform()->position().y, 0.2f, 0.02f);
  ASSERT_EQ(counter->enters, 1);

  item->SetActive(false);
  // Checked before any further step, so the exit has to be delivered inside SetActive itself. The
  // ground's counter hears it because the ground is still active.
  EXPECT_EQ(counter->exits, 1) << "a deactivated collider ends its contacts at once";
  EXPECT_EQ(item->GetComponent<Counter>()->exits, 0) << "its own receivers are off";
  EXPECT_EQ(engine.physics().bodyCount(), 0u);
  EXPECT_EQ(engine.physics().contactCount(), 0u);
  // The world steps without the item first, so the change meets a world that has already moved on.
  Steps(engine, 5);
  c.whileOff(item);
  item->SetActive(true);
  EXPECT_EQ(engine.physics().bodyCount(), 1u);
  // The ground's collider and the item's; a third would mean that enabling added the box a second
  // time.
  EXPECT_EQ(engine.physics().colliderCount(), 2u);
  Steps(engine, 100);
  c.check(engine, item);
  // Still the one exit from switching off: coming back must not report the old contact's end
  // again, and the item must not part from the ground afterwards.
  EXPECT_EQ(counter->exits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pooled, WhileOff,
    ::testing::Values(
        OffCase{"Nothing", [](GameObject*) {},
                [](Engine&, GameObject* item) {
                  EXPECT_NEAR(item->transform()->position().y, 0.2f, 0.02f);
                  // One enter from the first landing and one after the return, since switching off
                  // ended the first contact.
                  EXPECT_EQ(item->GetComponent<Counter>()->enters, 2) << "it meets the ground again";
                  EXPECT_TRUE(item->GetComponent<Rigidbody>()->IsSleeping());
                }},
        OffCase{"Resized",
                [](GameObject* item) {
                  // Half of the new height is 0.5. The item comes back at y = 0.2 with its bottom
                  // at -0.3, inside the ground, and has to be pushed up to 0.5; with the old shape
                  // it would stay at 0.2.
                  item->GetComponent<BoxCollider>()->SetSize({0.4f, 1.0f, 0.4f});
                },
                [](Engine&, GameObject* item) { EXPECT_NEAR(item->transform()->position().y, 0.5f, 0.02f); }},
        OffCase{"Rescaled",
                [](GameObject* item) {
                  // The scale doubles the 0.4 m height to 0.8, so the origin should rest at 0.4
                  // although the collider's own size is unchanged.
                  item->transform()->SetLocalScale({1, 2, 1});
                },
                [](Engine&, GameObject* item) { EXPECT_NEAR(item->transform()->position().y, 0.4f, 0.02f); }},
        OffCase{"Teleported",
                [](GameObject* item) {
                  item->transform()->SetPosition({5, 1, -3});
                },
                [](Engine&, GameObject* item) {
                  // x and z show that the body returned at the transform's new place and not at
                  // its old one; y shows that it then fell from 1 to its normal resting height.
                  const Vector3 p = item->transform()->position();
                  EXPECT_NEAR(p.x, 5.0f, 0.02f);
                  EXPECT_NEAR(p.z, -3.0f, 0.02f);
                  EXPECT_NEAR(p.y, 0.2f, 0.02f);
                }},
        OffCase{"MadeKinematic",
                [](GameObject* item) {
                  item->GetComponent<Rigidbody>()->SetIsKinematic(true);
                  // Up here nothing supports the item, so staying at 3 shows that it came back
                  // kinematic; a dynamic body would fall.
                  item->transform()->SetPosition({0, 3, 0});
                },
                [](Engine&, GameObject* item) { EXPECT_NEAR(item->transform()->position().y, 3.0f, 1e-4f); }},
        OffCase{"MassChanged",
                [](GameObject* item) {
                  item->GetComponent<Rigidbody>()->SetMass(2.0f);
                  item->GetComponent<Rigidbody>()->SetUseGravity(false);
                  // Lifted clear of the ground so that no contact disturbs the speed and position
                  // read in the check.
                  item->transform()->SetPosition({0, 3, 0});
                },
                [](Engine& engine, GameObject* item) {
                  auto* rb = item->GetComponent<Rigidbody>();
                  EXPECT_NEAR(item->transform()->position().y, 3.0f, 1e-3f) << "gravity off";
                  rb->AddImpulse({1, 0, 0});
                  // Velocity changes by impulse over mass: 1 / 2 = 0.5. It is read before the next
                  // step, so the impulse has to act on the velocity at once.
                  EXPECT_NEAR(rb->velocity().x, 0.5f, 1e-4f) << "the new mass";
                  // The velocity becomes movement only when the world steps; this shows that the
                  // body is really simulated and does not merely store a speed.
                  Steps(engine, 1);
                  EXPECT_GT(item->transform()->position().x, 0.0f);
                }},
        OffCase{"ColliderMadeTrigger", [](GameObject* item) { item->GetComponent<BoxCollider>()->SetIsTrigger(true); },
                [](Engine&, GameObject* item) {
                  EXPECT_LT(item->transform()->position().y, -1.0f) << "a trigger holds nothing up";
                }}),
    [](const ::testing::TestParamInfo<OffCase>& case_info) { return std::string(case_info.param.name); });

// ---- a body whose child colliders changed while it was off ----

/// A body with two child boxes side by side, 0.5 m below its origin.
GameObject* Sled(GameObject** left, GameObject** right) {
  GameObject* sled = GameObject::Create("Sled");
  sled->transform()->SetPosition({0, 2, 0});
  // Keeps the sled level, so its resting height follows from the lowest runner alone, even when
  // only one runner is left.
  sled->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  for (int side = 0; side < 2; ++side) {
    GameObject* runner = GameObject::Create(side == 0 ? "Left" : "Right");
    runner->transform()->SetParent(sled->transform(), false);
    // The runner's centre is 0.5 below the origin and its half height is 0.1, so the sled rests
    // with its origin at 0.5 + 0.1 = 0.6.
    runner->transform()->SetLocalPosition({side == 0 ? -0.5f : 0.5f, -0.5f, 0});
    runner->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    (side == 0 ? *left : *right) = runner;
  }
  return sled;
}

struct ChildCase {
  const char* name;
  // Gets the runners, not the sled: the body has to notice changes made on its children while the
  // whole hierarchy is inactive.
  std::function<void(GameObject* left, GameObject* right)> whileOff;
  float restHeight;  // of the body's origin
};

class ChildWhileOff : public ::testing::TestWithParam<ChildCase> {};

// Settles the sled, changes its runners while it is off, and compares the new resting height. A
// body that kept its old child shapes or offsets would come to rest at 0.6 again.
TEST_P(ChildWhileOff, TheBodyIsRebuiltFromItsColliders) {
  const ChildCase& c = GetParam();
  Engine engine;
  Ground();
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  GameObject* sled = Sled(&left, &right);
  Steps(engine, 150);
  ASSERT_NEAR(sled->transform()->position().y, 0.6f, 0.02f);
  sled->SetActive(false);
  c.whileOff(left, right);
  engine.Step(kStep);  // a destroyed child is freed with the frame
  sled->SetActive(true);
  Steps(engine, 150);
  EXPECT_NEAR(sled->transform()->position().y, c.restHeight, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Pooled, ChildWhileOff,
                         ::testing::Values(ChildCase{"Nothing", [](GameObject*, GameObject*) {}, 0.6f},
                                           ChildCase{"ChildMovedDown",
                                                     [](GameObject* l, GameObject* r) {
                                                       // The centres are now 1.0 below the origin; with the
                                                       // half height of 0.1 the expected rest height is
                                                       // 1.1.
                                                       l->transform()->SetLocalPosition({-0.5f, -1.0f, 0});
                                                       r->transform()->SetLocalPosition({0.5f, -1.0f, 0});
                                                     },
                                                     1.1f},
                                           ChildCase{"ChildGrown",
                                                     [](GameObject* l, GameObject* r) {
                                                       // The half height grows from 0.1 to 0.5 while the
                                                       // centre stays 0.5 below the origin, which gives
                                                       // 1.0.
                                                       l->GetComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
                                                       r->GetComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
                                                     },
                                                     1.0f},
                                           // The other runner (and its shape, part of the kept compound) is gone.
                                           ChildCase{"ChildDestroyed",
                                                     [](GameObject* l, GameObject* r) {
                                                       // The surviving runner is grown so that the result
                                                       // differs from the untouched 0.6: 0.5 + 0.5 = 1.0.
                                                       r->GetComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
                                                       l->scene()->Destroy(l);
                                                     },
                                                     1.0f},
                                           ChildCase{"ChildColliderReplaced",
                                                     [](GameObject* l, GameObject* r) {
                                                       // The old collider is looked up before its
                                                       // replacement is added, so the lookup cannot return
                                                       // the new one.
                                                       l->scene()->Destroy(l->GetComponent<BoxCollider>());
                                                       l->AddComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
                                                       r->GetComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
                                                     },
                                                     1.0f}),
                         [](const ::testing::TestParamInfo<ChildCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// ---- contacts after enabling again ----

TEST(Reenable, AnItemEnabledAgainInsideAZoneEntersItAtTheNextStep) {
  Engine engine;
  Ground();
  GameObject* zone = GameObject::Create("Zone");
  // With a height of 1 the zone spans y from 0 to 1. The item starts at 1 with its lower part
  // already inside and rests at 0.2, still inside, so the first 60 steps give a single enter.
  zone->transform()->SetPosition({0, 0.5f, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize({2, 1, 2});
  box->SetIsTrigger(true);
  auto* zoneCounter = zone->AddComponent<Counter>();
  GameObject* item = Item();
  Steps(engine, 60);
  ASSERT_EQ(zoneCounter->triggerEnters, 1);
  // Each round adds one exit and one enter. Starting from one enter, the zone has heard three
  // exits and four enters after the last round.
  for (int round = 0; round < 3; ++round) {
    item->SetActive(false);
    EXPECT_EQ(zoneCounter->triggerExits, round + 1) << "the zone hears the exit at once";
    // A step with the item off must not produce an enter, even though its transform is still
    // inside the zone.
    engine.Step(kStep);
    EXPECT_EQ(zoneCounter->triggerEnters, round + 1);
    item->SetActive(true);
    EXPECT_EQ(zoneCounter->triggerEnters, round + 1) << "the enter comes with the next step";
    engine.Step(kStep);
    EXPECT_EQ(zoneCounter->triggerEnters, round + 2);
  }
  auto* itemCounter = item->GetComponent<Counter>();
  EXPECT_EQ(itemCounter->triggerEnters, 4);
  EXPECT_EQ(itemCounter->triggerExits, 0) << "its receivers went off with it";
  // The zone itself off and on again (a static trigger keeps its object too).
  zone->SetActive(false);
  // The roles are reversed: now the item is the active side and hears the exit, while the inactive
  // zone's count stays at 3.
  EXPECT_EQ(itemCounter->triggerExits, 1);
  EXPECT_EQ(zoneCounter->triggerExits, 3);
  zone->SetActive(true);
  engine.Step(kStep);
  EXPECT_EQ(zoneCounter->triggerEnters, 5);
  EXPECT_EQ(itemCounter->triggerEnters, 5);
}

TEST(Reenable, OnlyTheColliderOffAndOnAgainHoldsTheBodyUpAgain) {
  Engine engine;
  Ground();
  GameObject* item = Item();
  Steps(engine, 60);
  auto* box = item->GetComponent<BoxCollider>();
  // The body stays enabled and loses only its support. It has to start falling from 0.2 whether or
  // not it had gone to sleep by then.
  box->SetEnabled(false);
  Steps(engine, 10);
  EXPECT_LT(item->transform()->position().y, 0.1f) << "nothing holds it up";
  // Moved back above the ground before the collider returns, so the box lands normally instead of
  // reappearing inside the ground.
  item->transform()->SetPosition({0, 1, 0});
  box->SetEnabled(true);
  Steps(engine, 100);
  EXPECT_NEAR(item->transform()->position().y, 0.2f, 0.02f);
  EXPECT_EQ(item->GetComponent<Counter>()->enters, 2);
}

TEST(Reenable, ABodyOffLeavesItsColliderStaticAndTakesItBackWhenOn) {
  Engine engine;
  Ground();
  GameObject* item = Item({0, 1, 0});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({0, 2, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
  auto* rb = item->GetComponent<Rigidbody>();
  // Switched off before the first step, so the item has not begun to fall and its box stays at y =
  // 1.
  rb->SetEnabled(false);
  Steps(engine, 100);
  EXPECT_NEAR(item->transform()->position().y, 1.0f, 1e-5f) << "a static box now";
  // The box's top is at 1 + 0.2 = 1.2, and the ball's radius adds 0.2.
  EXPECT_NEAR(ball->transform()->position().y, 1.4f, 0.02f) << "the ball rests on it";
  rb->SetEnabled(true);
  Steps(engine, 100);
  EXPECT_NEAR(item->transform()->position().y, 0.2f, 0.05f) << "it falls again, a body";
}

TEST(Reenable, WithTwoBodiesOnOneObjectTheColliderMovesWithTheFirstEnabled) {
  Engine engine;
  GameObject* go = GameObject::Create("Twin");
  auto* first = go->AddComponent<Rigidbody>();
  auto* second = go->AddComponent<Rigidbody>();
  auto* box = go->AddComponent<BoxCollider>();
  // With both bodies enabled, the one added first gets the collider.
  EXPECT_EQ(box->attachedRigidbody(), first);
  // Each row toggles one body and names the one the collider should then belong to. The rows build
  // on each other: after the third only the first body is on, so switching it off leaves none, and
  // the last row shows the first body taking the collider back from the second.
  const struct {
    Rigidbody* toggle;
    bool enabled;
    Rigidbody* expected;
  } steps[] = {{first, false, second},  {first, true, first},   {second, false, first},
               {first, false, nullptr}, {second, true, second}, {first, true, first}};
  for (const auto& s : steps) {
    s.toggle->SetEnabled(s.enabled);
    // Read before the step, so the collider has to change hands within SetEnabled.
    EXPECT_EQ(box->attachedRigidbody(), s.expected);
    engine.Step(kStep);
    // Enabled bodies count even without a collider: when both are on the world holds two, though
    // only the first owns the box.
    EXPECT_EQ(engine.physics().bodyCount(), (first->enabled() ? 1u : 0u) + (second->enabled() ? 1u : 0u));
  }
}

TEST(Reenable, ComponentsDestroyedWhileOffLeaveNothingBehind) {
  Engine engine;
  Ground();
  GameObject* a = Item();
  // Placed 2 m to the side so that the two boxes do not touch.
  GameObject* b = Item({2, 1, 0});
  Steps(engine, 10);
  a->SetActive(false);
  b->SetActive(false);
  engine.scene().Destroy(a);  // components freed while disabled
  // Only the body goes; b keeps its box, which has to return without an owner.
  engine.scene().Destroy(b->GetComponent<Rigidbody>());
  engine.Step(kStep);
  EXPECT_EQ(engine.physics().bodyCount(), 0u);
  // Only the ground is left, as a is destroyed and b is still inactive.
  EXPECT_EQ(engine.physics().colliderCount(), 1u);
  b->SetActive(true);
  Steps(engine, 5);
  EXPECT_EQ(engine.physics().colliderCount(), 2u);
  // Taken after b is active again; exact equality after 20 more steps shows that not even a slight
  // fall takes place.
  const float y = b->transform()->position().y;
  Steps(engine, 20);
  EXPECT_FLOAT_EQ(b->transform()->position().y, y) << "without its body the box is static";
}

TEST(Reenable, ManyCyclesWithAndWithoutStepsKeepTheWorldConsistent) {
  Engine engine;
  Ground();
  GameObject* item = Item();
  for (int i = 0; i < 200; ++i) {
    item->SetActive(false);
    item->SetActive(true);
    // Steps only on every third cycle, so up to three off-and-on cycles fall between two steps and
    // the world must cope with switches it has not yet simulated.
    if (i % 3 == 0) engine.Step(kStep);
  }
  EXPECT_EQ(engine.physics().bodyCount(), 1u);
  EXPECT_EQ(engine.physics().colliderCount(), 2u);
  Steps(engine, 100);
  EXPECT_NEAR(item->transform()->position().y, 0.2f, 0.02f);
  // The item's contact with the ground alone; a higher count would be a contact left over from an
  // earlier cycle.
  EXPECT_EQ(engine.physics().contactCount(), 1u);
}

}  // namespace
}  // namespace engine

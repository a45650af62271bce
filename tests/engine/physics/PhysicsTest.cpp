/*
 * Builds small scenes of bodies and colliders, advances them in fixed steps and compares the
 * outcome with hand-derived physics. Each test creates its Engine before any object, sets up
 * shapes and masses, then alternates pushes, teleports or filter changes with steps. Results are
 * read back through the transform, the body, or a Counter that tallies contact callbacks on its
 * object. The closest-point test alone runs no step and queries colliders directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

using namespace physics_test;

// ---- an item dropped on a ground box comes to rest and sleeps ----

struct DropCase {
  // Ends up in the gtest name, so it must be unique within the suite and hold only letters, digits
  // and underscores.
  const char* name;
  bool sphere;
  // Half the box height of 0.2 gives 0.1, and the sphere rests at its radius of 0.15; changing a
  // size in the test means changing this value too.
  float restHeight;  // of the centre above the ground
};

class DroppedItem : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedItem, ComesToRestAndSleeps) {
  const DropCase& c = GetParam();
  Engine engine;
  Ground();
  GameObject* item = GameObject::Create("Item");
  item->transform()->SetPosition({1, 2, -1});
  auto* rb = item->AddComponent<Rigidbody>();
  rb->SetMass(0.5f);
  if (c.sphere) {
    item->AddComponent<SphereCollider>()->SetRadius(0.15f);
  } else {
    item->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
  }
  // Ten steps are 0.2 s, in which free fall covers only about 0.2 units, so the item is moving and
  // still far above the ground.
  Steps(engine, 10);
  EXPECT_LT(item->transform()->position().y, 2.0f) << "falls";
  EXPECT_FALSE(rb->IsSleeping());

  // Stepping singly and stopping at the first sleeping step lets the checks below see the body
  // just as it falls asleep. The index stays at -1 if that never happens.
  int sleptAt = -1;
  for (int i = 0; i < 400 && sleptAt < 0; ++i) {
    engine.Step(kStep);
    if (rb->IsSleeping()) sleptAt = i;
  }
  ASSERT_GE(sleptAt, 0) << "never fell asleep in 8 s";
  EXPECT_NEAR(item->transform()->position().y, c.restHeight, 0.02f);
  EXPECT_NEAR(item->transform()->position().x, 1.0f, 0.05f) << "dropped straight, it stays where it landed";
  EXPECT_EQ(rb->velocity(), Vector3::Zero());
  EXPECT_EQ(rb->angularVelocity(), Vector3::Zero());
  // Asleep it stays put, and a push wakes it.
  const Vector3 rest = item->transform()->position();
  Steps(engine, 50);
  EXPECT_EQ(item->transform()->position(), rest);
  // An impulse of 1 on mass 0.5 gives 2 units per second upward, and gravity takes about 0.2 off
  // per step, so two steps are enough to see a rise.
  rb->AddImpulse({0, 1, 0});
  EXPECT_FALSE(rb->IsSleeping());
  Steps(engine, 2);
  EXPECT_GT(item->transform()->position().y, rest.y);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DroppedItem,
                         ::testing::Values(DropCase{"Box", false, 0.1f}, DropCase{"Sphere", true, 0.15f}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- impulses and damping change the motion as expected ----

// A small box given a strong torque impulse, or set spinning fast, turns at the cap, before and
// after a step; two such boxes started in one place fly apart no faster than they were thrown.
TEST(PhysicsSpin, AngularSpeedIsCappedAfterImpulsesAndSteps) {
  Engine engine;
  Ground();
  std::vector<Rigidbody*> bodies;
  // Both boxes start at the same point, fully overlapping, so the solver has to separate them; the
  // speed limit at the end fails if it flings them apart.
  for (int i = 0; i < 2; ++i) {
    GameObject* go = GameObject::Create("Chip");
    go->transform()->SetPosition({0, 2, 0});
    go->AddComponent<BoxCollider>()->SetSize({0.18f, 0.11f, 0.13f});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(0.5f);
    bodies.push_back(rb);
  }
  // A uniform box this small has an inertia about x of 0.5 / 12 * (0.11^2 + 0.13^2), about 0.0012,
  // so an impulse of 5 would give over 4000 radians per second without the cap.
  bodies[0]->AddTorqueImpulse({5, -5, 5});
  EXPECT_NEAR(bodies[0]->angularVelocity().Magnitude(), Rigidbody::kMaxAngularSpeed, 1e-3f);
  // The spin is about y alone, so that one component must equal the cap. Here the setter has to
  // clip, where above it was the impulse.
  bodies[1]->SetAngularVelocity({0, 900, 0});
  EXPECT_NEAR(bodies[1]->angularVelocity().y, Rigidbody::kMaxAngularSpeed, 1e-3f);
  bodies[1]->AddImpulse({1.5f, 0, 0});
  float fastest = 0.0f;
  // The peak over 2.4 s is kept because a burst at separation would no longer show in the final
  // speed.
  for (int i = 0; i < 120; ++i) {
    Steps(engine, 1);
    for (Rigidbody* rb : bodies) {
      EXPECT_LE(rb->angularVelocity().Magnitude(), Rigidbody::kMaxAngularSpeed + 1e-3f);
      fastest = std::max(fastest, rb->velocity().Magnitude());
    }
  }
  EXPECT_LT(fastest, 12.0f);  // 3 across, then a 2 unit fall (about 6.3)
}

struct MotionCase {
  const char* name;
  float mass;
  // Share of the velocity lost per second, whatever the step length: 0.5 halves it each second.
  // The angular value works the same way.
  float linearDamping;
  float angularDamping;
  Vector3 impulse;
  Vector3 torque;
  int steps;
  bool kinematic;
};

class Motion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(Motion, ImpulsesAndDamping) {
  const MotionCase& c = GetParam();
  Engine engine;
  // With gravity off, only the impulse and the damping act, so the formulas below hold for the
  // vertical axis as well.
  engine.physics().SetGravity(Vector3::Zero());
  GameObject* go = GameObject::Create("Ball");
  auto* rb = go->AddComponent<Rigidbody>();
  go->AddComponent<SphereCollider>()->SetRadius(0.5f);
  // Mass and collider have to be in place before the impulses, which turn into velocity and spin
  // at once using the mass and inertia of that moment.
  rb->SetMass(c.mass);
  rb->SetLinearDamping(c.linearDamping);
  rb->SetAngularDamping(c.angularDamping);
  rb->SetIsKinematic(c.kinematic);

  rb->AddImpulse(c.impulse);
  rb->AddTorqueImpulse(c.torque);
  // The formulas below assume a body that responds to impulses, so the kinematic case checks that
  // nothing moved and ends here.
  if (c.kinematic) {
    Steps(engine, c.steps);
    EXPECT_EQ(rb->velocity(), Vector3::Zero());
    EXPECT_EQ(go->transform()->position(), Vector3::Zero());
    return;
  }
  // The impulse changes the velocity at once: v = J / m; a solid sphere's inertia is 2/5 m r^2.
  const Vector3 v0 = c.impulse / c.mass;
  // Radius 0.5 gives r^2 = 0.25 and an inertia of 0.1 m. For the light body that is 0.05, so its
  // torque of 0.05 yields 1 radian per second.
  const Vector3 w0 = c.torque / (0.4f * c.mass * 0.25f);
  EXPECT_NEAR(rb->velocity().x, v0.x, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, w0.y, 1e-3f);

  Steps(engine, c.steps);
  // Damping d keeps (1 - d) ^ t of the velocity after t seconds.
  const float keepLinear = std::pow(1.0f - c.linearDamping, kStep * static_cast<float>(c.steps));
  const float keepAngular = std::pow(1.0f - c.angularDamping, kStep * static_cast<float>(c.steps));
  // The light body starts at 2 / 0.5 = 4 and keeps half after 50 steps, or 1 s, leaving 2. The
  // small absolute term gives slack where the expected value is 0.
  EXPECT_NEAR(rb->velocity().x, v0.x * keepLinear, 1e-3f * std::fabs(v0.x) + 1e-5f);
  EXPECT_NEAR(rb->velocity().y, v0.y * keepLinear, 1e-3f * std::fabs(v0.y) + 1e-5f);
  EXPECT_NEAR(rb->angularVelocity().y, w0.y * keepAngular, 2e-3f * std::fabs(w0.y) + 1e-5f);
  // The distance covered is the sum of the damped step velocities.
  float expectedX = 0.0f;
  // Counting from 1 means a step damps the velocity first and then moves the body with the result.
  // For the light body, counting from 0 would add 4 * 0.02 * (1 - 0.5) = 0.04, against a tolerance
  // of about 0.003.
  for (int i = 1; i <= c.steps; ++i) {
    expectedX += v0.x * std::pow(1.0f - c.linearDamping, kStep * static_cast<float>(i)) * kStep;
  }
  EXPECT_NEAR(go->transform()->position().x, expectedX, 1e-3f * std::fabs(expectedX) + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Motion,
    ::testing::Values(MotionCase{"NoDamping", 1.0f, 0.0f, 0.0f, {2, 0, 0}, {0, 0.1f, 0}, 50, false},
                      MotionCase{"HalfDampingLightBody", 0.5f, 0.5f, 0.5f, {2, 1, 0}, {0, 0.05f, 0}, 50, false},
                      MotionCase{"HeavyBodyMovesLess", 4.0f, 0.1f, 0.0f, {2, 0, 0}, {0, 0.2f, 0}, 100, false},
                      MotionCase{"KinematicIgnoresImpulses", 1.0f, 0.0f, 0.0f, {2, 0, 0}, {0, 1, 0}, 20, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- collision filtering between layers ----

struct FilterCase {
  const char* name;
  int itemLayer;
  int targetLayer;
  bool ignore;         // IgnoreLayerCollision(itemLayer, targetLayer)
  bool targetTrigger;  // a trigger zone on the ground instead of the ground itself
  bool expectTouch;
};

class LayerFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LayerFilter, IgnoredLayersPassThrough) {
  const FilterCase& c = GetParam();
  Engine engine;
  // Called even when the row wants no ignoring, so the pair's state comes from the row.
  Physics::IgnoreLayerCollision(c.itemLayer, c.targetLayer, c.ignore);
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.targetLayer, c.itemLayer), c.ignore) << "the matrix is symmetric";
  GameObject* target = nullptr;
  if (c.targetTrigger) {
    // Layer 3 is outside the tested pair, so the ground stays solid and holds the item inside the
    // zone. The zone spans y 0..1 and the item's underside starts at 1.4, so it has to enter by
    // falling.
    Ground(3);
    target = GameObject::Create("Zone");
    target->SetLayer(c.targetLayer);
    target->transform()->SetPosition({0, 0.5f, 0});
    auto* box = target->AddComponent<BoxCollider>();
    box->SetSize({4, 1, 4});
    box->SetIsTrigger(true);
  } else {
    target = Ground(c.targetLayer);
  }
  auto* targetCounter = target->AddComponent<Counter>();
  GameObject* item = GameObject::Create("Item");
  item->SetLayer(c.itemLayer);
  item->transform()->SetPosition({0, 1.5f, 0});
  item->AddComponent<Rigidbody>();
  item->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
  auto* itemCounter = item->AddComponent<Counter>();

  Steps(engine, 100);
  // Both objects must report the same count. Two enters would mean the contact was lost and made
  // again while settling.
  const int expected = c.expectTouch ? 1 : 0;
  EXPECT_EQ(c.targetTrigger ? targetCounter->triggerEnters : targetCounter->enters, expected);
  EXPECT_EQ(c.targetTrigger ? itemCounter->triggerEnters : itemCounter->enters, expected);
  if (!c.targetTrigger) {
    // Stopped by the ground, or fallen through it.
    if (c.expectTouch) {
      EXPECT_NEAR(item->transform()->position().y, 0.1f, 0.02f);
    } else {
      // Two seconds of free fall cover nearly 20 units, so an item that passes through is far
      // below this limit.
      EXPECT_LT(item->transform()->position().y, -5.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerFilter,
                         ::testing::Values(FilterCase{"SameLayerCollides", 0, 0, false, false, true},
                                           FilterCase{"OtherLayersCollideByDefault", 8, 9, false, false, true},
                                           FilterCase{"IgnoredPairFallsThrough", 8, 9, true, false, false},
                                           FilterCase{"IgnoredLayerSelfPair", 8, 8, true, false, false},
                                           FilterCase{"IgnoredTriggerSeesNothing", 8, 10, true, true, false},
                                           FilterCase{"TriggerOnOtherLayerSees", 8, 10, false, true, true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The parameterised tests register as Cases/LayerFilter, so this plain test can use the bare suite
// name without a clash.
TEST(LayerFilter, IgnoringLayersWhileTouchingEndsTheContact) {
  Engine engine;
  GameObject* ground = Ground(9);
  auto* groundCounter = ground->AddComponent<Counter>();
  GameObject* item = GameObject::Create("Item");
  item->SetLayer(8);
  item->transform()->SetPosition({0, 0.5f, 0});
  item->AddComponent<Rigidbody>();
  item->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
  Steps(engine, 50);
  ASSERT_EQ(groundCounter->enters, 1);
  // The change has to reach a pair already in contact, not just new ones. The later fall also
  // shows that the item is not left asleep in mid-air.
  Physics::IgnoreLayerCollision(8, 9);
  Steps(engine, 2);
  EXPECT_EQ(groundCounter->exits, 1);
  Steps(engine, 50);
  EXPECT_LT(item->transform()->position().y, -1.0f);
}

// ---- teleports and the transform ----

struct TeleportCase {
  const char* name;
  bool kinematic;
  bool viaRigidbody;  // Rigidbody::SetPosition instead of Transform::SetPosition
  bool moveParent;    // move the parent of the body's object instead
};

class Teleport : public ::testing::TestWithParam<TeleportCase> {};

TEST_P(Teleport, MovesTheBodyAndTheTransformReadsRightAtOnce) {
  const TeleportCase& c = GetParam();
  Engine engine;
  engine.physics().SetGravity(Vector3::Zero());
  GameObject* parent = GameObject::Create("Parent");
  GameObject* go = GameObject::Create("Body", parent->transform());
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(c.kinematic);
  go->AddComponent<BoxCollider>();
  // A probe just beside the target spot sees the body arrive there.
  GameObject* probe = GameObject::Create("Probe");
  probe->transform()->SetPosition({20, 0, 0});
  auto* box = probe->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  // The probe covers x 18.5..21.5, out of reach of a body near the origin until it is teleported.
  box->SetSize({3, 3, 3});
  auto* probeCounter = probe->AddComponent<Counter>();
  // At 1 unit per second, five steps bring the dynamic body to x = 0.1, so its teleport does not
  // start from the origin.
  if (!c.kinematic) rb->SetVelocity({1, 0, 0});
  Steps(engine, 5);
  ASSERT_EQ(probeCounter->triggerEnters, 0);

  const Vector3 target{20, 0, 0};
  if (c.moveParent) {
    // The parent has no rotation or scale, so subtracting the child's offset is enough: for the
    // dynamic body, 20 - 0.1 puts the parent at 19.9 and the body at 20.
    parent->transform()->SetPosition(target - go->transform()->localPosition());
  } else if (c.viaRigidbody) {
    rb->SetPosition(target);
  } else {
    go->transform()->SetPosition(target);
  }
  EXPECT_EQ(go->transform()->position(), target) << "the transform reads the teleport at once";
  EXPECT_EQ(rb->position(), target);
  engine.Step(kStep);
  EXPECT_EQ(probeCounter->triggerEnters, 1) << "the body is there at the next step";
  if (c.kinematic) {
    EXPECT_EQ(go->transform()->position(), target) << "a kinematic body stays where its transform is";
    // Taken for a sweep, 20 units in one 0.02 s step would read as a speed of 1000.
    EXPECT_EQ(rb->velocity(), Vector3::Zero()) << "a teleport gives a kinematic body no speed";
  } else {
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f) << "a dynamic body keeps its velocity";
    EXPECT_NEAR(go->transform()->position().x, 20.0f + kStep, 1e-4f) << "and goes on from the new place";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Teleport,
                         ::testing::Values(TeleportCase{"DynamicByTransform", false, false, false},
                                           TeleportCase{"DynamicByRigidbody", false, true, false},
                                           TeleportCase{"DynamicByParent", false, false, true},
                                           TeleportCase{"KinematicByTransform", true, false, false},
                                           TeleportCase{"KinematicByParent", true, false, true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(Teleport, MovePositionSweepsAKinematicBodyAndTheTransformFollowsAfterTheStep) {
  Engine engine;
  engine.physics().SetGravity(Vector3::Zero());
  GameObject* go = GameObject::Create("Mover");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  go->AddComponent<BoxCollider>();
  Steps(engine, 1);
  // Unlike the teleports above, this sets a goal for the next step, and covering 0.1 in 0.02 s
  // makes the body report 5 units per second.
  rb->MovePosition({0.1f, 0, 0});
  EXPECT_EQ(go->transform()->position(), Vector3::Zero()) << "moves during the next step";
  engine.Step(kStep);
  EXPECT_NEAR(go->transform()->position().x, 0.1f, 1e-6f);
  EXPECT_NEAR(rb->velocity().x, 0.1f / kStep, 1e-3f) << "the sweep's speed";
}

// ---- the closest point of a collider ----

TEST(ClosestPoint, OfEachShapeToAPosition) {
  Engine engine;
  struct Case {
    const char* name;
    int shape;  // 0 box, 1 sphere, 2 capsule
    Vector3 position;
    Vector3 expected;
  };
  const Case cases[] = {
      {"BoxOutsideClampsToTheFace", 0, {5, 0.2f, 0}, {2, 0.2f, 0}},  // box 4 x 2 x 2 at the origin
      {"BoxCornerRegion", 0, {5, 5, 5}, {2, 1, 1}},
      {"BoxInsideIsThePositionItself", 0, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
      {"SphereOutside", 1, {0, 4, 0}, {0, 1, 0}},  // radius 1
      {"SphereInside", 1, {0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}},
      {"CapsuleBeyondTheCap", 2, {0, 5, 0}, {0, 1.5f, 0}},  // radius 0.5, height 3, along y
      {"CapsuleBesideTheSide", 2, {3, 0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  // The objects pile up in one place, but each query asks a single collider. With no step run, the
  // answer has to follow from the current transform and shape.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create(c.name);
    // Placed off the origin so that an answer in local coordinates would be 10 out in x. The
    // offset below converts between the table and the world.
    go->transform()->SetPosition({10, 0, 0});
    Collider* collider = nullptr;
    if (c.shape == 0) {
      auto* b = go->AddComponent<BoxCollider>();
      b->SetSize({2, 1, 1});
      // Scale set after the collider must still count: 2 x 1 x 1 doubles to 4 x 2 x 2, so (5, 5,
      // 5) clamps to the half extents (2, 1, 1).
      go->transform()->SetLocalScale({2, 2, 2});
      collider = b;
    } else if (c.shape == 1) {
      auto* s = go->AddComponent<SphereCollider>();
      s->SetRadius(1);
      collider = s;
    } else {
      auto* k = go->AddComponent<CapsuleCollider>();
      k->SetRadius(0.5f);
      // The height includes both caps, so the top is at 1.5 and the straight part reaches 1.5 -
      // 0.5 = 1 each way. A point at y = 0.5 is therefore beside the side, not a cap.
      k->SetHeight(3);
      collider = k;
    }
    const Vector3 offset{10, 0, 0};
    const Vector3 p = collider->ClosestPoint(c.position + offset) - offset;
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
}

}  // namespace
}  // namespace engine

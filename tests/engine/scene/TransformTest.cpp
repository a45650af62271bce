/*
 * Checks rotation angles and transform poses against values worked out by hand. The Euler tests
 * convert angles to a quaternion and back, including at and beyond the poles where angles are not
 * unique. The TransformTest cases place a child under a moved, turned or scaled parent and compare
 * local with world values. Comparisons go through Near and NearAngles, since the results carry
 * float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  // Written as "within eps" so that a NaN in either vector fails the comparison.
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

/// Angles compared on the circle, so 359.9999 and 0 are equal.
::testing::AssertionResult NearAngles(Vector3 a, Vector3 b, float eps = 2e-3f) {
  auto d = [](float x, float y) {
    float r = std::fabs(Mathf::Repeat360(x) - Mathf::Repeat360(y));
    // Takes the shorter way round: 350 and 10 differ by 340 directly, and 360 - 340 gives 20.
    return std::min(r, 360.0f - r);
  };
  if (d(a.x, b.x) <= eps && d(a.y, b.y) <= eps && d(a.z, b.z) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

TEST(Euler, RoundTripsAwayFromThePoles) {
  // X stays clear of 90 and 270 and of the span between them, where the same turn reads back as
  // other angles. 89 and 271 test close to the poles.
  const float xs[] = {0, 10, 45, 89, 271, 300, 359.5f};
  const float ys[] = {0, 30, 90, 179, 180, 250, 359};
  const float zs[] = {0, 15, 90, 200, 345};
  for (float x : xs) {
    for (float y : ys) {
      for (float z : zs) {
        Vector3 back = Quaternion::Euler(x, y, z).EulerAngles();
        EXPECT_TRUE(NearAngles(back, {x, y, z})) << x << " " << y << " " << z;
        // NearAngles accepts 360 for 0, so the range from 0 up to but not including 360 is checked
        // separately.
        for (float v : {back.x, back.y, back.z}) {
          EXPECT_GE(v, 0.0f);
          EXPECT_LT(v, 360.0f);
        }
      }
    }
  }
}

TEST(Euler, OutOfRangeInputsReadBackInRange) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 720 + 30, 0}, {0, 30, 0}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      // Past the pole X folds back: (100, 0, 0) is the same turn as (80, 180, 180).
      {{100, 0, 0}, {80, 180, 180}},
  };
  for (const Case& c : cases) EXPECT_TRUE(NearAngles(Quaternion::Euler(c.in).EulerAngles(), c.out));
}

TEST(Euler, AtThePoleTheRotationIsKept) {
  for (float x : {90.0f, 270.0f}) {
    Quaternion q = Quaternion::Euler(x, 40, 25);
    Vector3 e = q.EulerAngles();
    // At a pole, Y and Z turn about the same axis, so the split between them is free; the
    // conversion puts the whole turn into Y.
    EXPECT_FLOAT_EQ(e.z, 0.0f);
    Quaternion back = Quaternion::Euler(e);
    Vector3 probe{0.3f, -0.5f, 0.8f};
    // The angles no longer match the 40 and 25 put in, so the two rotations are compared by what
    // they do to a vector.
    EXPECT_TRUE(Near(q * probe, back * probe)) << x;
  }
}

TEST(Euler, AxisOrderIsZThenXThenY) {
  // Z first turns +X to +Y; X then turns +Y to +Z; Y then turns +Z to +X.
  Quaternion q = Quaternion::Euler(90, 90, 90);
  // The order matters here: applied as Y, X, Z, the same three turns would send +X to -Z, then +Y,
  // then -X.
  EXPECT_TRUE(Near(q * Vector3::Right(), Vector3::Right()));
  Quaternion zOnly = Quaternion::Euler(0, 0, 90);
  EXPECT_TRUE(Near(zOnly * Vector3::Right(), Vector3::Up()));
  Quaternion yOnly = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(Near(yOnly * Vector3::Forward(), Vector3::Right()));
}

class TransformTest : public ::testing::Test {
 protected:
  // Declared ahead of the two objects, because members are initialised in this order and the
  // objects need the engine.
  Engine engine;
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
};

TEST_F(TransformTest, WorldPoseThroughTheParent) {
  Transform* p = parent->transform();
  p->SetLocalPosition({1, 2, 3});
  p->SetLocalEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  Transform* c = child->transform();
  c->SetParent(p, false);
  c->SetLocalPosition({0, 0, 1});
  // Local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0), then moved by (1,
  // 2, 3).
  EXPECT_TRUE(Near(c->position(), {3, 2, 3}));
  EXPECT_TRUE(NearAngles(c->eulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));
  // Moving the parent moves the cached child pose.
  p->SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(c->position(), {2, 0, 0}));
  EXPECT_TRUE(Near(c->InverseTransformPoint(c->position()), {0, 0, 0}));
}

TEST_F(TransformTest, SetParentKeepingOrNotKeepingTheWorldPose) {
  Transform* p = parent->transform();
  p->SetPosition({10, 0, 0});
  p->SetEulerAngles({0, 180, 0});
  Transform* c = child->transform();
  c->SetPosition({1, 1, 1});
  c->SetEulerAngles({0, 45, 0});

  c->SetParent(p, true);
  EXPECT_TRUE(Near(c->position(), {1, 1, 1}));
  EXPECT_TRUE(NearAngles(c->eulerAngles(), {0, 45, 0}));
  // The offset from the parent is (-9, 1, 1); undoing the parent's half turn about Y flips X and
  // Z.
  EXPECT_TRUE(Near(c->localPosition(), {9, 1, -1}));

  c->SetParent(nullptr, false);
  EXPECT_TRUE(Near(c->position(), {9, 1, -1})) << "local values kept, now in world space";
  c->SetParent(p, false);
  // The local (9, 1, -1) turned by 180 degrees is (-9, 1, 1), and adding (10, 0, 0) gives the
  // starting point again.
  EXPECT_TRUE(Near(c->position(), {1, 1, 1}));
  // The world angle 45 minus the parent's 180 is -135, which reads as 225.
  EXPECT_TRUE(NearAngles(c->localEulerAngles(), {0, 225, 0}));
}

TEST_F(TransformTest, SetPositionUnderAScaledParent) {
  Transform* p = parent->transform();
  p->SetLocalScale({2, 4, 1});
  p->SetPosition({1, 1, 1});
  child->transform()->SetParent(p, false);
  child->transform()->SetPosition({3, 5, 2});
  // (3, 5, 2) minus the parent's (1, 1, 1) is (2, 4, 1), divided per axis by the scale (2, 4, 1).
  EXPECT_TRUE(Near(child->transform()->localPosition(), {1, 1, 1}));
  EXPECT_TRUE(Near(child->transform()->position(), {3, 5, 2}));
}

TEST_F(TransformTest, TranslateRotateAndLookAt) {
  Transform* t = child->transform();
  t->SetEulerAngles({0, 90, 0});
  t->Translate({0, 0, 1});
  // Without a Space argument the move follows the object's own axes; turned by 90 degrees, its
  // forward is +X.
  EXPECT_TRUE(Near(t->position(), {1, 0, 0}));
  t->Translate({0, 0, 1}, Space::World);
  EXPECT_TRUE(Near(t->position(), {1, 0, 1}));
  t->Rotate({0, 90, 0});
  EXPECT_TRUE(NearAngles(t->eulerAngles(), {0, 180, 0}));
  t->LookAt({1, 0, 5});
  // The target is (0, 0, 4) away from the object at (1, 0, 1), so forward becomes +Z whatever the
  // earlier turns were.
  EXPECT_TRUE(Near(t->forward(), {0, 0, 1}));
}

}  // namespace
}  // namespace engine

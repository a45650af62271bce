/*
 * Checks how a rectangle's size and local position follow from its anchors, pivot, size delta and
 * anchored position, and that the anchored position survives changes around it. The fixture
 * supplies a 400 x 200 parent centred on the origin, so expected values can be worked out from its
 * edges at ±200 and ±100. Tests write on one side, through the RectTransform, the plain Transform
 * or a template, and read the result back on the other. Resizing, reparenting, scaling and cloning
 * are covered in the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include "UITestUtil.h"
#include "engine/template/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRoot.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using uitest::MakeBox;
using uitest::MakeRect;

// Compares with a small tolerance, since the positions are results of float arithmetic.
void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class RectTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration precedes the tests because the template test names its component type in JSON.
    RegisterUIComponents();
    // A 400 x 200 parent with its pivot in the middle: its rectangle runs from (-200, -100) to (200, 100).
    parent = MakeBox(te.scene(), nullptr, "Parent", {400, 200});
  }
  TestEngine te;
  RectTransform* parent = nullptr;
};

// The first five vectors are inputs, and size and local are the expected results. Local is the
// pivot's position in the parent's space.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  Vector2 size, local;
};

TEST_F(RectTransformTest, LaysOutAgainstTheParentRectangle) {
  // Size is the parent's size times the anchor span, plus the size delta: stretched gives 400 - 20
  // = 380 by 200 - 10 = 190. Local is the anchor point plus the anchored position: top left gives
  // (-200 + 5, 100 - 5) = (-195, 95). When the anchors are apart, the pivot picks the point
  // between them, so the top strip sits at x = 0.
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {100, 50}, {10, 20}},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {3, 4}, {380, 190}, {3, 4}},
      {"top left", {0, 1}, {0, 1}, {0, 1}, {50, 50}, {5, -5}, {50, 50}, {-195, 95}},
      {"bottom right", {1, 0}, {1, 0}, {1, 0}, {60, 40}, {-10, 10}, {60, 40}, {190, -90}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {400, 30}, {0, 100}},
      {"left half, pivot low", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {200, 200}, {-200, -100}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt =
        MakeRect(te.scene(), parent->transform(), c.name, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
    ExpectNear(rt->size(), c.size);
    ExpectNear(rt->anchoredPosition(), c.anchored);
    Vector3 lp = rt->transform()->localPosition();
    ExpectNear({lp.x, lp.y}, c.local);
    Rect r = rt->rect();
    // The rectangle is measured from its own pivot, so its lower corner is minus pivot times size:
    // (-190, -95) for the stretched case.
    ExpectNear(r.min(), {-c.pivot.x * c.size.x, -c.pivot.y * c.size.y});
  }
}

TEST_F(RectTransformTest, AParentResizeKeepsTheAnchoredPositions) {
  RectTransform* corner =
      MakeRect(te.scene(), parent->transform(), "Corner", {1, 1}, {1, 1}, {1, 1}, {20, 20}, {-5, -5});
  RectTransform* fill = MakeRect(te.scene(), parent->transform(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  RectTransform* inner = MakeRect(te.scene(), fill->transform(), "Inner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {2, 2});
  parent->SetSizeDelta({800, 600});
  ExpectNear(corner->anchoredPosition(), {-5, -5});
  Vector3 lp = corner->transform()->localPosition();
  // The parent's top right corner is now at (400, 300), and the offset of -5 on both axes leads to
  // (395, 295).
  ExpectNear({lp.x, lp.y}, {395, 295});
  ExpectNear(fill->size(), {800, 600});
  // The grandchild follows its stretched parent's new corner.
  Vector3 ip = inner->transform()->localPosition();
  // Fill's lower left corner moved to (-400, -300), and the inner offset of 2 is added. The resize
  // therefore has to travel through two levels.
  ExpectNear({ip.x, ip.y}, {-398, -298});
}

TEST_F(RectTransformTest, ATransformWriteReadsBackAsAnAnchoredPosition) {
  RectTransform* rt = MakeRect(te.scene(), parent->transform(), "R", {0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 10});
  rt->transform()->SetLocalPosition({-150, -50, 7});
  // The anchor is the parent's lower left corner (-200, -100), so a local position of (-150, -50)
  // lies 50 from it on both axes.
  ExpectNear(rt->anchoredPosition(), {50, 50});
  EXPECT_FLOAT_EQ(rt->anchoredPosition3D().z, 7.0f);
  rt->SetAnchors({1, 1}, {1, 1});  // the anchored position stays, the rectangle moves to the other corner
  Vector3 lp = rt->transform()->localPosition();
  // The anchor is now the top right corner: (200 + 50, 100 + 50) = (250, 150). The depth of 7 set
  // through the Transform is not touched.
  ExpectNear({lp.x, lp.y}, {250, 150});
  EXPECT_FLOAT_EQ(lp.z, 7.0f);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsSetsTheSizeDelta) {
  RectTransform* stretched = MakeRect(te.scene(), parent->transform(), "S", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0});
  // Axis 0 is the width. The anchors span half of 400, so a width of 184 needs a size delta of 184
  // - 200 = -16.
  stretched->SetSizeWithCurrentAnchors(0, 184);
  ExpectNear(stretched->sizeDelta(), {-16, 0});
  ExpectNear(stretched->size(), {184, 200});
  stretched->SetSizeWithCurrentAnchors(1, 20);
  // Axis 1 is the height, and setting it must leave the width of 184 alone.
  ExpectNear(stretched->size(), {184, 20});
}

TEST_F(RectTransformTest, MovingUnderAnotherParentThroughTheTransform) {
  // With its pivot at (0, 0), this parent's rectangle runs from (0, 0) to (100, 100), unlike the
  // centred fixture parent.
  RectTransform* other = MakeRect(te.scene(), nullptr, "Other", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  other->transform()->SetLocalPosition({1000, 0, 0});
  RectTransform* kept =
      MakeRect(te.scene(), parent->transform(), "Kept", {1, 1}, {1, 1}, {0.5f, 0.5f}, {10, 10}, {-20, -20});
  RectTransform* world =
      MakeRect(te.scene(), parent->transform(), "World", {1, 1}, {1, 1}, {0.5f, 0.5f}, {10, 10}, {-20, -20});
  Vector3 worldBefore = world->transform()->position();

  kept->transform()->SetParent(other->transform(), false);
  ExpectNear(kept->anchoredPosition(), {-20, -20});  // local values kept: the anchored position stays
  Vector3 lp = kept->transform()->localPosition();
  // The top right anchor of the new parent is at (100, 100), and the kept offset of -20 gives (80,
  // 80).
  ExpectNear({lp.x, lp.y}, {80, 80});

  // Passing true keeps the world pose, here (180, 80), so the anchored position has to change
  // instead.
  world->transform()->SetParent(other->transform(), true);
  // The refresh comes before the pose is read, so a layout that restored the old anchored position
  // would be noticed.
  world->Refresh();
  Vector3 worldAfter = world->transform()->position();
  ExpectNear({worldAfter.x, worldAfter.y}, {worldBefore.x, worldBefore.y});  // the world pose stays
}

TEST_F(RectTransformTest, WorldCornersFollowScaleAndPosition) {
  RectTransform* rt = MakeBox(te.scene(), parent->transform(), "R", {100, 40}, {10, 0});
  parent->transform()->SetLocalScale({2, 2, 1});
  auto c = rt->GetWorldCorners();
  // Corner 0 is the lower left and corner 2 the upper right. Unscaled, the box spans x -40 to 60
  // and y -20 to 20, and the parent's scale of 2 doubles both.
  ExpectNear({c[0].x, c[0].y}, {-80, -40});
  ExpectNear({c[2].x, c[2].y}, {120, 40});
}

TEST_F(RectTransformTest, TemplatePositionsAreAnchoredPositionsAndClonesKeepThem) {
  // The node position is the anchored position; it lands relative to the anchor of the parent it is made under.
  const char* json = R"({"name": "Badge", "position": [-12, -8, 0],
      "components": [{"type": "RectTransform",
                      "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [30, 30]}}]})";
  GameObject* badge = te.Instantiate(json, parent->transform());
  auto* rt = badge->GetComponent<RectTransform>();
  ExpectNear(rt->anchoredPosition(), {-12, -8});
  Vector3 lp = badge->transform()->localPosition();
  // The anchor is the parent's top right corner: (200 - 12, 100 - 8) = (188, 92).
  ExpectNear({lp.x, lp.y}, {188, 92});

  RectTransform* small = MakeBox(te.scene(), nullptr, "Small", {50, 50});
  // The position is changed before cloning, so the clone has to carry the current value and not
  // the one from the template.
  rt->SetAnchoredPosition({-3, -4});
  GameObject* clone = Instantiate(*badge, small->transform());
  ExpectNear(clone->GetComponent<RectTransform>()->anchoredPosition(), {-3, -4});
  Vector3 cp = clone->transform()->localPosition();
  // The clone lands against the smaller parent, whose top right corner is at (25, 25): (25 - 3, 25
  // - 4) = (22, 21).
  ExpectNear({cp.x, cp.y}, {22, 21});
}

}  // namespace
}  // namespace engine

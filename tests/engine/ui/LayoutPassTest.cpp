/*
 * Checks by counting that idle frames run no canvas layout pass and that a changed layout input
 * costs at most one. SetUp builds a stretched panel holding a top strip with a text on it, then
 * runs a frame so that the tests start from a settled layout. PassesOver steps frames and returns
 * how far the canvas counter moved; the tests change a rectangle, count the passes, and then
 * compare positions.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

class LayoutPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = uitest::MakeRect(te.scene(), &ui.layer("UI/Layer"), "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100});
    row = uitest::MakeRect(te.scene(), panel->transform(), "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, -10});
    label = row->gameObject()->AddComponent<Text>();
    te.Frames(1);
  }
  // Layout passes over n frames.
  uint64_t PassesOver(int n) {
    // The counter is static on Canvas and is not reset here, so only the difference across the
    // frames is meaningful.
    uint64_t before = Canvas::layoutPasses();
    te.Frames(n);
    return Canvas::layoutPasses() - before;
  }

  TestEngine te;
  UIHarness ui{te};
  RectTransform* panel = nullptr;
  RectTransform* row = nullptr;
  Text* label = nullptr;
};

TEST_F(LayoutPassTest, AFrameWhereNothingChangedLaysOutNothing) {
  EXPECT_EQ(PassesOver(10), 0u);
  label->SetText("12345");  // a label's text is not a layout input of the rectangles
  EXPECT_EQ(PassesOver(1), 0u);
  ui.events().Raycast({540, 960});  // a raycast refreshes the canvas, which has nothing to do
  EXPECT_EQ(PassesOver(1), 0u);
}

TEST_F(LayoutPassTest, EachLayoutInputLaysOutOnceAndThePositionsFollow) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  Transform* other = te.scene().CreateGameObject("Other", &ui.layer("UI/Layer"))->transform();
  uitest::MakeRect(te.scene(), other, "Holder", {0, 0}, {0, 0}, {0, 0}, {10, 10});
  const Case cases[] = {
      {"screen size", [] { Screen::SetSize(1200, 2000); }},
      {"a size delta",
       [&] {
         panel->SetSizeDelta({-200, -300});
       }},
      {"anchors",
       [&] {
         panel->SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
       }},
      {"a pivot",
       [&] {
         panel->SetPivot({0, 0});
       }},
      {"a new parent through the Transform", [&] { row->transform()->SetParent(other, false); }},
  };
  // The changes pile up: each case starts from the rectangles the previous one left. The first
  // window of three frames absorbs the change, and the second must count zero, which would expose
  // a layout that keeps marking itself dirty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_LE(PassesOver(3), 1u);
    EXPECT_EQ(PassesOver(3), 0u);
  }
  // After all of it the row still sits 10 below the top of its (new) parent, full width.
  row->transform()->SetParent(panel->transform(), false);
  te.Frames(1);
  EXPECT_EQ(row->anchoredPosition(), Vector2(0, -10));
  EXPECT_FLOAT_EQ(row->size().x, panel->size().x);
  std::array<Vector3, 4> r = row->GetWorldCorners(), p = panel->GetWorldCorners();
  // Corner 1 is the top left. The first case changed the screen size, so the gap of 10 units is
  // multiplied by the row's world scale before it is compared.
  EXPECT_NEAR(p[1].y - r[1].y, 10.0f * row->transform()->lossyScale().y, 1e-3f);  // screen pixels
}

TEST_F(LayoutPassTest, ATweenedPositionIsKeptWhenTheParentResizesLater) {
  // Writing the Transform directly bypasses SetAnchoredPosition. The offset of 30 must still be
  // read back as an anchored x of 30, or the later resize of the panel would put the row back at
  // 0.
  row->transform()->SetLocalPosition(row->transform()->localPosition() + Vector3{30, 0, 0});  // as a tween does
  te.Frames(2);
  EXPECT_EQ(row->anchoredPosition(), Vector2(30, -10));
  panel->SetSizeDelta({-300, -500});
  te.Frames(1);
  EXPECT_EQ(row->anchoredPosition(), Vector2(30, -10));
  std::array<Vector3, 4> r = row->GetWorldCorners(), p = panel->GetWorldCorners();
  EXPECT_NEAR(r[1].y, p[1].y - 10.0f, 1e-3f);
}

}  // namespace
}  // namespace engine

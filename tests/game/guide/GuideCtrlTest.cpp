/*
 * Runs a GuideCtrl in a built level and checks the ground line and the bobbing arrows that it
 * moves frame by frame. The fixture gives it a hidden line and a hidden arrow to work with, plus
 * two zones as targets. Tests ask for a line or an arrow, let frames pass, and then read
 * positions, texture offset and the activeArrows map. Much of the checking is about when the two
 * updates stop: after hiding, or when a target has been destroyed without being hidden first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../models/RulesFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/world/GuideCtrl.h"
#include "game/world/Ore.h"

namespace game::test {
namespace {

class GuideCtrlTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    // The line starts at the worker, so its first point is expected at (1, 0.1, 2): the same
    // place, lifted by 0.1.
    worker->transform()->SetPosition({1, 0, 2});
    guideCtrl = Make("WorldGuide")->AddComponent<GuideCtrl>();
    line = Make("Line", guideCtrl->transform())->AddComponent<engine::LineRenderer>();
    line->gameObject()->SetActive(false);
    guideCtrl->guideLine = line;
    engine::GameObject* arrow = Make("Arrow", guideCtrl->transform());
    // The child must be called "text", since Label finds it by that name.
    Make("text", arrow->transform())->AddComponent<engine::TextMesh>();
    // This object is the pattern for the arrows on the targets. It stays switched off itself,
    // while the arrows shown from it are expected to be active.
    arrow->SetActive(false);
    guideCtrl->arrowGo = arrow;
    a = Target("ZoneA", {4, 0, 0});
    b = Target("ZoneB", {-3, 0, 5});
  }
  engine::Transform* Target(const std::string& name, engine::Vector3 at) {
    engine::Transform* t = Make(name)->transform();
    t->SetPosition(at);
    return t;
  }
  // Looks the target up without adding an entry, so asking for an arrow that is not there returns
  // null and leaves the map's size unchanged.
  engine::GameObject* ArrowOn(engine::Transform* target) {
    auto it = guideCtrl->activeArrows.find(engine::Ref<engine::Transform>(target));
    return it == guideCtrl->activeArrows.end() ? nullptr : it->second.Get();
  }
  // Follows pointers without checks, so pass it an arrow that exists and has its text child.
  static engine::TextMesh* Label(engine::GameObject* arrow) {
    return arrow->transform()->Find("text")->GetComponent<engine::TextMesh>();
  }
  float Offset() const { return line->sharedMaterial()->mainTextureOffset().x; }

  GuideCtrl* guideCtrl = nullptr;
  engine::LineRenderer* line = nullptr;
  engine::Transform* a = nullptr;
  engine::Transform* b = nullptr;
};

TEST_F(GuideCtrlTest, TheLineRunsFromTheWorkerToItsTargetAndItsTextureFlowsAtTwoUnitsASecond) {
  guideCtrl->ShowGuideLine(a);
  EXPECT_TRUE(guideCtrl->IsLineShown());
  EXPECT_EQ(guideCtrl->GetCurLineTarget(), a);
  // One frame passes before the first reading, so that the difference covers exactly the 30 frames
  // that follow.
  h.te().Frames(1);
  const float before = Offset();
  h.te().Frames(30);
  // At 60 frames a second, 30 frames are half a second, so at two units a second the offset falls
  // by 1.0. The flow runs towards negative x.
  EXPECT_NEAR(Offset() - before, -2.0f * 30.0f / 60.0f, 1e-3f);
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_NEAR((line->GetPosition(0) - engine::Vector3{1, 0.1f, 2}).Magnitude(), 0.0f, 1e-4f);
  EXPECT_NEAR((line->GetPosition(1) - engine::Vector3{4, 0.1f, 0}).Magnitude(), 0.0f, 1e-4f);

  // The same target again does not restart the update (no extra step in this frame); another
  // target restarts it at once, pointing there already.
  float now = Offset();
  guideCtrl->ShowGuideLine(a);
  EXPECT_FLOAT_EQ(Offset(), now);
  guideCtrl->ShowGuideLine(b);
  EXPECT_LT(Offset(), now);
  EXPECT_NEAR((line->GetPosition(1) - engine::Vector3{-3, 0.1f, 5}).Magnitude(), 0.0f, 1e-4f);
  // A null target is ignored: the line keeps pointing at b rather than being hidden.
  guideCtrl->ShowGuideLine(nullptr);
  EXPECT_EQ(guideCtrl->GetCurLineTarget(), b);

  guideCtrl->HideGuideLine();
  EXPECT_FALSE(guideCtrl->IsLineShown());
  EXPECT_FALSE(guideCtrl->GetCurLineTarget());
  // Hiding also clears the target, and an offset that stands still over the next frames shows that
  // the update has ended.
  now = Offset();
  h.te().Frames(5);
  EXPECT_FLOAT_EQ(Offset(), now);

  // A lost target stops the update.
  guideCtrl->ShowGuideLine(a);
  // The target goes without a call to HideGuideLine. Two frames give the update time to notice
  // before the offset is read for comparison.
  scene().Destroy(a->gameObject());
  h.te().Frames(2);
  now = Offset();
  h.te().Frames(5);
  EXPECT_FLOAT_EQ(Offset(), now);
}

TEST_F(GuideCtrlTest, ArrowsBobBetweenPointTwoAndOneAboveTheirTargetsWithTheirLabels) {
  guideCtrl->ShowArrow(a, std::string("Drive here"));
  guideCtrl->ShowArrow(a, std::string("ignored"));
  // Passing no text hides the label. That differs from an empty string, which leaves the label
  // active.
  guideCtrl->ShowArrow(b, std::nullopt);
  ASSERT_EQ(guideCtrl->activeArrows.size(), 2u);
  engine::GameObject* onA = ArrowOn(a);
  engine::GameObject* onB = ArrowOn(b);
  ASSERT_NE(onA, nullptr);
  ASSERT_NE(onB, nullptr);
  EXPECT_EQ(onA->transform()->parent(), guideCtrl->transform());
  EXPECT_TRUE(onA->activeSelf());
  EXPECT_EQ(Label(onA)->text(), "Drive here");  // the second request changed nothing
  EXPECT_TRUE(Label(onA)->gameObject()->activeSelf());
  EXPECT_FALSE(onB->transform()->Find("text")->gameObject()->activeSelf());
  engine::Transform* c = Target("ZoneC", {0, 0, 0});
  guideCtrl->ShowArrow(c, std::string());  // an empty text still shows the label
  EXPECT_TRUE(Label(ArrowOn(c))->gameObject()->activeSelf());
  guideCtrl->HideArrow(c);

  // Both start outside the possible range, so the first frame replaces them. The 120 frames cover
  // two seconds of movement.
  float low = 10.0f, high = -10.0f;
  for (int i = 0; i < 120; ++i) {
    h.te().Frames(1);
    const float hA = onA->transform()->position().y - a->position().y;
    const float hB = onB->transform()->position().y - b->position().y;
    EXPECT_FLOAT_EQ(hA, hB);  // one height for all arrows in a frame
    EXPECT_FLOAT_EQ(onA->transform()->position().x, a->position().x);
    low = std::min(low, hA);
    high = std::max(high, hA);
  }
  EXPECT_GE(low, 0.2f - 1e-4f);
  EXPECT_LE(high, 1.0f + 1e-4f);
  // The first two checks bound the height; these two prove that it really travels. An arrow
  // standing still at 0.5 would pass the bounds but fail here.
  EXPECT_LT(low, 0.25f);
  EXPECT_GT(high, 0.95f);
}

TEST_F(GuideCtrlTest, ASingleArrowKeepsItsTextOnTheSameTargetAndReplacesAllOnAnother) {
  guideCtrl->ShowArrow(b, std::string("other"));
  // Switching to a single arrow takes away the one on b, although that was made by ShowArrow.
  guideCtrl->ShowSingleArrow(a, "first");
  ASSERT_EQ(guideCtrl->activeArrows.size(), 1u);
  engine::GameObject* onA = ArrowOn(a);
  ASSERT_NE(onA, nullptr);
  // A repeated request for the same target keeps the existing arrow object and its first text.
  guideCtrl->ShowSingleArrow(a, "second");
  EXPECT_EQ(ArrowOn(a), onA);
  EXPECT_EQ(Label(onA)->text(), "first");
  EXPECT_EQ(guideCtrl->GetCurArrowTarget(), a);
  guideCtrl->ShowSingleArrow(b, "bee");
  EXPECT_EQ(guideCtrl->activeArrows.size(), 1u);
  ASSERT_NE(ArrowOn(b), nullptr);
  EXPECT_EQ(Label(ArrowOn(b))->text(), "bee");
  guideCtrl->HideAllArrows();
  EXPECT_TRUE(guideCtrl->activeArrows.empty());
  EXPECT_FALSE(guideCtrl->IsArrowUpdateRunning());
  EXPECT_EQ(guideCtrl->GetCurArrowTarget(), b);  // kept
}

TEST_F(GuideCtrlTest, ADestroyedTargetsArrowGoesWithinAFrameAndTheLastOneStopsTheUpdate) {
  guideCtrl->ShowArrow(a, std::string("a"));
  guideCtrl->ShowArrow(b, std::string("b"));
  // A Ref turns false once its object is destroyed, so it can be tested later where a raw pointer
  // would dangle.
  engine::Ref<engine::GameObject> onB(ArrowOn(b));
  h.te().Frames(1);
  scene().Destroy(b->gameObject());
  h.te().Frames(1);
  EXPECT_FALSE(onB);
  EXPECT_EQ(guideCtrl->activeArrows.size(), 1u);
  EXPECT_TRUE(guideCtrl->IsArrowUpdateRunning());
  engine::Ref<engine::GameObject> onA(ArrowOn(a));
  scene().Destroy(a->gameObject());
  h.te().Frames(1);
  EXPECT_FALSE(onA);
  EXPECT_TRUE(guideCtrl->activeArrows.empty());
  // The last arrow disappears in one frame, and the update is expected to have stopped after one
  // more.
  h.te().Frames(1);
  EXPECT_FALSE(guideCtrl->IsArrowUpdateRunning());
}

TEST_F(GuideCtrlTest, HideOreArrowRemovesArrowsOnRocksOnly) {
  engine::Transform* rock = Target("Rock", {2, 0, 2});
  // The Ore component is what marks a target as a rock; the plain zone has none and keeps its
  // arrow.
  rock->gameObject()->AddComponent<Ore>();
  guideCtrl->ShowArrow(rock, std::string());
  guideCtrl->ShowArrow(a, std::string());
  guideCtrl->HideOreArrow();
  EXPECT_EQ(ArrowOn(rock), nullptr);
  EXPECT_NE(ArrowOn(a), nullptr);
  guideCtrl->HideArrow(a);
  // Hiding an arrow a second time, or hiding null, changes nothing.
  guideCtrl->HideArrow(a);
  guideCtrl->HideArrow(nullptr);
  EXPECT_TRUE(guideCtrl->activeArrows.empty());
}

}  // namespace
}  // namespace game::test

/*
 * Exercises the pointing hand that the tutorial puts on a target, and the mask that confines
 * touches to that target. Showing a guide adds an entry to activeGuides under the target and, when
 * the target has a button, a listener that runs the completion and removes the hand. A strong
 * guide also raises the mask over the target's rectangle, and a weak guide or a stop lowers it
 * again. The button and the completions write to the shared timeline, so the order of a click's
 * effects can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

class UIGuideCtrlTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    button = hud->btn_home.Get();
    // Added before any guide is shown, so the button's own action is ahead of the guide's listener
    // in the list.
    button->onClick().AddListener([] { Timeline().push_back("button action"); });
  }
  engine::Ref<engine::Transform> target() const { return engine::Ref<engine::Transform>(button->transform()); }
  engine::Button* button = nullptr;
};

TEST_F(UIGuideCtrlTest, TheGuidePublishesItselfAndHidesItsTemplateHand) {
  EXPECT_EQ(game().uiGuideCtrl.Get(), guide);
  EXPECT_FALSE(guide->hand->activeSelf());
}

TEST_F(UIGuideCtrlTest, AClickRunsTheButtonThenTheCompletionThenRemovesTheHand) {
  // The second argument becomes the parent of the hand, and the finger type selects which child
  // picture is active.
  guide->ShowWeakGuide(target(), hud->transform(), GuideFingerType::RightUp, [] { Timeline().push_back("done"); },
                       {0, 0});
  ASSERT_EQ(guide->activeGuides.size(), 1u);
  engine::GameObject* hand = guide->activeGuides.at(target()).handInstance.Get();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_EQ(hand->transform()->parent(), hud->transform());
  EXPECT_TRUE(hand->transform()->Find("rightUp")->gameObject()->activeSelf());
  EXPECT_FALSE(hand->transform()->Find("rightDown")->gameObject()->activeSelf());
  Take();
  button->onClick().Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"button action", "done"}));
  // The completion has run by now, and the click itself took the entry out without a call to
  // StopGuide.
  EXPECT_TRUE(guide->activeGuides.empty());
  button->onClick().Invoke();  // the guide's listener went with it
  EXPECT_EQ(Take(), (std::vector<std::string>{"button action"}));
}

TEST_F(UIGuideCtrlTest, ANewGuideOnTheSameTargetReplacesTheOldAndStopGuideRemovesIt) {
  guide->ShowWeakGuide(target(), nullptr, GuideFingerType::RightUp, [] { Timeline().push_back("old"); }, {0, 0});
  // This reference is kept to see the old hand destroyed: it tests false once its object is gone,
  // even though the map already holds the new hand.
  engine::Ref<engine::GameObject> oldHand = guide->activeGuides.at(target()).handInstance;
  guide->ShowWeakGuide(target(), nullptr, GuideFingerType::LeftDown, [] { Timeline().push_back("new"); }, {0, 0});
  EXPECT_FALSE(oldHand);
  EXPECT_EQ(guide->activeGuides.size(), 1u);
  Take();
  button->onClick().Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"button action", "new"}));

  guide->ShowWeakGuide(target(), nullptr, GuideFingerType::RightUp, [] { Timeline().push_back("never"); }, {0, 0});
  // Stopping drops the listener without running the completion, so "never" must not appear after
  // the click below.
  guide->StopGuide(target());
  guide->StopGuide(target());  // nothing left: nothing happens
  guide->StopGuide(nullptr);
  button->onClick().Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"button action"}));

  // A target without a button: a hand and a warning; only StopGuide removes it.
  engine::Ref<engine::Transform> plain(Make("Label", hud->transform())->transform());
  guide->ShowWeakGuide(plain, nullptr, GuideFingerType::RightUp, nullptr, {0, 0});
  EXPECT_EQ(guide->activeGuides.size(), 1u);
  EXPECT_EQ(h.te().log().Messages(engine::LogLevel::Warning).back(), "WeakGuide: Target Label is not a Button!");
  guide->StopAllGuides();
  EXPECT_TRUE(guide->activeGuides.empty());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// Adds a mask and a target with a known rectangle, so that single points can be checked against
// its edges.
class StrongGuideMaskTest : public UIGuideCtrlTest {
 protected:
  void SetUp() override {
    UIGuideCtrlTest::SetUp();
    mask = Make("Mask", guide->transform())->AddComponent<StrongGuideMask>();
    // The mask starts lowered, so finding it active later shows that the guide raised it.
    mask->gameObject()->SetActive(false);
    guide->strongMask = mask;
    // A 80 x 40 button centred at (100, 200) of an overlay canvas, whose units are pixels.
    engine::GameObject* b = Make("Buy");
    rect = b->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({80, 40});
    b->transform()->SetPosition({100, 200, 0});
    buy = b->AddComponent<engine::Button>();
  }
  engine::Ref<engine::Transform> Buy() const { return engine::Ref<engine::Transform>(buy->transform()); }
  StrongGuideMask* mask = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::Button* buy = nullptr;
};

// A valid raycast location means that the mask takes the touch; false lets it through to the
// button. The rectangle includes its minimum edges and excludes its maximum ones.
TEST_F(StrongGuideMaskTest, TheMaskCatchesTouchesOutsideTheTargetRectangleOnly) {
  guide->ShowGuide(Buy(), nullptr, GuideFingerType::RightDown, true, nullptr, {0, 0});
  ASSERT_TRUE(mask->gameObject()->activeSelf());
  ASSERT_TRUE(mask->isStrongGuide);
  struct Case {
    engine::Vector2 point;
    bool caught;
  };
  // The centre (100, 200) and the size 80 x 40 give x from 60 to 140 and y from 180 to 220. So 60
  // and 180 pass through, while 140 and 220 are caught.
  const Case cases[] = {
      {{60, 200}, false},                           // x = xMin: inside
      {{139.9f, 200}, false},                       // just inside the far edge
      {{140, 200}, true},                           // x = xMin + width: outside
      {{59.9f, 200}, true},   {{100, 180}, false},  // y = yMin: inside
      {{100, 220}, true},                           // y = yMin + height: outside
      {{100, 179.9f}, true},  {{500, 500}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
    EXPECT_EQ(mask->IsRaycastLocationValid(c.point, nullptr), c.caught);
  }
  // Without a target the mask catches nothing.
  mask->SetTarget(nullptr);
  EXPECT_FALSE(mask->isStrongGuide);
  EXPECT_FALSE(mask->IsRaycastLocationValid({500, 500}, nullptr));
  mask->target = rect;
  // A target alone is not enough: with the flag off even a point far outside the rectangle passes
  // through.
  mask->isStrongGuide = false;
  EXPECT_FALSE(mask->IsRaycastLocationValid({500, 500}, nullptr));
}

TEST_F(StrongGuideMaskTest, AWeakGuideOrAnyStopLowersTheMaskAndHandPicturesCatchNoTouch) {
  // The copied hand needs at least one graphic, or the loop below would have nothing to check. The
  // picture goes on the template so that the copy carries it.
  Make("Picture", guide->hand->transform()->Find("rightDown"))->AddComponent<engine::Image>();
  guide->ShowGuide(Buy(), nullptr, GuideFingerType::RightDown, true, nullptr, {0, 0});
  for (engine::Graphic* g : guide->activeGuides.at(Buy()).handInstance->GetComponentsInChildren<engine::Graphic>(true))
    EXPECT_FALSE(g->raycastTarget());
  // Showing a weak guide on another target lowers the mask and clears its target, although the
  // strong guide's own entry is not stopped.
  guide->ShowGuide(target(), nullptr, GuideFingerType::RightUp, false, nullptr, {0, 0});
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  EXPECT_FALSE(mask->target);

  guide->ShowGuide(Buy(), nullptr, GuideFingerType::RightDown, true, nullptr, {0, 0});
  EXPECT_TRUE(mask->gameObject()->activeSelf());
  guide->StopGuide(target());  // stopping the weak guide elsewhere also lowers the mask
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  EXPECT_FALSE(mask->isStrongGuide);
  // The entry that remains is the one for the buy button: lowering the mask does not remove its
  // hand.
  EXPECT_EQ(guide->activeGuides.size(), 1u);
}

TEST_F(UIGuideCtrlTest, TheFirstMoveHintShowsExactlyWhileTheFirstMoveIsAhead) {
  guide->firstGameGo = Make("FirstMove", guide->transform());
  guide->firstGameGo->SetActive(false);
  // The hint follows this saved flag on each call, both on and off, so the call can be repeated
  // after the flag changes.
  Models().Storage().SetFirstOper(true);
  guide->showFirstGuide();
  EXPECT_TRUE(guide->firstGameGo->activeSelf());
  Models().Storage().SetFirstOper(false);
  guide->showFirstGuide();
  EXPECT_FALSE(guide->firstGameGo->activeSelf());
  guide->firstGameGo = nullptr;
  guide->showFirstGuide();  // no hint object: nothing
}

}  // namespace
}  // namespace game::test

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../models/RulesFixture.h"

namespace game::test {
namespace {

class UIGuideCtrlTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    button = hud->btn_home.Get();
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
  EXPECT_TRUE(guide->activeGuides.empty());
  button->onClick().Invoke();  // the guide's listener went with it
  EXPECT_EQ(Take(), (std::vector<std::string>{"button action"}));
}

TEST_F(UIGuideCtrlTest, ANewGuideOnTheSameTargetReplacesTheOldAndStopGuideRemovesIt) {
  guide->ShowWeakGuide(target(), nullptr, GuideFingerType::RightUp, [] { Timeline().push_back("old"); }, {0, 0});
  engine::Ref<engine::GameObject> oldHand = guide->activeGuides.at(target()).handInstance;
  guide->ShowWeakGuide(target(), nullptr, GuideFingerType::LeftDown, [] { Timeline().push_back("new"); }, {0, 0});
  EXPECT_FALSE(oldHand);
  EXPECT_EQ(guide->activeGuides.size(), 1u);
  Take();
  button->onClick().Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"button action", "new"}));

  guide->ShowWeakGuide(target(), nullptr, GuideFingerType::RightUp, [] { Timeline().push_back("never"); }, {0, 0});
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

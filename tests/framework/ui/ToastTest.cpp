/*
 * Shows toasts from the game's own template and follows them through rising, fading and
 * destruction. A toast goes under the popup layer without an entry in the showing list, so the
 * tests look at the layer's children and hold references that turn false once an object is
 * destroyed. Each toast runs on its own time, stepped by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"
#include "support/framework/ScreenHarness.h"

namespace framework {
namespace {

using orefield::test::ScreenHarness;
using orefield::test::TestEngine;

class ToastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.manager().Init({{"MsgTip", ViewConf(2, "Resources", "Tip/MsgTip")}});
    // The toast the game ships.
    h.AddResource("Tip/MsgTip",
                  orefield::test::ReadFile(orefield::test::SourcePath("assets/Resources/Tip/MsgTip.template.json")));
  }
  engine::Transform& popups() { return h.ui().layer("UI/PopUp"); }
  TestEngine te;
  ScreenHarness h{te};
};

TEST_F(ToastTest, AToastRisesFadesAndGoesAfterOnePointTwoSeconds) {
  h.manager().Tip("Not enough money");
  // No frame has been stepped: the toast exists as soon as Tip returns.
  ASSERT_EQ(popups().childCount(), 1);
  engine::Ref<engine::GameObject> first = popups().GetChild(0)->gameObject();
  EXPECT_EQ(h.ui().Label("UI/PopUp/MsgTip/Text"), "Not enough money");
  EXPECT_EQ(first->transform()->localPosition().y, 0.0f);  // from the centre
  EXPECT_TRUE(h.manager().showingList.empty());            // not a screen
  engine::Ref<engine::CanvasGroup> group = first->GetComponent<engine::CanvasGroup>();

  te.Seconds(0.5);
  float y = first->transform()->localPosition().y;
  EXPECT_GT(y, 50.0f);
  EXPECT_LT(y, 100.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  h.manager().Tip("Again");  // a second one starts at the centre while the first still rises
  engine::Ref<engine::GameObject> second = popups().GetChild(1)->gameObject();
  EXPECT_EQ(second->transform()->localPosition().y, 0.0f);

  te.Seconds(0.6);  // 1.1 s: the first is fading
  // The rise ends at 100 and the toast stays there while it fades.
  EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 100.0f);
  EXPECT_GT(group->alpha(), 0.2f);
  EXPECT_LT(group->alpha(), 0.8f);
  // Reaches 1.2 s plus one frame, so the destruction has taken place.
  te.Seconds(0.1 + 1.0 / 60);
  EXPECT_FALSE(first);  // destroyed 1.2 s after it was shown
  EXPECT_TRUE(second);
  // The second toast was shown at 0.5 s and is due at 1.7 s; this step ends just after that.
  te.Seconds(0.5);
  EXPECT_FALSE(second);
}

TEST_F(ToastTest, TheToastNeverCatchesTouches) {
  h.manager().Tip("Hello");
  // The centre of the 1080 x 1920 screen, where a new toast starts.
  EXPECT_FALSE(h.ui().events().Raycast({540, 960}).isValid());
}

TEST_F(ToastTest, NoRowShowsNothingAndAMissingTemplateIsLogged) {
  // An empty table takes away the row that SetUp registered.
  h.manager().Init({});
  h.manager().Tip("x");
  EXPECT_EQ(popups().childCount(), 0);
  EXPECT_TRUE(te.Errors().empty());
  h.manager().AddViewConf("MsgTip", ViewConf(2, "GameRes", "Tip/Nowhere"));  // the package is ignored
  h.manager().Tip("x");
  EXPECT_EQ(popups().childCount(), 0);
  EXPECT_TRUE(te.log().Contains(engine::LogLevel::Error, "Tip/Nowhere"));
}

}  // namespace
}  // namespace framework

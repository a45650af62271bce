/*
 * Checks the panel that sells the next level of the vehicle's depth, by money or by advertisement.
 * Each test writes the depth and the money first, opens the panel on an area number, then clicks
 * or calls the view's handlers. The outcome is read from the labels, the two models and the
 * timeline of messages and analytics lines. Take() comes just before the action, so that the lines
 * compared afterwards belong to it and not to the opening.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/screens/UnlockAreaView.h"

namespace game::test {
namespace {

// The upgrade levels know this attribute as 4, while its analytics event carries attribute_id 6,
// so the two numbers must not be interchanged.
constexpr int32_t kDepth = 4;

class UnlockAreaViewTest : public PanelsTest {
 protected:
  engine::GameObject& Open(int32_t area) {
    return OpenScreen("UnlockAreaView", framework::ViewType::Panel, framework::ViewContextData(area));
  }
  void SetDepth(int32_t level) { g().levels.SetLevel(UpgradeType::Vehicle, kDepth, level); }
  int32_t Depth() { return g().GetVehicleAttrLevel(kDepth); }
  void SetMoney(int64_t money) { Models().Currency().Money = money; }
};

TEST_F(UnlockAreaViewTest, ThePriceIsTheCurrentDepthsRowAndTheGreyButtonShowsWhenMoneyFallsShort) {
  // The first two cases share depth 2 and the price 800 although the areas are 3 and 4. Depth 3 is
  // labelled in short form, "2.5K", and depth 1 costs 0, so no money at all still leaves the
  // button normal.
  struct Case {
    int32_t depth, area;
    int64_t money;
    const char* price;
    bool grey;
  };
  // The area passed in does not choose the price; money equal to the price suffices.
  const Case cases[] = {
      {2, 3, 800, "800", false}, {2, 4, 799, "800", true}, {3, 2, 5000, "2.5K", false}, {1, 2, 0, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " money " + std::to_string(c.money));
    SetDepth(c.depth);
    SetMoney(c.money);
    engine::GameObject& screen = Open(c.area);
    EXPECT_EQ(LabelAt(screen, "Content/Area"), "Unlock mining area " + std::to_string(c.area));
    EXPECT_EQ(LabelAt(screen, "Content/btn_cash/CostText"), c.price);
    EXPECT_EQ(ActiveAt(screen, "Content/btn_gray"), c.grey);
    if (c.grey) {
      EXPECT_EQ(LabelAt(screen, "Content/btn_gray/CostText"), c.price);
    }
    EXPECT_TRUE(ActiveAt(screen, "Content/btn_ad"));
    EXPECT_FALSE(ActiveAt(screen, "Content/Max"));
    // The same view is opened again in the next case, so the closing animation has to run out
    // first.
    h.manager().CloseView("UnlockAreaView");
    te.Seconds(0.4);
  }
  EXPECT_TRUE(Events("game_ad_action").empty()) << "the area unlock logs no advertisement button";
}

TEST_F(UnlockAreaViewTest, PayingSpendsWithReason32BeforeTheDepthRiseAndCloses) {
  SetDepth(2);
  SetMoney(800);
  engine::GameObject& screen = Open(3);
  Take();
  ASSERT_TRUE(ClickAt(screen, "Content/btn_cash"));
  // The lines come back in timeline order, not in the order of these prefixes: the message is
  // expected before the attribute event.
  const auto lines = Lines({"event resource", "event attribute", "msg upgrade_attr"});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("amount":"800","before":"800","after":"0","reason_id":"32")"), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1], "msg upgrade_attr");
  EXPECT_EQ(lines[2].find("event attribute"), 0u);
  EXPECT_NE(lines[2].find(R"("attribute_id":"6","attribute_after_change":"3","upgrade_way":"0","cost":"800")"),
            std::string::npos)
      << lines[2];
  EXPECT_EQ(Depth(), 3);
  EXPECT_EQ(Models().Currency().Money, 0);
  // Nothing here asks the manager to close the view; the purchase itself does.
  te.Seconds(0.4);
  EXPECT_FALSE(h.manager().IsShowing("UnlockAreaView"));
}

TEST_F(UnlockAreaViewTest, TooLittleMoneyBuysNothingAndTheAdvertisementBuysForNothing) {
  SetDepth(2);
  SetMoney(799);
  engine::GameObject& screen = Open(3);
  Take();
  auto& view = View<screens::UnlockAreaView>("UnlockAreaView");
  view.OnClickCashBtn();  // the cash button itself lies under the grey one
  // The handler has to compare money and price itself: 799 against 800 must leave no trace.
  EXPECT_EQ(Lines({"event resource", "event attribute", "msg upgrade_attr"}), std::vector<std::string>{});
  EXPECT_EQ(Depth(), 2);

  // Each entry answers one advertisement and lists the statuses reported for it in order. Close
  // alone grants nothing and leaves the panel open.
  ads->answers.push_back({platform::AdStatus::Close});
  ASSERT_TRUE(ClickAt(screen, "Content/btn_ad"));
  EXPECT_EQ(Depth(), 2);
  EXPECT_TRUE(h.manager().IsShowing("UnlockAreaView"));

  // Reported twice, granted once.
  ads->answers.push_back({platform::AdStatus::RewardUser, platform::AdStatus::RewardUser});
  ASSERT_TRUE(ClickAt(screen, "Content/btn_ad"));
  EXPECT_EQ(ads->ads.back().placement, "Unlock_Area");
  EXPECT_EQ(Depth(), 3);
  EXPECT_EQ(Models().Currency().Money, 799);
  // Counted since the Take() above, so the refused cash click and the closed advertisement logged
  // no attribute event either.
  const auto attributes = Events("attribute");
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_NE(attributes[0].find(R"("upgrade_way":"1","cost":"0")"), std::string::npos) << attributes[0];
  EXPECT_TRUE(Events("resource").empty());
}

TEST_F(UnlockAreaViewTest, AtTheHighestDepthNothingIsOfferedOrPaid) {
  SetDepth(g().GetVehicleAttrMaxLevel(kDepth));
  // Plenty of money, so that only the highest level can explain the missing buttons.
  SetMoney(100000);
  engine::GameObject& screen = Open(5);
  EXPECT_FALSE(ActiveAt(screen, "Content/btn_cash"));
  EXPECT_FALSE(ActiveAt(screen, "Content/btn_gray"));
  EXPECT_FALSE(ActiveAt(screen, "Content/btn_ad"));
  EXPECT_TRUE(ActiveAt(screen, "Content/Max"));
  Take();
  // The hidden buttons cannot be clicked, so the handlers are called directly to show that they
  // refuse by themselves.
  auto& view = View<screens::UnlockAreaView>("UnlockAreaView");
  view.OnClickCashBtn();
  view.OnClickAdBtn();
  EXPECT_EQ(Models().Currency().Money, 100000);
  EXPECT_TRUE(ads->ads.empty());
  EXPECT_EQ(Lines({"event", "msg upgrade_attr"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace game::test

/*
 * Drives the upgrade panel with clicks, messages, advertisement reports and tutorial steps, and
 * checks its rows, the stored levels and money, and the order of the timeline. Rows are filled
 * when the panel opens and again on the "upgrade_attr" message, so tests set levels and money
 * before opening and expect later changes to stay unseen until that message. Take() hands over the
 * timeline so far and starts afresh, which is why it stands right before the action under test.
 * The tutorial tests also set the stored step before opening, then wait with Until for the panel
 * to react.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/ui/UITestUtil.h"
#include "UpgradeScreensFixture.h"
#include "framework/message/MessageManager.h"
#include "game/models/PlayerModel.h"
#include "game/screens/AttrValueText.h"
#include "game/world/BuildingItem.h"
#include "game/world/GuideCtrl.h"

namespace game::test {
namespace {

using screens::UpgradeItem;
using screens::UpgradeView;

/// Index of the first timeline line that starts with the text, or -1.
int IndexOf(const std::vector<std::string>& t, const std::string& start, int from = 0) {
  // With position 0, rfind can match only at the start of a line, so a line that merely contains
  // the text is passed over.
  for (int i = from; i < static_cast<int>(t.size()); ++i)
    if (t[static_cast<size_t>(i)].rfind(start, 0) == 0) return i;
  // -1 is smaller than every index, so a caller comparing two positions must first make sure that
  // the earlier one was found.
  return -1;
}

class UpgradeViewTest : public UpgradeScreensTest {};

TEST(AttrValueTextTest, RowValuesShowTwoDecimalsInTheirShortestText) {
  EXPECT_EQ(screens::AttrValueText(4.0), "4");
  // 0.3f widened to double is slightly more than 0.3, and rounding to two decimals has to remove
  // that tail.
  EXPECT_EQ(screens::AttrValueText(4.0 + static_cast<double>(0.3f)), "4.3");
  EXPECT_EQ(screens::AttrValueText(1.75), "1.75");
  // 0.125 is exact in binary, so this is a true tie: it goes away from zero to 0.13, where
  // rounding to even would give 0.12.
  EXPECT_EQ(screens::AttrValueText(0.125), "0.13");
  // The value rounds to zero and must lose its minus sign as well, not read "-0".
  EXPECT_EQ(screens::AttrValueText(-0.001), "0");
  // One decimal stays one decimal, and thousands are neither grouped nor shortened.
  EXPECT_EQ(screens::AttrValueText(1200.5), "1200.5");
}

TEST_F(UpgradeViewTest, RowsShowByLevelAgainstTheMaximumAndByMoneyAgainstTheCost) {
  // Cases come in pairs around a price: with 80 money against a cost of 80 the cash button shows,
  // with 79 the grey one does. A cost of 0 shows the free button in place of both and of the
  // advertisement button.
  struct Case {
    UpgradeType type;
    int32_t attr, level;
    int64_t money;
    const char* state;
    const char* price;  // the cash buttons' text
  };
  // Vehicle speed: level 1 costs 0, level 2 costs 80, level 10 is the top. Worker speed level 1
  // costs 60. The crystal drill's level 1 costs 150.
  const Case cases[] = {
      {UpgradeType::Vehicle, 1, 1, 0, "des level free", "0"},
      {UpgradeType::Vehicle, 1, 2, 80, "des level ad cash", "80"},
      {UpgradeType::Vehicle, 1, 2, 79, "des level ad grey", "80"},
      {UpgradeType::Vehicle, 1, 10, 1000000, "max", "0"},
      {UpgradeType::Vehicle, 5, 1, 150, "des level ad cash", "150"},
      {UpgradeType::Vehicle, 5, 1, 149, "des level ad grey", "150"},
      {UpgradeType::Player, 1, 1, 0, "des level ad grey", "60"},
      {UpgradeType::Player, 1, 1, 60, "des level ad cash", "60"},
      {UpgradeType::Converter, 2, g().GetConverterAttrMaxLevel(2), 0, "max", "0"},
  };
  // The vehicle's fifth row, the crystal drill, exists only with this flag set.
  Models().Storage().SetIsCrystalUnlock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(ToInt(c.type)) + "/" + std::to_string(c.attr) + " level " + std::to_string(c.level) +
                 " money " + std::to_string(c.money));
    g().levels.SetLevel(c.type, c.attr, c.level);
    SetMoney(c.money);
    UpgradeView* view = OpenUpgrade(c.type);
    ASSERT_NE(view, nullptr);
    // Rows count from 0 and attributes from 1, so attribute 5 is row 4.
    UpgradeItem* row = view->ShownRow(c.attr - 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(State(*row), c.state);
    EXPECT_EQ(row->attrType, c.attr);
    // A row at its maximum shows neither a level nor a button, so those texts are compared only
    // below it.
    if (std::string(c.state) != "max") {
      EXPECT_EQ(row->_levelText->text(), "Lv." + std::to_string(c.level));
      // Both price labels must be filled, whichever of the two buttons shows.
      EXPECT_EQ(TextOf(row->_cashGrayGo->transform()->Find("Text")->gameObject()), c.price);
      EXPECT_EQ(TextOf(row->_cashBtn->transform()->Find("Text")->gameObject()), c.price);
    }
    Close("UpgradeView");
    // Back to level 1, so that the next case does not inherit this one's level.
    g().levels.SetLevel(c.type, c.attr, 1);
  }
}

TEST_F(UpgradeViewTest, TheDescriptionShowsTheValueNowAndNextWithTheAccountBonus) {
  g().SetVehicleAttrLevel(1, 2);
  // The bonus must be added on both sides of the arrow: 4.3 + 0.3 gives 4.6 now, and 4.6 + 0.3
  // gives 4.9 next.
  g().SetAccountAttrLevel(ToInt(AccountAttributeType::VehicleSpeed), 2);  // +0.3 speed
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ShownRow(0)->_desText->text(), "4.6 > 4.9");  // 4.3 and 4.6 in the table
  EXPECT_EQ(view->ShownRow(0)->_nameText->text(), "Tractor Speed");
  EXPECT_EQ(view->ShownRow(3)->_desText->text(), "1 > 2");  // dig depth takes no bonus
}

TEST_F(UpgradeViewTest, FourVehicleRowsBeforeTheCrystalDrillAndFiveAfterAllOnScreen) {
  struct Case {
    UpgradeType type;
    bool crystal;
    int rows;
    const char* title;
  };
  // The flag is set for the worker and the converter too, to show that it adds a row to the
  // vehicle's screen alone.
  const Case cases[] = {{UpgradeType::Vehicle, false, 4, "Upgrade Tractor"},
                        {UpgradeType::Vehicle, true, 5, "Upgrade Tractor"},
                        {UpgradeType::Player, true, 2, "Upgrade Worker"},
                        {UpgradeType::Converter, true, 2, "Upgrade Converter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(ToInt(c.type)) + (c.crystal ? " crystal" : ""));
    Models().Storage().SetIsCrystalUnlock(c.crystal);
    UpgradeView* view = OpenUpgrade(c.type);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->maxCount, c.rows);
    // Every row is on screen at once, without scrolling.
    EXPECT_EQ(view->_loopListView->ShownItemCount(), c.rows);
    EXPECT_EQ(view->items.size(), static_cast<size_t>(c.rows));
    EXPECT_EQ(view->_title->text(), c.title);
    // Rows stand in attribute order without gaps; looking up a row by attribute number minus one
    // relies on this.
    for (int k = 0; k < c.rows; ++k) EXPECT_EQ(view->ShownRow(k)->attrType, k + 1);
    Close("UpgradeView");
  }
}

TEST_F(UpgradeViewTest, EachFillOfARowBelowItsMaximumLogsOneAdButtonShow) {
  // With depth at its top level the fourth row has nothing to sell, so three placements are
  // expected from four rows.
  g().SetVehicleAttrLevel(ToInt(VehicleAttributeType::Depth), g().GetVehicleAttrMaxLevel(4));
  Take();
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_NE(view, nullptr);
  // The speed and drill rows are still at level 1, where the free button replaces the
  // advertisement button, yet they log the show as well: it follows the fill, not the visible
  // button.
  const std::vector<std::string> rows = {"upgrade_vehiclespeed", "upgrade_drill", "upgrade_vacuum"};
  EXPECT_EQ(AdShows(Take()), rows);
  // The message alone refills every row, so the same three lines appear once more. The Take()
  // above removed the first three.
  framework::MessageManager::Instance().SendMessage("upgrade_attr");
  EXPECT_EQ(AdShows(Take()), rows);
}

TEST_F(UpgradeViewTest, ACashUpgradePaysThenRaisesThenAnnouncesThenRefillsInEachGroup) {
  struct Case {
    UpgradeType type;
    int32_t attr, level, cost, reason;
  };
  // Each group pays with a reason of its own: 32 for the vehicle, 35 for the worker, 37 for the
  // converter.
  const Case cases[] = {{UpgradeType::Vehicle, 1, 2, 80, 32},
                        {UpgradeType::Player, 1, 1, 60, 35},
                        {UpgradeType::Converter, 1, 1, 100, 37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.type));
    g().levels.SetLevel(c.type, c.attr, c.level);
    SetMoney(1000);
    UpgradeView* view = OpenUpgrade(c.type);
    ASSERT_NE(view, nullptr);
    UpgradeItem* row = view->ShownRow(c.attr - 1);
    ASSERT_EQ(State(*row), "des level ad cash");
    // Opening has logged advertisement shows already; they must not be mistaken for the refill
    // below.
    Take();
    ASSERT_TRUE(h.ui().Click(*row->_cashBtn->gameObject()));
    const std::vector<std::string> t = Take();
    const int paid = IndexOf(t, "event resource");
    const int announced = IndexOf(t, "msg upgrade_attr");
    const int logged = IndexOf(t, "event attribute");
    // The refill is searched for from the announcement onwards, so an earlier advertisement line
    // cannot pass for it. A missing announcement, -1, is replaced by 0 to keep the start index
    // valid.
    const int refilled = IndexOf(t, "event game_ad_action", announced < 0 ? 0 : announced);
    // This one guard is enough: announced must exceed paid, and both logged and refilled must
    // exceed announced, so none of them can be -1 unnoticed.
    ASSERT_GE(paid, 0);
    EXPECT_LT(paid, announced);
    EXPECT_LT(announced, logged);
    EXPECT_GT(refilled, announced);
    // What follows the category prefix is a JSON object whose values are strings, hence the
    // numbers are compared as text.
    const auto resource =
        nlohmann::json::parse(t[static_cast<size_t>(paid)].substr(std::string("event resource ").size()));
    EXPECT_EQ(resource.value("reason_id", ""), std::to_string(c.reason));
    EXPECT_EQ(resource.value("amount", ""), std::to_string(c.cost));
    EXPECT_EQ(Models().Currency().Money, 1000 - c.cost);
    EXPECT_EQ(g().GetAttrLevel(ToInt(c.type), c.attr, 0), c.level + 1);
    EXPECT_EQ(view->ShownRow(c.attr - 1)->_levelText->text(), "Lv." + std::to_string(c.level + 1));
    Close("UpgradeView");
  }
}

TEST_F(UpgradeViewTest, MoneyGainedWhileOpenLeavesAGreyButtonGreyUntilTheNextUpgradeAttr) {
  g().SetVehicleAttrLevel(1, 2);
  SetMoney(0);
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(State(*view->ShownRow(0)), "des level ad grey");
  // 500 covers the cost of 80, but gaining money does not refill the rows, so the grey button
  // stays.
  Models().Currency().AddMoney(500, 0);
  te.Frames(2);
  EXPECT_EQ(State(*view->ShownRow(0)), "des level ad grey");
  // A click on the grey button buys nothing.
  EXPECT_TRUE(h.ui().Click(*view->ShownRow(0)->_cashGrayGo));
  EXPECT_EQ(g().GetVehicleAttrLevel(1), 2);
  // No level has changed here; the message by itself makes the row compare 500 with 80 again.
  framework::MessageManager::Instance().SendMessage("upgrade_attr");
  EXPECT_EQ(State(*view->ShownRow(0)), "des level ad cash");
}

TEST_F(UpgradeViewTest, ACashClickWithMoneySpentElsewhereDoesNothing) {
  g().SetVehicleAttrLevel(1, 2);
  SetMoney(80);
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_EQ(State(*view->ShownRow(0)), "des level ad cash");
  // The money drops without a refill, so the cash button still shows while 79 no longer covers 80.
  // The click handler has to check again.
  SetMoney(79);
  Take();
  view->ShownRow(0)->OnClickCashBtn();
  EXPECT_EQ(g().GetVehicleAttrLevel(1), 2);
  EXPECT_TRUE(Events("resource").empty());
}

TEST_F(UpgradeViewTest, TheFreeButtonRaisesTheFirstLevelForNothing) {
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_EQ(State(*view->ShownRow(1)), "des level free");
  Take();
  ASSERT_TRUE(h.ui().Click(*view->ShownRow(1)->_freeBtn->gameObject()));
  EXPECT_EQ(g().GetVehicleAttrLevel(2), 2);
  // A price of 0 must leave no payment line at all, not one with the amount 0.
  EXPECT_TRUE(Events("resource").empty());
  EXPECT_EQ(State(*view->ShownRow(1)), "des level ad grey");  // level 2 costs 100
}

/// Reports every advertisement's reward twice, or with a status of the test's choice.
class RepeatingAdPlatform : public TimelinePlatform {
 public:
  // Read at the moment of the report, so a test sets it before the click.
  platform::AdStatus status = platform::AdStatus::RewardUser;
  int reports = 2;
  // The request is recorded first, then the callback runs repeatedly before this returns. A test
  // can therefore check the outcome right after the click, without letting time pass.
  void PlayAd(std::string_view format, std::string_view placement, std::string_view ext,
              platform::AdCallback act) override {
    ads.push_back({std::string(format), std::string(placement), std::string(ext)});
    for (int i = 0; i < reports; ++i)
      if (act) act(platform::AdInfo{std::string(format), std::string(placement), status});
  }
};

TEST_F(UpgradeViewTest, AnAdvertisementRewardReportedTwiceRaisesOneLevelAndOtherReportsNothing) {
  auto p = std::make_unique<RepeatingAdPlatform>();
  // Ownership moves to the platform helper below; this plain pointer is kept to read the requests
  // and change the status, and holds only while that platform stays installed.
  RepeatingAdPlatform* ads = p.get();
  platform::PlatformHelper::SetPlatform(std::move(p));
  g().SetVehicleAttrLevel(1, 2);
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_NE(view, nullptr);
  Take();
  ASSERT_TRUE(h.ui().Click(*view->ShownRow(0)->_adBtn->gameObject()));
  ASSERT_EQ(ads->ads.size(), 1u);
  EXPECT_EQ(ads->ads[0].placement, "upgrade_vehiclespeed");
  // From 2 to 3: if the second report counted as well, the level would be 4.
  EXPECT_EQ(g().GetVehicleAttrLevel(1), 3);
  const std::vector<std::string> t = Take();
  EXPECT_EQ(std::count(t.begin(), t.end(), "msg upgrade_attr"), 1);
  EXPECT_EQ(IndexOf(t, "event resource"), -1);  // an advertisement costs no money

  // Both statuses are reported twice too, and the level must stay at 3 each time.
  for (const platform::AdStatus status : {platform::AdStatus::ShowFailed, platform::AdStatus::Close}) {
    ads->status = status;
    ASSERT_TRUE(h.ui().Click(*view->ShownRow(0)->_adBtn->gameObject()));
    EXPECT_EQ(g().GetVehicleAttrLevel(1), 3);
  }
}

// ---- Tutorial ------------------------------------------------------------------------------------

/// Records the world guide's hide calls.
class RecordingGuideCtrl : public GuideCtrl {
 public:
  // The overrides only note the call, in order, and hide nothing, so a test can compare the exact
  // sequence.
  std::vector<std::string> calls;
  void HideGuideLine() override { calls.push_back("line"); }
  void HideArrow(engine::Ref<engine::Transform> target) override {
    calls.push_back("arrow " + (target ? target->name() : "none"));
  }
  void HideAllArrows() override { calls.push_back("all arrows"); }
};

TEST_F(UpgradeViewTest, TheFreeHandsWalkTheFirstFourVehicleRowsAndTheLastClosesThePanel) {
  // A blocking mask on the screen guide, which strong hands raise round their button.
  engine::RectTransform* maskRect =
      engine::uitest::MakeRect(te.scene(), guide().transform(), "mask", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* mask = maskRect->gameObject()->AddComponent<StrongGuideMask>();
  // It starts hidden, so finding it active later shows that the guide raised it.
  maskRect->gameObject()->SetActive(false);
  guide().strongMask = mask;
  SetStep(10009);
  SetMoney(0);
  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Until([&] { return HandOn(view->ShownRow(0)->_freeBtn->gameObject()); }));
  // While the tutorial's hand is out, the panel offers no way to leave it.
  EXPECT_FALSE(Shown(view->_closeBtn));
  std::vector<std::string> guides = GuideLine(Take());
  EXPECT_TRUE(guides.empty());  // 10009 began before the panel opened
  // Row k belongs to step 10009 + k. Clicking row 0 ends 10009 and starts 10010, and so on until
  // row 3 ends 10012.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    UpgradeItem* row = view->ShownRow(k);
    // No time passes between the last click and this check, so the hand must move to the next row
    // within the click itself.
    ASSERT_TRUE(HandOn(row->_freeBtn->gameObject()));
    EXPECT_TRUE(mask->gameObject()->activeSelf());
    EXPECT_EQ(mask->target.Get(), row->_freeBtn->GetComponent<engine::RectTransform>());
    // The grey covers lie on every other free button.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(Shown(view->ShownRow(j)->FreeGray()), j != k) << j;
    ASSERT_TRUE(h.ui().Click(*row->_freeBtn->gameObject()));
    EXPECT_EQ(g().GetVehicleAttrLevel(k + 1), 2);  // the button's own action ran too
    EXPECT_FALSE(HandOn(row->_freeBtn->gameObject()));
    const std::vector<std::string> t = Take();
    guides = GuideLine(t);
    const std::string end = "end " + std::to_string(10009 + k);
    if (k < 3) {
      EXPECT_EQ(guides, (std::vector<std::string>{end, "start " + std::to_string(10010 + k)}));
      EXPECT_EQ(Models().Storage().guideSubStep(), 10010 + k);
    } else {
      // Only the first guide line is fixed here, because the end of the last step may be followed
      // by others.
      ASSERT_FALSE(guides.empty());
      EXPECT_EQ(guides.front(), end);
      EXPECT_GE(IndexOf(t, "msg player_exp_change"), 0);  // the step's experience
      EXPECT_EQ(Models().Storage().guideSubStep(), 10013);
    }
  }
  // The panel closes by itself after the fourth row; the wait covers the closing animation.
  te.Seconds(0.4);
  EXPECT_FALSE(h.manager().IsShowing("UpgradeView"));
}

TEST_F(UpgradeViewTest, AtTheDepthStepWithTooLittleMoneyThePanelGrantsTheExperienceAndClosesWithoutAHand) {
  // At level 2 these rows no longer have a free button that the tutorial could point at.
  for (int attr = 1; attr <= 3; ++attr) g().SetVehicleAttrLevel(attr, 2);
  g().SetVehicleAttrLevel(4, 2);  // the next depth costs 800
  SetMoney(100);
  SetStep(10012);
  PlayerModel& player = Models().Player();
  const int32_t level = player.Level, exp = player.Exp;
  OpenUpgrade(UpgradeType::Vehicle);
  // Nothing is clicked: the panel has to move the stored step on by itself, as 100 money cannot
  // pay 800.
  ASSERT_TRUE(Until([&] { return Models().Storage().guideSubStep() == 10013; }));
  const std::vector<std::string> t = Take();
  EXPECT_EQ(GuideLine(t).front(), "start 10012");
  EXPECT_TRUE(guide().activeGuides.empty());
  // The experience comes before the step's end.
  const int gained = IndexOf(t, "msg player_exp_change");
  // The event type stands inside the JSON, out of reach of a search by line start. The loop does
  // not stop at a match, so it keeps the last ended step; if there is none, -1 fails the
  // comparison with gained.
  int ended = -1;
  for (int i = 0; i < static_cast<int>(t.size()); ++i)
    if (t[static_cast<size_t>(i)].find("\"guide_end\"") != std::string::npos) ended = i;
  ASSERT_GE(gained, 0);
  EXPECT_LT(gained, ended);
  // The grant is 50 experience. If it lifts the player a level, Exp need not be the old value plus
  // 50, so a higher level is accepted instead.
  EXPECT_TRUE(player.Level > level || player.Exp == exp + 50);
  te.Seconds(0.4);
  EXPECT_FALSE(h.manager().IsShowing("UpgradeView"));
}

TEST_F(UpgradeViewTest, SpecialStepsHideTheWorldGuideAndPointAtTheDrillCashButtonOnTheVehicleScreenOnly) {
  // The recorder replaces the board's world guide before any panel opens, so the calls made on
  // opening reach it.
  auto* world = te.scene().CreateGameObject("WorldGuide", board().transform())->AddComponent<RecordingGuideCtrl>();
  board().GuideCtrl = world;
  board().BuildCarUpgrade = AddBuilding("BuildCarUpgrade", BuildType::CarUpgrade);
  // A finished 18001 is what makes 18002 due on the next suitable opening.
  Models().Storage().addGuideSpecialStep(18001);
  // Level 2 costs 100, so the drill row shows its cash button, not the free one, and 1000 money
  // keeps it from being grey.
  g().SetVehicleAttrLevel(2, 2);
  SetMoney(1000);

  // The worker's screen leaves them pending.
  OpenUpgrade(UpgradeType::Player);
  te.Seconds(0.3);
  EXPECT_TRUE(GuideLine(Take()).empty());
  Close("UpgradeView");

  UpgradeView* view = OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_TRUE(Until([&] { return HandOn(view->ShownRow(1)->_cashBtn->gameObject()); }));
  // 18002 ends as soon as the world guide is hidden, while 18003 stays open until the cash button
  // is clicked. A step is stored when it ends, so only 18002 is stored at this point.
  EXPECT_EQ(GuideLine(Take()), (std::vector<std::string>{"start 18002", "end 18002", "start 18003"}));
  EXPECT_EQ(world->calls, (std::vector<std::string>{"line", "arrow finish"}));
  EXPECT_TRUE(Models().Storage().hasGuideSpecialStep(18002));
  EXPECT_FALSE(Models().Storage().hasGuideSpecialStep(18003));
  ASSERT_TRUE(h.ui().Click(*view->ShownRow(1)->_cashBtn->gameObject()));
  EXPECT_EQ(g().GetVehicleAttrLevel(2), 3);
  EXPECT_EQ(GuideLine(Take()), (std::vector<std::string>{"end 18003"}));
  EXPECT_TRUE(Models().Storage().hasGuideSpecialStep(18003));
  Close("UpgradeView");

  // The crystal pair: 19004 ends at once, 19005 without a shown cash button ends at once too.
  Models().Storage().SetIsCrystalUnlock(true);
  Models().Storage().addGuideSpecialStep(19003);
  // Without money the drill row turns grey, leaving the hand no cash button. 19005 must then end
  // by itself, or it would wait for a click that cannot come.
  SetMoney(0);
  // The recorder still holds the calls of the first opening; without this the comparison below
  // would see both.
  world->calls.clear();
  OpenUpgrade(UpgradeType::Vehicle);
  ASSERT_TRUE(Until([&] { return Models().Storage().hasGuideSpecialStep(19005); }));
  EXPECT_EQ(GuideLine(Take()), (std::vector<std::string>{"start 19004", "end 19004", "start 19005", "end 19005"}));
  EXPECT_EQ(world->calls, (std::vector<std::string>{"line", "arrow finish"}));
  EXPECT_TRUE(guide().activeGuides.empty());
}

TEST_F(UpgradeViewTest, TheCloseOnlyScreenClosesWithItsButton) {
  // A minimal template is enough: the view's btn_close field refers to the child "btn", which is
  // given a size so that there is an area to click.
  h.AddResource("Probe_CarUpgrade", R"({"name": "CarUpgrade", "components": [{"type": "RectTransform"},
      {"type": "CarUpgradeView", "fields": {"btn_close": {"ref": "btn"}}}],
      "children": [{"name": "btn", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
        {"type": "Image"}, {"type": "Button"}]}]})");
  h.manager().AddViewConf("CarUpgradeView", framework::ViewConf(99, "Resources", "Probe_CarUpgrade"));
  ASSERT_TRUE(h.Open("CarUpgradeView", framework::ViewType::Panel));
  // The path uses the template's root name, "CarUpgrade", and not the key under which the view was
  // opened, "CarUpgradeView".
  ASSERT_TRUE(h.ui().Click("UI/Panel/CarUpgrade/btn"));
  te.Seconds(0.4);
  EXPECT_FALSE(h.manager().IsShowing("CarUpgradeView"));
}

}  // namespace
}  // namespace game::test

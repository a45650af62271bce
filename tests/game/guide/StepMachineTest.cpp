/*
 * Stores a tutorial step, lets the board run its step switch, and compares what the world, the
 * screen and the event log recorded with expected lines. InitCheckGuide first applies the resume
 * rule to the stored step, while CheckGuide runs the switch for the step as it stands, and its
 * argument decides whether the main step's start is logged. Adding money can also rerun the
 * switch. Reading the recorded lines consumes them, so a Take before an action discards older
 * lines and the order of reads matters. Side steps are driven by marking their predecessors as
 * done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuideFixture.h"
#include "game/guide/GuideSteps.h"
#include "game/models/CurrencyModel.h"
#include "persistence/CustomPrefesUtil.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

class StepMachineTest : public GuideTest {
 protected:
  // Spends the whole balance through the currency model. A zero balance is skipped, and the cast
  // means that the balance has to fit in int32_t.
  void ZeroMoney() {
    auto& currency = Models().Currency();
    if (currency.Money > 0) currency.MinusMoney(static_cast<int32_t>(currency.Money), 0, false);
  }
};

// Steps inside a group fall back to the group's first step, because their progress is not resumed
// midway: 10007 and 10008 go to 10006, and 10024 to 10026 go to 10023. First steps and steps
// outside a group stay as they are.
TEST_F(StepMachineTest, TheResumeRuleMapsEachGroupToItsFirstStepAndWritesOnlyWhatItMoves) {
  struct Case {
    int32_t stored;
    int32_t resumed;
    bool written;
  };
  const Case cases[] = {
      {0, 10001, true},      {10001, 10001, false}, {10002, 10001, true},  {10003, 10001, true},  {10004, 10001, true},
      {10005, 10001, true},  {10006, 10006, false}, {10007, 10006, true},  {10008, 10006, true},  {10009, 10009, false},
      {10010, 10010, false}, {10011, 10011, false}, {10012, 10012, false}, {10013, 10013, false}, {10014, 10013, true},
      {10015, 10013, true},  {10016, 10016, false}, {10017, 10016, true},  {10018, 10018, false}, {10021, 10021, false},
      {10022, 10022, false}, {10023, 10023, false}, {10024, 10023, true},  {10025, 10023, true},  {10026, 10023, true},
      {10031, 10031, false}, {99999, 99999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetStep(c.stored);
    // A marker planted behind the model's cache survives unless the rule writes the step.
    persistence::CustomPrefesUtil::SaveCommonData("guideSubStep", int32_t{-7});
    // The getter still sees the step set above, while the saved key holds -7. For 10002 the rule
    // stores 10001 and overwrites the marker; for 10001 nothing is written and -7 remains.
    board->InitCheckGuide();
    EXPECT_EQ(storage().guideSubStep(), c.resumed);
    const int32_t saved = persistence::CustomPrefesUtil::GetCommonData("guideSubStep", int32_t{0});
    EXPECT_EQ(saved, c.written ? c.resumed : -7);
    // The resumed step may have put up hands, and its lines are still recorded, so both are
    // cleared before the next row.
    screen->StopAllGuides();
    Take();
  }
}

TEST_F(StepMachineTest, EachStepOfTheSwitchShowsItsTargetsAndLogsItsStart) {
  // The expected lines below use the same text lookup as the board, so a lookup that failed on
  // both sides would go unnoticed without one literal text.
  ASSERT_EQ(Text(10001), "Get in the tractor");
  const auto site = [](const char* name) { return std::string(name) + "Site"; };
  struct Case {
    int32_t step;
    Lines lines;
  };
  const Case cases[] = {
      {10001, {"world line CarIn", "world single CarIn '" + Text(10001) + "'", Start(10001)}},
      {10002, {Start(10002)}},
      {10003, {}},
      {10004, {}},
      {10005, {}},
      {10006, {"world line CollectArea", "world single CollectArea '" + Text(10006) + "'", Start(10006)}},
      {10007, {"world line SaleTrigger", "world single SaleTrigger '" + Text(10007) + "'", Start(10007)}},
      {10008,
       {"world line " + site("CarUpgrade"), "world single " + site("CarUpgrade") + " '" + Text(10008) + "'",
        Start(10008)}},
      {10013, {"world line CarIn", "world single CarIn '" + Text(10013) + "'", Start(10013)}},
      {10014, {Start(10014)}},
      {10015, {}},
      {10016,
       {"world line " + site("Assistant"), "world single " + site("Assistant") + " '" + Text(10016) + "'",
        Start(10016)}},
      {10023, {"world line CollectArea", "world single CollectArea '" + Text(10023) + "'", Start(10023)}},
      {10024, {"world line ProcessIn", "world single ProcessIn '" + Text(10024) + "'", Start(10024)}},
      {10025, {"world line ProcessOut", "world single ProcessOut '" + Text(10025) + "'", Start(10025)}},
      {10026, {"world line ProcessSaleTrigger", "world single ProcessSaleTrigger '" + Text(10026) + "'", Start(10026)}},
      {99999, {}},
      {12345, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    // A known value before the run keeps a count set by an earlier row from carrying over.
    game().guideDestoryOreNum = -1;
    board->CheckGuide(true);
    EXPECT_EQ(GuideLines(), c.lines);
    board->CheckGuide(false);  // without logging: the same calls, no start
    Lines quiet = c.lines;
    // The start is the last line of each non-empty row, so dropping it gives the run without
    // logging. Step 10002 is left with no lines. The check is needed because pop_back on an empty
    // vector is undefined.
    if (!quiet.empty()) quiet.pop_back();
    EXPECT_EQ(GuideLines(), quiet);
  }
  // The rock steps set their counters from the guide rows.
  SetStep(10002);
  board->CheckGuide(false);
  EXPECT_EQ(game().guideDestoryOreNum, guide::Count(10002));
  // A count of zero would make the equality above pass without showing that the rock step has work
  // to do.
  EXPECT_GT(game().guideDestoryOreNum, 0);
  SetStep(10014);
  board->CheckGuide(false);
  EXPECT_EQ(game().guideDestoryOreNum, guide::Count(10014));
  // Step 10013 locks the assistant building before it points at the vehicle.
  SetStep(10013);
  board->CheckGuide(false);
  EXPECT_EQ(game().GetBuildingState(8004), ToInt(BuildState::Lock));
}

// Each row is run first with no money, then with one unit less than the price, then with exactly
// the price, to find the point where the line appears.
TEST_F(StepMachineTest, PurchaseStepsPointAtTheBuildSiteAndDrawTheLineWhileMoneyCoversTheRest) {
  struct Case {
    int32_t step;
    int32_t building;
    const char* look;
  };
  const Case cases[] = {{10018, 8005, "PlayerUpSite"},
                        {10021, 8006, "ProcessSite"},
                        {10022, 8007, "ProcessSaleSite"},
                        {10031, 8009, "NewLevelSite"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    // The balance left by the previous row could already cover this price, and then the first run
    // would draw the line.
    ZeroMoney();
    Take();
    board->CheckGuide(true);
    EXPECT_EQ(game().GetBuildingState(c.building), ToInt(BuildState::CanBuild));
    const int32_t price = storage().GetBuildingState(c.building)->BuildMoney;
    // With a price of zero an empty purse would already cover it, and the amount added below would
    // be negative.
    ASSERT_GT(price, 0);
    const std::string single = "world single " + std::string(c.look) + " '" + Text(c.step) + "'";
    Lines poor = {single, "world hideLine"};
    Lines rich = {single, std::string("world line ") + c.look};
    Lines lines = GuideLines();
    // Step 10031 records five lines: the pointer, the hidden line, the start of 10019, its hand,
    // and the start of 10031. Removing indexes 2 and 3 leaves the same three lines as the other
    // steps give.
    if (c.step == 10031) {
      // The HUD check follows: the profile hand while side step 10019 waits.
      ASSERT_GE(lines.size(), 4u);
      EXPECT_EQ(lines[2], Start(10019));
      EXPECT_EQ(lines[3], "screen show btn_1 1 weak");
      lines.erase(lines.begin() + 2, lines.begin() + 4);
      screen->StopAllGuides();
      Take();
    }
    poor.push_back(Start(c.step));
    EXPECT_EQ(lines, poor);

    // The money re-check: the line follows the money at 10018, 10021 and 10022, not at 10031.
    Models().Currency().AddMoney(price - 1, 0);
    // For a price of 100 the balance is 99 here and the line stays hidden; one more unit makes 100
    // and the line is drawn. Neither re-check records a start.
    Lines below = GuideLines();
    Models().Currency().AddMoney(1, 0);
    Lines covered = GuideLines();
    if (c.step == 10031) {
      EXPECT_EQ(below, Lines{});
      EXPECT_EQ(covered, Lines{});
    } else {
      EXPECT_EQ(below, (Lines{single, "world hideLine"}));
      EXPECT_EQ(covered, rich);
    }
  }
}

TEST_F(StepMachineTest, AfterARestartInTheConverterChainTheProfileHandReturnsOnlyFrom10031) {
  // 10021 and 10022 resume as they are, and 10024 and 10026 go back to 10023. No screen hand
  // appears in either case.
  for (int32_t stored : {10021, 10022, 10024, 10026}) {
    SCOPED_TRACE(stored);
    SetStep(stored);
    board->InitCheckGuide();
    EXPECT_EQ(Only(Take(), "screen show"), Lines{});
  }
  SetStep(10031);
  board->InitCheckGuide();
  Lines t = Take();
  EXPECT_EQ(Only(t, "screen show"), Lines{"screen show btn_1 1 weak"});
  // The side step logs its start before the main step does.
  EXPECT_EQ(Only(t, "event guide"), (Lines{Start(10019), Start(10031)}));
  screen->StopAllGuides();
  // Marking 10019 as done makes 10027 the next side step. The earlier hand was stopped first, so
  // the hand found below comes from the new run.
  storage().addGuideSpecialStep(10019);
  Take();
  board->CheckGuide(true);  // 10019 done: the map hand of side step 10027
  t = Take();
  EXPECT_EQ(Only(t, "screen show"), Lines{"screen show btn_3 1 weak"});
  EXPECT_EQ(Only(t, "event guide"), (Lines{Start(10027), Start(10031)}));
  screen->StopAllGuides();
}

TEST_F(StepMachineTest, TheMoneyReCheckRunsTheSwitchOnlyAtThePurchaseSteps) {
  // 10031 belongs here although it points at a build site: its line is decided when the switch
  // runs, not when money arrives.
  for (int32_t step : {10001, 10008, 10016, 10017, 10023, 10031, 99999}) {
    SCOPED_TRACE(step);
    SetStep(step);
    Take();
    Models().Currency().AddMoney(10, 0);
    EXPECT_EQ(Only(Take(), "board CheckGuide"), Lines{});
  }
  for (int32_t step : {10018, 10021, 10022}) {
    SCOPED_TRACE(step);
    SetStep(step);
    Take();
    Models().Currency().AddMoney(10, 0);
    // The trailing 0 is the logging argument, so earning money does not log the step's start
    // again.
    EXPECT_EQ(Only(Take(), "board CheckGuide"), Lines{"board CheckGuide 0"});
  }
}

TEST_F(StepMachineTest, APendingUpgradeSideStepPointsAtTheCarUpgradeBuildingAndLogsOnEveryRun) {
  auto& config = config::ConfigManager::Instance();
  // Level 1 upgrades are free: the pointer is tested against a priced level.
  storage().Setdrill_attack_level(2);
  storage().Setcrystal_attack_level(2);
  const int32_t drillPrice =
      config.GetCarConfig(storage().drill_attack_level(), ToInt(VehicleAttributeType::DrillDamage))->UpgradeCosts;
  const int32_t crystalPrice =
      config.GetCarConfig(storage().crystal_attack_level(), ToInt(VehicleAttributeType::CrystalDamage))->UpgradeCosts;
  ASSERT_GT(drillPrice, 0);
  ASSERT_GT(crystalPrice, 0);
  SetStep(99999);
  // With 18001 done and the main tutorial at 99999, side step 18002 is the one pending.
  storage().addGuideSpecialStep(18001);
  ZeroMoney();
  Take();
  board->CheckGuide(false);
  EXPECT_EQ(GuideLines(), (Lines{"world hideLine", "world hideArrow CarUpgradeDone", Start(18002)}));
  // The balance was zero, so it now equals the drill price exactly, which is enough for the line
  // and the arrow.
  Models().Currency().AddMoney(drillPrice, 0);
  Take();
  board->CheckGuide(false);
  EXPECT_EQ(GuideLines(), (Lines{"world line CarUpgradeDone", "world arrow CarUpgradeDone ''", Start(18002)}));

  // 19004 takes precedence: its start is logged each run and 18002 shows nothing.
  storage().addGuideSpecialStep(19001);
  storage().addGuideSpecialStep(19002);
  storage().addGuideSpecialStep(19003);
  ZeroMoney();
  // One unit short of the crystal price, so 19004 hides the line and the arrow.
  Models().Currency().AddMoney(crystalPrice - 1, 0);
  Take();
  for (int run = 0; run < 2; ++run) {
    board->CheckGuide(run == 0);
    EXPECT_EQ(GuideLines(), (Lines{"world hideLine", "world hideArrow CarUpgradeDone", Start(19004)}));
  }
  // With 19004 done, 18002 shows again. The balance is still the crystal price minus one, so the
  // expected line relies on that amount covering the drill upgrade.
  storage().addGuideSpecialStep(19004);
  board->CheckGuide(true);
  EXPECT_EQ(GuideLines(), (Lines{"world line CarUpgradeDone", "world arrow CarUpgradeDone ''", Start(18002)}));
  storage().addGuideSpecialStep(18002);
  board->CheckGuide(true);
  EXPECT_EQ(GuideLines(), Lines{});
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(GuideTest, TheUpgradeStepsOpenTheVehicleUpgradePanelAndStep10017TheAssistantOffice) {
  // The view configuration and the resource have to share the name "UI_" plus the view name, so
  // that opening the view finds its screen.
  for (const char* view : {"UpgradeView", "AssistantView"}) {
    h.manager().AddViewConf(view, framework::ViewConf(30, "Resources", std::string("UI_") + view));
    h.AddResource(std::string("UI_") + view, framework::uitest::ScreenJson(view));
  }
  auto& ui = framework::UIManager::Instance();
  for (int32_t step : {10009, 10010, 10011, 10012, 10017}) {
    SCOPED_TRACE(step);
    const char* view = step == 10017 ? "AssistantView" : "UpgradeView";
    SetStep(step);
    board->CheckGuide(true);
    EXPECT_EQ(Only(Take(), "event guide"), std::vector<std::string>{Start(step)});
    // The panel is not expected to be up when CheckGuide returns, so the test pumps until it
    // shows.
    ASSERT_TRUE(PumpUntil([&] { return ui.IsShowing(view); }));
    auto* probe = dynamic_cast<framework::uitest::ProbeView*>(ui.GetViewComp(view));
    ASSERT_NE(probe, nullptr);
    if (step == 10017) {
      EXPECT_FALSE(probe->firstParameter.has_value());
    } else {
      // The type is checked first because any_cast throws on a mismatch; an empty parameter
      // reports void here and stops the test cleanly.
      ASSERT_EQ(probe->firstParameter.type(), typeid(UpgradeType));
      EXPECT_EQ(std::any_cast<UpgradeType>(probe->firstParameter), UpgradeType::Vehicle);
    }
    // Four of the steps open the same view. If it stayed open, the next row's wait would succeed
    // at once without a new opening.
    ui.CloseView(view);
    ASSERT_TRUE(PumpUntil([&] { return !ui.IsShowing(view); }));
  }
}

}  // namespace
}  // namespace game::test

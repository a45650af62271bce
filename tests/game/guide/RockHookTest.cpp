/*
 * Checks the two tutorial hooks of a rock. CheckGuide1 counts down guideDestoryOreNum and
 * completes break steps; CheckGuide2 handles contact with a crystal. The tests store a step, call
 * the hook directly instead of breaking a rock, and compare the resulting lines and the saved
 * progress. Side steps are kept in storage apart from the main step number, so a test may set
 * both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuideFixture.h"
#include "game/guide/GuideSteps.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

class RockHookTest : public GuideTest {
 protected:
  void SetUp() override {
    GuideTest::SetUp();
    // One rock serves for many calls, because the hooks are called directly and do not use it up.
    rock = Make("Rock", board->oresParent.Get())->AddComponent<Ore>();
  }
  /// The guide lines, the crystal message and the switch runs of one call.
  Lines Trace() {
    // Unlike GuideLines, this keeps the crystal message and the CheckGuide runs and drops camera
    // lines. It empties the timeline, so a second call right after it returns nothing.
    Lines out;
    for (const auto& l : Take())
      if (l.rfind("world ", 0) == 0 || l.rfind("screen ", 0) == 0 || l.rfind("event guide", 0) == 0 ||
          l == "msg Crystal_Unlock" || l.rfind("board CheckGuide", 0) == 0)
        out.push_back(l);
    return out;
  }
  Ore* rock = nullptr;
};

TEST_F(RockHookTest, TheBreakCountersCompleteTheirStepsWhenTheyReachZero) {
  struct Case {
    int32_t step;
    int32_t next;
    Lines done;
  };
  const Case cases[] = {
      {10002, 10003, {End(10002), "world hideAll", "world hideLine", Start(10003), "screen show btn_collect 3 weak"}},
      {10014, 10015, {End(10014), "world hideAll", "world hideLine", Start(10015), "screen show btn_home 3 weak"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    // Starting the step is what loads the break counter that is read next.
    board->CheckGuide(false);
    const int32_t count = game().guideDestoryOreNum;
    ASSERT_EQ(count, guide::Count(c.step));
    // With a count of 1 the loop of silent breaks would not run and would prove nothing.
    ASSERT_GE(count, 2);
    Take();
    // Makes count - 1 breaks. With a count of 3 that would be two calls, leaving 2 and then 1, and
    // the call after the loop would bring 0 and finish the step.
    for (int i = 1; i < count; ++i) {
      rock->CheckGuide1();
      EXPECT_EQ(Trace(), Lines{});
      EXPECT_EQ(game().guideDestoryOreNum, count - i);
    }
    EXPECT_EQ(storage().guideSubStep(), c.step);
    rock->CheckGuide1();
    EXPECT_EQ(Trace(), c.done);
    EXPECT_EQ(storage().guideSubStep(), c.next);
    // Ending this step has a second effect: building 8004 becomes available.
    if (c.step == 10014) {
      EXPECT_EQ(game().GetBuildingState(8004), ToInt(BuildState::CanBuild));
    }
    // Takes the hand of this case off the screen and drops the lines that causes, so the next case
    // starts with an empty timeline.
    screen->StopAllGuides();
    Take();
  }
}

TEST_F(RockHookTest, AfterARestartTheCrystalBreakSideStepCompletesWithTheNextRock) {
  SetStep(99999);
  // With these side steps marked as done, 19003 is the one that the next break completes.
  for (int32_t id : {18001, 18002, 18003, 19001, 19002}) storage().addGuideSpecialStep(id);
  // The call takes the counter from 0 to -1, as the last check shows, so completion must also
  // accept values below zero and not wait for exactly 0.
  game().guideDestoryOreNum = 0;  // counters are not saved
  Take();
  rock->CheckGuide1();
  Lines t = Trace();
  // Guards the slice of four lines and the separate last line. What stands between them is left
  // unchecked.
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(Lines(t.begin(), t.begin() + 4),
            (Lines{End(19003), "world hideOreArrow", "world hideLine", "board CheckGuide 1"}));
  EXPECT_EQ(t.back(), Start(19004));  // the switch now points at the crystal upgrade
  EXPECT_TRUE(storage().hasGuideSpecialStep(19003));
  rock->CheckGuide1();  // finished: the counter is left alone
  EXPECT_EQ(Trace(), Lines{});
  EXPECT_EQ(game().guideDestoryOreNum, -1);
}

TEST_F(RockHookTest, TheCopperSideStepNeedsACopperRockEverAndABreakPastTheConverterChain) {
  struct Case {
    int32_t step;
    int32_t copperEver;
    bool done;
  };
  // Both conditions are needed: step 10031 with no copper fails, step 10030 with 3 copper fails,
  // and step 10031 with a single copper passes.
  const Case cases[] = {{10031, 0, false}, {10026, 3, false}, {10030, 3, false}, {10031, 1, true}, {99999, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.copperEver));
    SetStep(c.step);
    storage().SetOre2Count(c.copperEver);
    // Forgets the side steps of the previous case. Otherwise 18001 would already be done and could
    // not complete again.
    storage().SetguideSpecialSteps({});
    Take();
    rock->CheckGuide1();
    Lines t = Only(Trace(), "event guide {\"type\":\"guide_end");
    EXPECT_EQ(t, c.done ? Lines{End(18001)} : Lines{});
    EXPECT_EQ(storage().hasGuideSpecialStep(18001), c.done);
    screen->StopAllGuides();
    rock->CheckGuide1();  // once only
    EXPECT_EQ(Only(Trace(), "event guide {\"type\":\"guide_end"), Lines{});
  }
}

TEST_F(RockHookTest, TheFirstCrystalContactFromStep10031UnlocksTheCrystalHeadAndPointsAtItsButton) {
  rock->isCrystal = false;
  SetStep(10031);
  rock->CheckGuide2();
  EXPECT_EQ(Trace(), Lines{});  // a rock of another kind
  rock->isCrystal = true;
  SetStep(10026);
  rock->CheckGuide2();
  EXPECT_EQ(Trace(), Lines{});  // before 10031
  EXPECT_FALSE(storage().IsCrystalUnlock());

  SetStep(10031);
  // One contact ends 19001, unlocks the crystal head and goes straight on to 19002 with a hand on
  // the button, in that order.
  rock->CheckGuide2();
  EXPECT_EQ(Trace(), (Lines{End(19001), "msg Crystal_Unlock", Start(19002), "screen show btn_crystal 3 weak"}));
  EXPECT_TRUE(storage().IsCrystalUnlock());
  EXPECT_TRUE(storage().hasGuideSpecialStep(19001));
  rock->CheckGuide2();
  EXPECT_EQ(Trace(), Lines{});  // once

  // Set to 0 so that the later check proves the click itself loads the count for 19003.
  game().guideDestoryOreNum = 0;
  hud->btn_crystal->onClick().Invoke();
  EXPECT_EQ(Trace(), (Lines{End(19002), "screen stop btn_crystal", Start(19003)}));
  EXPECT_TRUE(storage().hasGuideSpecialStep(19002));
  EXPECT_EQ(game().guideDestoryOreNum, guide::Count(19003));
  EXPECT_TRUE(screen->activeGuides.empty());
}

TEST_F(RockHookTest, WithoutTheHudTheCrystalContactStillUnlocksButStartsNoHand) {
  SetStep(10031);
  rock->isCrystal = true;
  // With no view there is no button to point at, so 19002 is not started. The unlock and the end
  // of 19001 must not depend on the view.
  game().gameView = nullptr;
  rock->CheckGuide2();
  EXPECT_EQ(Trace(), (Lines{End(19001), "msg Crystal_Unlock"}));
  EXPECT_TRUE(storage().IsCrystalUnlock());
  EXPECT_TRUE(storage().hasGuideSpecialStep(19001));
}

}  // namespace
}  // namespace game::test

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "app/AutoPlayer.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Time.h"
#include "framework/ui/ViewContextData.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/TaskModel.h"
#include "game/screens/GameView.h"
#include "game/world/GuideCtrl.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/UnlockAreaTrigger.h"
#include "persistence/StorageModel.h"

namespace orefield::test {
namespace {

// The buff and booster hooks write their debug lines at error level ("UseProp:OreGen", "添加 ...",
// "移除 ...", "... 延长了 ...ms"); those are not failures.
std::vector<std::string> RealErrors(const std::vector<std::string>& errors) {
  std::vector<std::string> real;
  for (const std::string& e : errors) {
    const bool useProp = e.rfind("UseProp:", 0) == 0 && e.find(' ') == std::string::npos;
    const bool buff = e.rfind("添加 ", 0) == 0 || e.rfind("移除 ", 0) == 0 || e.find(" 延长了 ") != std::string::npos;
    if (!useProp && !buff) real.push_back(e);
  }
  return real;
}

/// The scripted player on the shipped level: it drives the game only through the touches a
/// window would send, so each case checks what those touches reach.
class AutoPlayerTest : public ShippedGameTest {
 protected:
  /// Up to `seconds` of game time of scripted play, until `done`.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    const double end = engine::Time::timeAsDouble() + seconds;
    while (engine::Time::timeAsDouble() < end) {
      player.BeforeFrame();
      te.Frames(1);
      if (done()) return true;
    }
    return false;
  }
  engine::Transform& worker() { return *board().PlayerCtrl->transform(); }

  AutoPlayer player{10.0};
};

TEST_F(AutoPlayerTest, ItTapsTheButtonAHandPointsAtThroughTheRaycast) {
  Launch();
  auto* hud = dynamic_cast<game::GameView*>(h.manager().GetViewComp("Game"));
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->btn_audio);
  game::UIGuideCtrl* guide = game::Models().Game().uiGuideCtrl.Get();
  ASSERT_NE(guide, nullptr);
  int completed = 0;
  guide->ShowWeakGuide(hud->btn_audio->transform(), {}, game::GuideFingerType::RightDown, [&] { ++completed; }, {});
  ASSERT_TRUE(PlayUntil([&] { return completed > 0; }, 3.0));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(player.taps(), 1) << "one tap ends a hand whose button the raycast reaches";
  EXPECT_TRUE(guide->activeGuides.empty());
  EXPECT_FALSE(player.stickHeld());
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

TEST_F(AutoPlayerTest, TheStickWalksTheWorkerToTheGuideLinesTargetInEveryDirection) {
  Launch();
  // The board resumes the tutorial (and shows its line) up to 0.1 s after the loading popup has
  // gone; the test takes the line over only after that.
  te.Seconds(0.2);
  // Each leg starts where the last ended; a swapped or mirrored axis walks away from the target.
  for (const engine::Vector3 offset : {engine::Vector3{3.0f, 0.0f, 0.0f}, engine::Vector3{0.0f, 0.0f, 3.0f},
                                       engine::Vector3{-3.0f, 0.0f, 0.0f}, engine::Vector3{0.0f, 0.0f, -3.0f}}) {
    SCOPED_TRACE(testing::Message() << "leg (" << offset.x << ", " << offset.z << ")");
    engine::GameObject* target = te.scene().CreateGameObject("AutoPlayTarget");
    target->transform()->SetPosition(worker().position() + offset);
    board().GuideCtrl->ShowGuideLine(target->transform());
    const auto distance = [&] {
      const engine::Vector3 d = target->transform()->position() - worker().position();
      return engine::Vector3{d.x, 0.0f, d.z}.Magnitude();
    };
    EXPECT_TRUE(PlayUntil([&] { return distance() < AutoPlayer::kArriveDistance; }, 5.0)) << distance();
    // Arrived: the finger comes off and the worker stops.
    PlayUntil([] { return false; }, 0.2);
    EXPECT_FALSE(player.stickHeld());
    EXPECT_LT(distance(), 1.0f);
    board().GuideCtrl->HideGuideLine();
    te.scene().Destroy(target);
  }
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

// A line at a building leads onto the building's zone, which may lie off its middle (the
// vehicle-upgrade pad lies in front of the building).
TEST_F(AutoPlayerTest, ALineAtABuildingLeadsOntoItsZone) {
  Launch();
  te.Seconds(0.2);
  game::Models().Game().uiGuideCtrl->StopAllGuides();
  engine::GameObject* building = te.scene().CreateGameObject("AutoPlayBuilding");
  building->transform()->SetPosition(worker().position() + engine::Vector3{3.0f, 0.0f, 0.0f});
  engine::GameObject* pad = te.scene().CreateGameObject("AutoPlayPad");
  pad->transform()->SetParent(building->transform(), false);
  pad->transform()->SetLocalPosition({0.0f, 0.0f, -2.6f});
  pad->AddComponent<game::UnlockAreaTrigger>();
  board().GuideCtrl->ShowGuideLine(building->transform());
  const auto to = [&](engine::GameObject* o) {
    const engine::Vector3 d = o->transform()->position() - worker().position();
    return engine::Vector2{d.x, d.z}.Magnitude();
  };
  EXPECT_TRUE(PlayUntil([&] { return to(pad) < AutoPlayer::kArriveDistance; }, 5.0)) << to(pad);
  EXPECT_GT(to(building), 2.0f);
  board().GuideCtrl->HideGuideLine();
  te.scene().Destroy(building);
}

// With neither a line nor a hand the player goes to earn: it walks to the vehicle's entry zone.
TEST_F(AutoPlayerTest, WithNothingToFollowItGoesToEarnAndProgressIsReported) {
  Launch();
  // The board resumes the tutorial (and shows its line) up to 0.1 s after the loading popup has
  // gone; the test takes the line over only after that.
  te.Seconds(0.2);
  board().GuideCtrl->HideGuideLine();
  game::Models().Game().uiGuideCtrl->StopAllGuides();
  const auto toEntry = [&] {
    const engine::Vector3 d = board().CarInTrigger->transform()->position() - worker().position();
    return engine::Vector2{d.x, d.z}.Magnitude();
  };
  const float before = toEntry();
  PlayUntil([] { return false; }, 2.0);
  EXPECT_TRUE(player.stickHeld());
  EXPECT_LT(toEntry(), before - 1.0f);
  PlayUntil([] { return false; }, 9.0);
  EXPECT_EQ(player.lastReport().rfind("autoplay: ", 0), 0u) << player.lastReport();
  EXPECT_NE(player.lastReport().find(", money "), std::string::npos) << player.lastReport();
}

// A finished main task is claimed by its button on the HUD's task panel; a claimable daily quest
// through the quest button and its screen, which is closed afterwards.
TEST_F(AutoPlayerTest, ItClaimsAFinishedTaskAndADailyQuestThroughTheirButtons) {
  Launch();
  te.Seconds(0.2);
  board().GuideCtrl->HideGuideLine();
  game::Models().Game().uiGuideCtrl->StopAllGuides();
  auto& models = game::Models();
  // Past the step that shows the quest button, with tasks unlocked and the first one done.
  models.Storage().SetguideSubStep(10010);
  models.Storage().SetIsTaskUnlcok(true);
  models.Task().CheckTask();
  models.Task().DoTask(1, 1001);
  models.DailyQuest().DoTask(1, 1);
  ASSERT_TRUE(models.DailyQuest().CanClaim(1));
  auto* hud = dynamic_cast<game::GameView*>(h.manager().GetViewComp("Game"));
  ASSERT_NE(hud, nullptr);
  hud->UpdateTask();
  hud->UpdateDailyQuestBtn();
  hud->UpdateDailyQuestReddot();
  const auto taskState = [&] {
    const game::TaskSaveModel* task = models.Task().GetTaskSaveModel(1001);
    return task ? task->State : -1;
  };
  ASSERT_EQ(taskState(), 1) << "the task is finished, not claimed";
  const int64_t money = models.Currency().Money;
  EXPECT_TRUE(PlayUntil([&] { return taskState() == 2 && models.DailyQuest().IsClaimed(1); }, 10.0))
      << "task state " << taskState() << ", quest claimed " << models.DailyQuest().IsClaimed(1);
  EXPECT_GT(models.Currency().Money, money) << "the quest's reward is paid";
  EXPECT_TRUE(PlayUntil([&] { return !h.manager().IsShowing("DailyQuestView"); }, 10.0))
      << "the quest screen stays open";
  const std::vector<std::string> errors = RealErrors(te.Errors());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// After the tutorial, in an upgrade screen the player buys through the cash buttons what costs at
// most half of the money, and then closes the screen.
TEST_F(AutoPlayerTest, AfterTheTutorialItBuysUpgradesWithinHalfTheMoneyAndClosesTheScreen) {
  Launch();
  te.Seconds(0.2);
  board().GuideCtrl->HideGuideLine();
  auto& models = game::Models();
  models.Game().uiGuideCtrl->StopAllGuides();
  models.Storage().SetguideSubStep(99999);
  models.Currency().AddMoney(400, 0);
  const auto levels = [&] { return models.Game().GetPlayerAttrLevel(1) + models.Game().GetPlayerAttrLevel(2); };
  const int before = levels();
  int64_t money = models.Currency().Money;
  int purchases = 0;
  bool overBudget = false;
  // Every fall of the money is one purchase, which may take at most half of what there was.
  const auto watch = [&] {
    const int64_t now = models.Currency().Money;
    if (now < money) {
      ++purchases;
      if ((money - now) * 2 > money) overBudget = true;
    }
    money = now;
  };
  h.manager().LoadPanel("UpgradeView", framework::ViewContextData(std::any(game::UpgradeType::Player))).Forget("test");
  EXPECT_TRUE(PlayUntil(
      [&] {
        watch();
        return purchases >= 1 && !h.manager().IsShowing("UpgradeView");
      },
      30.0))
      << purchases << " purchases; the screen " << (h.manager().IsShowing("UpgradeView") ? "stays open" : "closed");
  EXPECT_EQ(levels() - before, purchases);
  EXPECT_FALSE(overBudget);
  const std::vector<std::string> errors = RealErrors(te.Errors());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A new save played through touches alone: the worker boards, the vehicle drills the rocks the line
// points at, the tapped hand mounts the vacuum, the loose ore is taken in, carried and sold, the
// money picked up pays the first build site, the upgrade panel's hands are tapped, the level-up
// popup is closed, more rocks are drilled and the worker stands at the assistant's site. Every
// step on the way has a hook that must fire.
TEST_F(AutoPlayerTest, FromANewSaveItPlaysTheTutorialUpToTheAssistantsSite) {
  Launch();
  const auto step = [] { return game::Models().Storage().guideSubStep(); };
  std::vector<int32_t> seen;
  const bool reached = PlayUntil(
      [&] {
        if (seen.empty() || seen.back() != step()) seen.push_back(step());
        return step() >= 10016;
      },
      400.0);
  std::string path;
  for (int32_t s : seen) path += std::to_string(s) + " ";
  EXPECT_TRUE(reached) << "steps: " << path;
  for (int32_t s : {10001, 10002, 10004, 10006, 10007, 10008, 10009, 10013, 10014}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << s << " never shown; steps: " << path;
  }
  const std::vector<std::string> errors = RealErrors(te.Errors());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace orefield::test

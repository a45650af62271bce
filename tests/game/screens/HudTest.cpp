/*
 * Exercises the HUD over a running level: top buttons, vehicle operations, experience bar,
 * joystick, test tools, booster rows, floating tip, task panel and tutorial hints. The usual path
 * is to put state into the models, make the HUD notice it through an update method or a message,
 * and read the result from the object tree by path. The booster, task and hint fixtures extend
 * HudPlayTest with readers that turn rows or guide events into strings or flags. Time moves only
 * when a test runs frames or seconds, so the waits between steps are part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/PlayerModel.h"
#include "game/models/TaskModel.h"
#include "game/screens/BuffViewItem.h"
#include "game/screens/ParticlePath.h"
#include "game/screens/TaskItem.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"

namespace game::test {
namespace {

using framework::MessageManager;

/// The HUD over a level with a worker and a vehicle.
class HudPlayTest : public HudTest {
 protected:
  // The base set-up has to come first, as the worker and vehicle are added to the level it
  // prepares. The closing Take() drops the lines recorded so far, so each test starts with an
  // empty timeline.
  void SetUp() override {
    HudTest::SetUp();
    AddWorkerAndVehicle();
    Take();
  }

  // A touch point for holding the joystick: the middle of the 1080 wide screen, below its centre
  // at y 960.
  engine::Vector2 StickPoint() { return {540.0f, 700.0f}; }
  float HeadY(const char* button) {
    return te.Get<engine::RectTransform>(Path(std::string("opers/") + button)).anchoredPosition().y;
  }
  bool Selected(const char* button) { return te.Get(Path(std::string("opers/") + button + "/select")).activeSelf(); }
  // Keeps the recorded lines that begin with "sound " and cuts those six characters off. A sound
  // played twice is listed twice, which the head button test relies on.
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& line : Timeline())
      if (line.rfind("sound ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }
};

TEST_F(HudPlayTest, TheTopButtonsFollowTheTutorialStep) {
  struct Case {
    int32_t step;
    bool profile, quests, map;
  };
  // The steps sit on both sides of each change: quests appear between 10008 and 10009, the map
  // between 10030 and 10031. The profile button is only pinned down to somewhere after 10018 and
  // no later than 10021.
  const Case cases[] = {{0, false, false, false},    {10008, false, false, false}, {10009, false, true, false},
                        {10018, false, true, false}, {10021, true, true, false},   {10030, true, true, false},
                        {10031, true, true, true},   {99999, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    hud().UpdateIndiviBtn();
    hud().UpdateDailyQuestBtn();
    hud().UpdateMapBtn();
    EXPECT_EQ(Active("top/btn_1"), c.profile);
    EXPECT_EQ(Active("top/btn_2"), c.quests);
    EXPECT_EQ(Active("top/btn_3"), c.map);
    // Reaches sends a real click and tells whether the button got it, so a hidden button must not
    // answer touches either.
    EXPECT_EQ(Reaches("top/btn_2"), c.quests);
  }
}

TEST_F(HudPlayTest, EachTopButtonOpensItsLayerAndLogsItsClick) {
  // The three updates apply the late step to the buttons; all of them must be showing before the
  // loop starts to click.
  SetStep(99999);
  hud().UpdateIndiviBtn();
  hud().UpdateDailyQuestBtn();
  hud().UpdateMapBtn();
  struct Case {
    const char* button;
    const char* view;
    const char* category;
  };
  const Case cases[] = {{"top/btn_1", "IndividuationView", "upgrade"},
                        {"top/btn_2", "DailyQuestView", "daily_quests"},
                        {"top/btn_3", "MapView", "map"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Take();
    ASSERT_TRUE(Reaches(c.button));
    EXPECT_EQ(Events(c.category), (std::vector<std::string>{R"({"type":"click"})"}));
    // The view's component may take some frames to appear. Closing the view and letting half a
    // second pass uncovers the top buttons for the next case.
    ASSERT_TRUE(Until([&] { return framework::UIManager::Instance().GetViewComp(c.view) != nullptr; }));
    framework::UIManager::Instance().CloseView(c.view);
    te.Seconds(0.5);
  }
}

TEST_F(HudPlayTest, TheMountedHeadIsRaisedAndMarked) {
  g().UnlockCrystal();
  struct Case {
    CarHeadType head;
    const char* selected;
  };
  // The last row mounts no head and expects all three buttons lowered and unmarked, which shows
  // that the Crystal mark from the row before is taken away again.
  const Case cases[] = {{CarHeadType::Drill, "btn_drill"},
                        {CarHeadType::Collect, "btn_collect"},
                        {CarHeadType::Crystal, "btn_crystal"},
                        {CarHeadType::None, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.head));
    car_->ChangeHeadType(c.head);
    for (const char* button : {"btn_drill", "btn_collect", "btn_crystal"}) {
      // selected is null for CarHeadType::None, so it is tested first; comparing a std::string
      // with a null pointer is undefined.
      const bool chosen = c.selected && std::string(button) == c.selected;
      EXPECT_FLOAT_EQ(HeadY(button), chosen ? GameView::kHeadSelectedY : GameView::kHeadY) << button;
      EXPECT_EQ(Selected(button), chosen) << button;
    }
  }
}

TEST_F(HudPlayTest, HeadButtonsChangeTheHeadWithASoundAndTheCrystalWaitsForItsUnlock) {
  // The operation buttons show only while driving, so the worker has to be in the vehicle before
  // any of them can be clicked.
  Drive(true);
  ASSERT_TRUE(Active("opers"));
  ASSERT_TRUE(Reaches("opers/btn_collect"));
  EXPECT_EQ(car_->headType, CarHeadType::Collect);
  ASSERT_TRUE(Reaches("opers/btn_collect"));  // mounted already: the sound still answers
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Sounds_vehicle_change", "Sounds_vehicle_change"}));
  // Removes the two change sounds, so that the empty list expected below speaks for the tap on the
  // locked button alone.
  Take();
  EXPECT_TRUE(Active("opers/btn_crystal/lock"));
  // A locked button still catches the tap, but the tap neither changes the head nor plays a sound.
  // After UnlockCrystal the same tap mounts the Crystal head.
  EXPECT_TRUE(Reaches("opers/btn_crystal"));
  EXPECT_EQ(car_->headType, CarHeadType::Collect);
  EXPECT_TRUE(Sounds().empty());
  g().UnlockCrystal();
  EXPECT_FALSE(Active("opers/btn_crystal/lock"));
  EXPECT_TRUE(Reaches("opers/btn_crystal"));
  EXPECT_EQ(car_->headType, CarHeadType::Crystal);
  EXPECT_FALSE(Active("opers/btn_drill/lock"));
  EXPECT_FALSE(Active("opers/btn_collect/lock"));
}

TEST_F(HudPlayTest, OperationButtonsShowOnlyWhileDrivingWithTheStickReleased) {
  auto& events = h.ui().events();
  struct Case {
    bool inCar, held, shown;
  };
  // All four combinations of vehicle and stick; only driving with the stick released shows the
  // buttons.
  const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inCar ? "in the vehicle" : "on foot") + (c.held ? ", stick held" : ", stick released"));
    Drive(c.inCar);
    if (c.held) events.PointerDown(StickPoint());
    // The HUD gets one frame to react to the press before its buttons are read, and another one
    // after the release below.
    te.Frames(1);
    EXPECT_EQ(Active("opers"), c.shown);
    EXPECT_EQ(Reaches("opers/btn_drill"), c.shown);
    if (c.held) events.PointerUp(StickPoint());
    te.Frames(1);
    // Releasing the stick in the vehicle brings the buttons back; on foot they stay hidden.
    EXPECT_EQ(Active("opers"), c.inCar);
  }
}

TEST_F(HudPlayTest, TheHomeButtonLeavesTheVehicle) {
  SetStep(99999);
  g().playerInCar();
  te.Seconds(0.7);  // the boarding flash catches touches while it runs
  ASSERT_TRUE(Reaches("opers/btn_home"));
  EXPECT_FALSE(worker_->inCar);
  EXPECT_FALSE(Active("opers"));
}

TEST_F(HudPlayTest, TheExperienceBarIsEmptyAtZeroAndFullAtTheLevelTotal) {
  // The total comes from the loaded table, so the test follows a change of its numbers. The full
  // bar is 184 units wide and half the experience gives 92. total / 2 is an integer division, so
  // the middle case counts on an even total.
  const int32_t total = config::ConfigManager::Instance().GetAccountLevelConfigItem(1)->TotalExp;
  for (const auto& [exp, width] :
       std::vector<std::pair<int32_t, float>>{{0, 0.0f}, {total / 2, 92.0f}, {total, 184.0f}}) {
    SCOPED_TRACE(exp);
    Models().Player().Exp = exp;
    // Exp was written straight into the model, so the message is what makes the bar redraw. The
    // payload is spelled as int32_t because std::any keeps the exact type and a cast to another
    // integer type would fail.
    MessageManager::Instance().SendMessage("player_exp_change", {std::any(int32_t{0})});
    auto& bar = te.Get<engine::RectTransform>(Path("top/player/exp_bg/rect_player_exp"));
    EXPECT_FLOAT_EQ(bar.sizeDelta().x, width);
  }
  EXPECT_EQ(h.ui().Label(Path("top/player/badge/lb_player_level")), "1");
}

TEST_F(HudPlayTest, AnExperienceGainFliesToTheLevelBadge) {
  auto& particles = te.Get<engine::ParticleSystem>(Path("expFlight/particles"));
  te.Frames(1);  // the flight's first frame hides it and starts its listening
  EXPECT_FALSE(particles.gameObject()->activeSelf());
  MessageManager::Instance().SendMessage("player_exp_change", {std::any(int32_t{3})});
  EXPECT_TRUE(particles.gameObject()->activeSelf());
  EXPECT_EQ(particles.maxParticles(), 8);
  auto& path = te.Get<screens::ParticlePath>(Path("expFlight/particles"));
  // The flight's target is the badge's position in the world, not one relative to its parent, as
  // the two objects have different parents.
  EXPECT_EQ(path._targetPos, te.Get(Path("top/player/badge")).transform()->position());
  // Two seconds are enough for the flight to end, after which it hides its own object again.
  te.Seconds(2.0);
  EXPECT_FALSE(particles.gameObject()->activeSelf());
}

TEST_F(HudPlayTest, MoneyAndLevelCaptions) {
  EXPECT_EQ(h.ui().Label(Path("top/level/lb_level")), "Level 1");
  // No update call or message follows, so the caption has to react to AddMoney itself. 1500 is
  // shown in thousands with one decimal.
  Models().Currency().AddMoney(1500, 0);
  EXPECT_EQ(h.ui().Label(Path("top/money/lb_money")), "1.5K");
}

TEST_F(HudPlayTest, TheFlashCatchesTouchesWhileItRunsAndThenGoes) {
  hud().PlayMaskAnim();
  EXPECT_TRUE(Active("img_mask"));
  // After 0.3 seconds the flash is close to full opacity, and a tap on the pause button beneath it
  // must not get through.
  te.Seconds(0.3);
  auto& mask = te.Get<engine::Image>(Path("img_mask"));
  EXPECT_NEAR(mask.color().a, 1.0f, 0.01f);
  EXPECT_FALSE(Reaches("top/btn_pause"));
  EXPECT_FALSE(framework::UIManager::Instance().IsShowing("GamePause"));
  // This makes about 0.7 seconds in total. By then the mask is inactive and has also stopped being
  // a touch target; other tests wait the same 0.7 seconds after boarding.
  te.Seconds(0.4);
  EXPECT_FALSE(Active("img_mask"));
  EXPECT_FALSE(mask.raycastTarget());
}

TEST_F(HudPlayTest, TheJoystickIsHandedToTheBoardAndBackUnlessTheBoardIsGone) {
  // The board must hold the very component that sits on the HUD's joystick object, so the pointers
  // are compared. Closing the HUD has to leave the board's reference empty.
  auto* stick = te.Get(Path("joystick")).GetComponent<engine::Joystick>();
  EXPECT_EQ(board().Joystick.Get(), stick);
  framework::UIManager::Instance().CloseView("Game");
  te.Seconds(0.5);
  EXPECT_FALSE(board().Joystick);

  // A HUD that outlives its level skips the hand-back.
  ASSERT_TRUE(h.Open("Game", framework::ViewType::Layer));
  ASSERT_TRUE(board().Joystick);
  // The level is destroyed and a frame is run before the HUD closes, so closing finds no board to
  // hand the joystick back to. An empty error log is the expected outcome.
  te.scene().Destroy(g().gameMain.Get());
  te.Frames(1);
  framework::UIManager::Instance().CloseView("Game");
  te.Seconds(0.5);
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(HudPlayTest, TheTestToolsShowOnlyInTestBuildsAndWorkWhereShown) {
  // The expected value comes from the same platform query, so the test holds in both kinds of
  // build. Switching the group on by hand further down lets the button checks run in either.
  EXPECT_EQ(Active("top/GM"), platform::PlatformHelper::IsTestPackage());
  EXPECT_FALSE(Active("top/node_gm"));
  EXPECT_EQ(h.ui().Label(Path("top/GM/RemoveAdBtn/Text")), "Remove AD: NO");
  te.Get(Path("top/GM")).SetActive(true);
  const int64_t money = Models().Currency().Money;
  ASSERT_TRUE(Reaches("top/GM/AddCoinBtn"));
  EXPECT_EQ(Models().Currency().Money, money + 100);
  ASSERT_TRUE(Reaches("top/GM/RemoveAdBtn"));
  EXPECT_TRUE(Models().Common().removeAds);
  EXPECT_EQ(h.ui().Label(Path("top/GM/RemoveAdBtn/Text")), "Remove AD: YES");
  ASSERT_TRUE(Reaches("top/GM/NavMeshBtn"));
  // The NavMesh button reports through the error log, so exactly this one line is expected there.
  // The object it creates is still present now and gone after 5.1 seconds.
  EXPECT_EQ(te.Errors(), (std::vector<std::string>{"NavMesh Draw"}));
  EXPECT_NE(engine::GameObject::Find("NavMeshDebugDraw"), nullptr);
  te.Seconds(5.1);
  EXPECT_EQ(engine::GameObject::Find("NavMeshDebugDraw"), nullptr);
  ASSERT_TRUE(Reaches("top/GM/HideBtn"));
  EXPECT_FALSE(Active("top/GM"));
}

TEST_F(HudPlayTest, ALevelJumpTextThatIsNotAWholeNumberIsIgnoredWithOneLine) {
  te.Get(Path("top/node_gm")).SetActive(true);
  auto& input = te.Get<engine::InputField>(Path("top/node_gm/input"));
  input.SetText("two");
  // Warnings are counted against this starting number, so ones logged earlier do not matter: the
  // bad text must add exactly one.
  const size_t before = te.log().Messages(engine::LogLevel::Warning).size();
  ASSERT_TRUE(Reaches("top/node_gm/btn_jump"));
  EXPECT_FALSE(g().isJumpingLevel());
  EXPECT_EQ(te.log().Messages(engine::LogLevel::Warning).size(), before + 1);
  // A whole number starts the jump and empties the field at once. The level reached is read only
  // after the jump has ended.
  input.SetText("3");
  ASSERT_TRUE(Reaches("top/node_gm/btn_jump"));
  EXPECT_TRUE(g().isJumpingLevel());
  EXPECT_EQ(input.text(), "");
  ASSERT_TRUE(Until([&] { return !g().isJumpingLevel(); }));
  EXPECT_EQ(g().startLevel, 3);
}

// ---- Booster timers ----------------------------------------------------------------------------

class HudBuffTest : public HudPlayTest {
 protected:
  // Writes each row as its buff id and the time on its label, such as "6 00:03" for PlayerSpeedUp
  // with three seconds left. Empty entries in the list are skipped.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const auto& row : hud().buffs)
      if (row) out.push_back(std::to_string(row->buffId) + " " + row->_lb_time->text());
    return out;
  }
  // Counts the row objects in the tree, apart from the HUD's own list. Both are checked, since a
  // row could leave the list while its object stayed on screen.
  int LiveRows() { return te.Get(Path("buffs")).transform()->childCount(); }
};

TEST_F(HudBuffTest, ARowCountsDownOncePerSecondAndGoesAtZero) {
  hud().AddBuff(BuffType::PlayerSpeedUp, 3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"6 00:03"}));
  for (const char* shown : {"6 00:02", "6 00:01"}) {
    te.Seconds(1.0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{shown}));
  }
  // The third second takes the counter from 1 to 0. The row goes at that moment, so a label of
  // 00:00 is not seen here.
  te.Seconds(1.0);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(hud().buffs.empty());
  EXPECT_EQ(LiveRows(), 0);
}

TEST_F(HudBuffTest, ATypeWithARowAddsItsSecondsThere) {
  hud().AddBuff(BuffType::CarSpeedUp, 10);
  hud().AddBuff(BuffType::DrillAttackUp, 5);
  hud().AddBuff(BuffType::CarSpeedUp, 30);
  // The second CarSpeedUp adds no row and does not repaint the label, which still reads 00:10. The
  // next tick shows the sum: 10 + 30 - 1 = 39 seconds.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2 00:10", "3 00:05"}));
  te.Seconds(1.0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2 00:39", "3 00:04"}));
  EXPECT_EQ(LiveRows(), 2);
}

TEST_F(HudBuffTest, ARowStartedAtZeroShowsZeroAndGoesAtOnce) {
  hud().AddBuff(BuffType::CollectRangeUp, 0);
  // The list drops the row within AddBuff, while its object is given one frame to disappear.
  EXPECT_TRUE(hud().buffs.empty());
  te.Frames(1);
  EXPECT_EQ(LiveRows(), 0);
  // A later booster of the type starts a fresh row.
  hud().AddBuff(BuffType::CollectRangeUp, 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"4 00:02"}));
}

TEST(BuffViewItemTest, FormatTimeShowsMinutesAndSeconds) {
  // 125 seconds are 2 minutes and 5 seconds. Minutes are padded to two digits but do not roll over
  // into hours, so 6000 seconds read 100:00.
  EXPECT_EQ(screens::BuffViewItem::FormatTime(125), "02:05");
  EXPECT_EQ(screens::BuffViewItem::FormatTime(59), "00:59");
  EXPECT_EQ(screens::BuffViewItem::FormatTime(6000), "100:00");
}

// ---- Floating tip ------------------------------------------------------------------------------

TEST_F(HudPlayTest, TheTipFollowsItsTargetAndHidesOffScreenBehindTheCamera) {
  auto* cam = te.scene().CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
  // The camera stands at z -10 and looks along positive z. The worker is placed at y -1.2 because
  // the tip is held above its target: 1.2 units up is height 0, right on the camera's axis.
  cam->transform()->SetPosition({0, 0, -10});
  worker_->transform()->SetPosition({0, -1.2f, 0});
  hud().ShowPlayerTip(worker_->transform(), "MAX", 1);
  EXPECT_EQ(h.ui().Label(Path("rect_player_tip/text")), "MAX");
  EXPECT_FALSE(Active("rect_player_tip/icons/icon0"));
  EXPECT_TRUE(Active("rect_player_tip/icons/icon1"));
  te.Frames(1);
  auto& tip = te.Get<engine::RectTransform>(Path("rect_player_tip"));
  // The target's point straight ahead of the camera lands at the screen's centre.
  const engine::Vector2 centre = h.ui().CenterOf(Path("rect_player_tip"));
  EXPECT_NEAR(centre.x, 540.0f, 1.0f);
  EXPECT_NEAR(centre.y, 960.0f, 1.0f);

  // z -20 lies behind the camera at z -10. A point behind a camera can still project onto the
  // screen, so the tip is parked far outside at -10000 on both axes. Moving the worker back in
  // front brings it to the centre again.
  worker_->transform()->SetPosition({0, -1.2f, -20});
  te.Frames(1);
  EXPECT_EQ(tip.anchoredPosition(), engine::Vector2(-10000.0f, -10000.0f));
  worker_->transform()->SetPosition({0, -1.2f, 0});
  te.Frames(1);
  EXPECT_NEAR(h.ui().CenterOf(Path("rect_player_tip")).x, 540.0f, 1.0f);

  hud().ShowPlayerTip(worker_->transform(), "?", 7);  // no such icon: every icon hidden
  EXPECT_FALSE(Active("rect_player_tip/icons/icon0"));
  EXPECT_FALSE(Active("rect_player_tip/icons/icon1"));
  // Hiding also lets go of the target, so a later frame has nothing left to follow.
  hud().HidePlayerTip();
  EXPECT_FALSE(Active("rect_player_tip"));
  EXPECT_FALSE(hud()._followTarget);
}

// ---- Task panel --------------------------------------------------------------------------------

class HudTaskTest : public HudPlayTest {
 protected:
  // Lists the visible rows in child order as id, progress and an optional "done", for example
  // "2001 10/10 done". Inactive children are skipped: they are spare rows kept for later use.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    engine::Transform* content = te.Get(Path("tasks")).transform();
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* row = content->GetChild(i)->gameObject();
      if (!row->activeSelf()) continue;
      auto* item = row->GetComponent<screens::TaskItem>();
      out.push_back(std::to_string(item->saveMode.Id) + " " + item->_sliderText->text() +
                    (item->_finishGo->activeSelf() ? " done" : ""));
    }
    return out;
  }
  // Replaces the whole saved list and then sends the message that makes the panel read it again.
  void SetTasks(std::vector<TaskSaveModel> tasks) {
    Models().Task().SaveList = std::move(tasks);
    MessageManager::Instance().SendMessage("task_update");
  }
};

TEST_F(HudTaskTest, RowsListUnclaimedTasksFinishedFirstAndAreKeptForReuse) {
  SetTasks({{1001, 0, 0, 0}, {2001, 10, 1, 0}, {2002, 4, 0, 0}});
  EXPECT_FALSE(Active("tasks"));  // the chain is still locked
  Models().Storage().SetIsTaskUnlcok(true);
  MessageManager::Instance().SendMessage("TASK_UNLOCK");
  EXPECT_TRUE(Active("tasks"));
  // The finished task 2001 moves to the front, while 1001 and 2002 keep the order they have in the
  // saved list.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"2001 10/10 done", "1001 0/1", "2002 4/20"}));
  EXPECT_EQ(te.Get(Path("tasks")).transform()->childCount(), 3);
  auto* first = te.Get(Path("tasks")).transform()->GetChild(0)->GetComponent<screens::TaskItem>();
  EXPECT_EQ(first->_desText1->text(), first->_desText2->text());
  EXPECT_FALSE(first->_desText1->text().empty());

  te.Frames(1);  // the rows' first frame connects their claim buttons
  ASSERT_TRUE(h.ui().Click(*first->_claimBtn->gameObject()));
  // Claiming sets the saved task at index 1, which is 2001, to state 2 and takes it off the panel.
  // The panel still has three children afterwards; the last one is merely inactive.
  EXPECT_EQ(Models().Task().SaveList[1].State, 2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"1001 0/1", "2002 4/20"}));
  EXPECT_EQ(te.Get(Path("tasks")).transform()->childCount(), 3);
  EXPECT_FALSE(te.Get(Path("tasks")).transform()->GetChild(2)->gameObject()->activeSelf());
}

TEST(TaskItemTest, TheIconFollowsTheTaskTypeAndTheBuildingName) {
  struct Case {
    int32_t type;
    const char* para;
    const char* icon;
  };
  // For type 1 the building name picks the icon, and a name that matches nothing gives an empty
  // string. The rows of types 2 to 10 are decided by the type, with 2 and 5 sharing an icon and 7
  // and 10 another. Type 11 has none.
  const Case cases[] = {{1, "助理升级建筑", "Icon_ico_task4"},
                        {1, "玩家升级建筑", "Icon_ico_task3"},
                        {1, "转化器建筑", "Icon_ico_task6"},
                        {1, "第2关入口", "Icon_ico_task7"},
                        {1, "other", ""},
                        {2, "5", "Icon_ico_task2"},
                        {5, "5", "Icon_ico_task2"},
                        {6, "5", "Icon_ico_task6"},
                        {7, "5", "Icon_ico_task8"},
                        {8, "5", "Icon_ico_task5"},
                        {9, "5", "Icon_ico_task7"},
                        {10, "5", "Icon_ico_task8"},
                        {11, "5", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.para);
    config::MainTaskConfigItem row;
    row.TaskType = c.type;
    row.TaskPara = c.para;
    EXPECT_EQ(screens::TaskItem::IconOf(row), c.icon);
  }
}

// ---- Tutorial hints ----------------------------------------------------------------------------

class HudHintTest : public HudPlayTest {
 protected:
  // The shipped guide table is loaded after the base set-up, so the hints run on real rows. Tests
  // may use uiGuideCtrl directly, so the set-up waits until it exists.
  void SetUp() override {
    HudPlayTest::SetUp();
    auto& config = config::ConfigManager::Instance();
    config.GuideConfig = config::ConfigManager::DecodeTable<config::GuideConfigItem>(ShippedTable("GuideConfig"));
    ASSERT_TRUE(Until([this] { return g().uiGuideCtrl.Get() != nullptr; }));
  }
  // ConfigManager is a singleton and outlives the test, so the guide table is emptied here to keep
  // it from tests that expect no hints.
  void TearDown() override {
    config::ConfigManager::Instance().GuideConfig.clear();
    HudPlayTest::TearDown();
  }
  // Active hints are keyed by the transform they point at, so the lookup uses the button's own
  // transform.
  bool Hand(const std::string& under) {
    auto& guides = g().uiGuideCtrl->activeGuides;
    return guides.count(engine::Ref<engine::Transform>(te.Get(Path(under)).transform())) > 0;
  }
  std::vector<std::string> Guide() { return Events("guide"); }
  static std::string Start(int step) {
    return R"({"type":"guide_start","step":")" + std::to_string(step) + R"(","op":"2"})";
  }
  // Looks for a fragment, since the end event may carry further fields. The closing quote belongs
  // to it: without it, step 1001 would also match an event for step 10015.
  static bool IsEnd(const std::string& json, int step) {
    return json.find(R"("type":"guide_end","step":")" + std::to_string(step) + "\"") != std::string::npos;
  }
};

TEST_F(HudHintTest, LeavingTheVehicleAt10015EndsTheStepOnce) {
  SetStep(10015);
  g().playerInCar();
  te.Seconds(0.7);
  hud().CheckGuide();
  EXPECT_TRUE(Hand("opers/btn_home"));
  Take();
  ASSERT_TRUE(Reaches("opers/btn_home"));
  const auto guide = Guide();
  // The matching end events are counted instead of comparing the whole list, because leaving the
  // vehicle may log the start of a later step as well. For the same reason the saved step is
  // checked as 10016 or beyond.
  EXPECT_EQ(std::count_if(guide.begin(), guide.end(), [](const std::string& j) { return IsEnd(j, 10015); }), 1);
  EXPECT_EQ(Models().Storage().guideSubStep() >= 10016, true);
  EXPECT_FALSE(Hand("opers/btn_home"));
}

TEST_F(HudHintTest, TheCollectHintAt10003SetsTheCollectCountOfStep10004) {
  SetStep(10003);
  Drive(true);
  Take();
  hud().CheckGuide();
  EXPECT_EQ(Guide(), (std::vector<std::string>{Start(10003)}));
  ASSERT_TRUE(Hand("opers/btn_collect"));
  Take();
  ASSERT_TRUE(Reaches("opers/btn_collect"));
  EXPECT_EQ(car_->headType, CarHeadType::Collect);  // the button's own action first
  const auto guide = Guide();
  // One click gives two guide events in a fixed order: the end of 10003, then the start of 10004.
  // The count of 15 ores to collect is set along with it.
  ASSERT_EQ(guide.size(), 2u);
  EXPECT_TRUE(IsEnd(guide[0], 10003));
  EXPECT_EQ(guide[1], Start(10004));
  EXPECT_EQ(Models().Storage().guideSubStep(), 10004);
  EXPECT_EQ(g().guideCollectOreNum, 15);
  EXPECT_FALSE(Hand("opers/btn_collect"));
}

TEST_F(HudHintTest, TheProfileHintComesBeforeTheMapHintWhichWaitsFor10031) {
  struct Case {
    int32_t step;
    bool side19, side27;
    const char* hand;  // null: no hint
  };
  // Side steps are only ever added, so the cases go in that order.
  const Case cases[] = {{10018, false, false, nullptr},     {10019, false, false, "top/btn_1"},
                        {10031, false, false, "top/btn_1"}, {10025, true, false, nullptr},
                        {10031, true, false, "top/btn_3"},  {99999, true, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    if (c.side19) Models().Storage().addGuideSpecialStep(10019);
    if (c.side27) Models().Storage().addGuideSpecialStep(10027);
    // Takes away the hand left by the case before, which would otherwise be mistaken for a new
    // hint.
    g().uiGuideCtrl->StopAllGuides();
    Take();
    hud().CheckGuide();
    EXPECT_EQ(Hand("top/btn_1"), c.hand && std::string(c.hand) == "top/btn_1");
    EXPECT_EQ(Hand("top/btn_3"), c.hand && std::string(c.hand) == "top/btn_3");
    EXPECT_EQ(Guide().size(), c.hand ? 1u : 0u);
  }
}

TEST_F(HudHintTest, ClickingAPointedTopButtonOpensItsScreenAndFinishesItsSideStep) {
  // At step 10031 both hints are due, and the profile comes first. Its click stores side step
  // 10019, which lets the second CheckGuide move on to the map.
  SetStep(10031);
  hud().CheckGuide();
  ASSERT_TRUE(Hand("top/btn_1"));
  ASSERT_TRUE(Reaches("top/btn_1"));
  EXPECT_TRUE(framework::UIManager::Instance().IsShowing("IndividuationView"));
  EXPECT_TRUE(Models().Storage().hasGuideSpecialStep(10019));
  EXPECT_FALSE(Hand("top/btn_1"));
  framework::UIManager::Instance().CloseView("IndividuationView");
  te.Seconds(0.5);
  hud().CheckGuide();
  ASSERT_TRUE(Hand("top/btn_3"));
  ASSERT_TRUE(Reaches("top/btn_3"));
  EXPECT_TRUE(Models().Storage().hasGuideSpecialStep(10027));
  EXPECT_FALSE(Hand("top/btn_3"));
  // With 10019 and 10027 both stored, another check must stay silent and log no guide event.
  Take();
  hud().CheckGuide();
  EXPECT_TRUE(Guide().empty());
}

}  // namespace
}  // namespace game::test

/*
 * Checks what happens when the worker boards and leaves the vehicle, how the tutorial step shapes
 * both, and when the joystick counts as moving. playerInCar and playerOutCar act on the worker,
 * the vehicle, the board and the HUD together, and each part records its call on one timeline, so
 * whole sequences are compared and not only the end state. Leaving also saves the vehicle's place
 * and head and may end a tutorial step, which runs the board's step switch. The last part checks
 * which steps of that switch log a start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

class BoardingTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
  }
  void SetStep(int32_t step) { Models().Storage().SetguideSubStep(step); }
  // Reads the object's own active flag, so a hidden parent does not change the answer.
  bool Shown(engine::Component* c) { return c->gameObject()->activeSelf(); }
};

// The lines are compared as one list, so a moved, added or dropped call fails. The vehicle sound
// is updated twice: once with the head change and once after the start sound.
TEST_F(BoardingTest, BoardingRunsItsStepsInOrder) {
  // 10003 is the first step at which the exit trigger and the home button are shown on boarding,
  // which the checks below rely on.
  SetStep(10003);
  // Boarding mounts the drill, so a different head is needed here for the head change and its
  // message to be recorded.
  car->ChangeHeadType(CarHeadType::Crystal);  // parked with the crystal head
  board->CarInTrigger->gameObject()->SetActive(true);
  board->CarOutTrigger->gameObject()->SetActive(false);
  Take();
  game().playerInCar();
  EXPECT_EQ(Take(), (std::vector<std::string>{"hud PlayMaskAnim", "worker SetInCar 1", "car ChangeHeadType 1",
                                              "car UpdateCarSound", "msg Update_PlayerCar_Head", "board StartPropGen",
                                              "sound Sounds_tractor_start", "car UpdateCarSound",
                                              "camera UpdateCameraFOV 1", "msg Update_Player_InCar_State"}));
  EXPECT_TRUE(game().isPlayerInCar());
  EXPECT_EQ(worker->transform()->parent(), car->playerParent.Get());
  EXPECT_EQ(worker->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_TRUE(worker->rigidbody->isKinematic());
  EXPECT_FALSE(worker->eft_walk->activeSelf());
  EXPECT_FALSE(worker->carryOreParent->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(board->CarInTrigger.Get()));
  EXPECT_TRUE(Shown(board->CarOutTrigger.Get()));
  EXPECT_TRUE(Shown(hud->btn_home.Get()));
  EXPECT_EQ(car->headType, CarHeadType::Drill);
  EXPECT_TRUE(car->transform()->Find("model/heads/drillHead")->gameObject()->activeSelf());
  EXPECT_FALSE(car->transform()->Find("model/heads/crystalHead")->gameObject()->activeSelf());

  // With the drill already mounted no head message goes out; without a HUD there is no flash.
  game().gameView.Reset();
  game().playerInCar();
  auto t = Take();
  EXPECT_EQ(Only(t, "msg "), (std::vector<std::string>{"msg Update_Player_InCar_State"}));
  EXPECT_TRUE(Only(t, "hud ").empty());
}

TEST_F(BoardingTest, EarlyTutorialStepsKeepTheWorkerInTheVehicle) {
  struct Case {
    int32_t step;
    bool outShown, homeShown;
  };
  // The limit lies between 10002 and 10003: up to 10002 both ways out stay hidden, from 10003 on
  // both are shown.
  const Case cases[] = {{0, false, false},   {10001, false, false}, {10002, false, false},
                        {10003, true, true}, {10015, true, true},   {99999, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    // The button starts visible, so the early rows pass only if boarding itself hides it.
    hud->btn_home->gameObject()->SetActive(true);
    game().playerInCar();
    EXPECT_FALSE(Shown(board->CarInTrigger.Get()));
    EXPECT_EQ(Shown(board->CarOutTrigger.Get()), c.outShown);
    EXPECT_EQ(Shown(hud->btn_home.Get()), c.homeShown);
    EXPECT_EQ(Models().Storage().guideSubStep(), c.step);  // boarding never moves the tutorial
  }
}

TEST_F(BoardingTest, LeavingRunsItsStepsInOrderAndSavesTheVehicle) {
  // Leaving does not end step 10010, so no tutorial lines follow and the expected list is
  // complete.
  SetStep(10010);
  // With reset the vehicle goes back to its start place, which adds one call; without it the
  // vehicle stays where it was left.
  for (bool reset : {true, false}) {
    SCOPED_TRACE(reset);
    game().playerInCar();
    car->transform()->SetPosition({7, 0, -4});
    car->transform()->SetEulerAngles({0, 270, 0});
    // A head other than the drill, so the saved value 2 cannot come from the head that boarding
    // mounts.
    car->ChangeHeadType(CarHeadType::Collect);
    Take();
    game().playerOutCar(reset);
    std::vector<std::string> want = {"hud PlayMaskAnim", "board initPlayerPos"};
    if (reset) want.push_back("board initPlayerCarPos 1");
    want.insert(want.end(), {"worker SetInCar 0", "board StartPropGen", "camera UpdateCameraFOV 1", "car StopCarSounds",
                             "msg Update_Player_InCar_State"});
    EXPECT_EQ(Take(), want);
    EXPECT_FALSE(game().isPlayerInCar());
    EXPECT_EQ(worker->transform()->parent(), board->transform());
    EXPECT_EQ(worker->transform()->position(), Vector3(1, 0, 2));  // "playerBirth", not beside the vehicle
    EXPECT_FALSE(worker->rigidbody->isKinematic());
    EXPECT_TRUE(worker->carryOreParent->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(board->CarInTrigger.Get()));
    EXPECT_FALSE(Shown(board->CarOutTrigger.Get()));
    // The saved position has to match where the vehicle ends up: (5, 0, 5) after a reset,
    // otherwise the (7, 0, -4) set above.
    const Vector3 at = reset ? Vector3(5, 0, 5) : Vector3(7, 0, -4);
    EXPECT_EQ(car->transform()->position(), at);
    const auto& saved = Models().Storage().car_state();
    EXPECT_EQ(saved.headType, 2);
    // Both are dereferenced below, so a missing one has to stop the test here.
    ASSERT_TRUE(saved.Position && saved.Rotate);
    EXPECT_EQ(*saved.Position, persistence::XYZ(at.x, at.y, at.z));
    // The rotation is read back from the transform and not compared with the 270 set above,
    // because the reset may have turned the vehicle.
    const Vector3 euler = car->transform()->eulerAngles();
    EXPECT_EQ(*saved.Rotate, persistence::XYZ(euler.x, euler.y, euler.z));
  }
  // Reads the head back after a second launch, so the value must have reached the save and not
  // just the model in memory.
  Relaunch();
  EXPECT_EQ(Models().Storage().car_state().headType, 2);
}

TEST_F(BoardingTest, LeavingEndsTheTutorialStepsThatWaitForIt) {
  struct Case {
    int32_t step;
    int32_t after;  // 0: untouched
  };
  // Only 10005 and 10015 wait for the worker to leave. Their neighbours 10004, 10006 and 10016
  // show that the match is exact and not a range.
  const Case cases[] = {{10005, 10006}, {10015, 10016}, {10004, 0}, {10006, 0}, {10016, 0}, {0, 0}, {99999, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    game().playerInCar();
    // Puts a hand on the home button, so the rows can tell whether leaving removed it or left it
    // alone.
    guide->ShowWeakGuide(hud->btn_home->transform(), hud->transform(), GuideFingerType::RightUp, nullptr, {0, 0});
    Take();
    game().playerOutCar(false);
    auto t = Take();
    // Leaving without a reset records seven lines, at indexes 0 to 6, so anything from index 7 on
    // comes from the tutorial.
    auto afterLeave = std::vector<std::string>(t.begin() + 7, t.end());  // after "msg Update_Player_InCar_State"
    ASSERT_EQ(t[6], "msg Update_Player_InCar_State");
    if (c.after == 0) {
      EXPECT_TRUE(afterLeave.empty());
      EXPECT_EQ(Models().Storage().guideSubStep(), c.step);
      EXPECT_EQ(guide->activeGuides.size(), 1u);
    } else {
      // The old step ends first, then the switch runs with logging, and that run logs the start of
      // the next step. For 10005 this gives the end of 10005 and the start of 10006.
      EXPECT_EQ(afterLeave,
                (std::vector<std::string>{"event guide {\"type\":\"guide_end\",\"step\":\"" + std::to_string(c.step) +
                                              "\",\"result\":\"1\",\"dur\":\"0\",\"reason\":\"0\"}",
                                          "board CheckGuide 1",
                                          "event guide {\"type\":\"guide_start\",\"step\":\"" +
                                              std::to_string(c.after) + "\",\"op\":\"2\"}"}));
      EXPECT_EQ(Models().Storage().guideSubStep(), c.after);
      EXPECT_TRUE(guide->activeGuides.empty());  // the hand on btn_home is gone
    }
    // The rows that leave the tutorial alone still have their hand, which must not be counted in
    // the next row.
    guide->StopAllGuides();
  }
}

TEST_F(BoardingTest, JoystickMovesFromADeflectionOfOneTenth) {
  EXPECT_FALSE(game().isJoystickMove());  // no joystick
  auto& ui = h.ui();
  // Centres each box on its parent, so the handle rests in the middle of the background and the
  // offset starts at zero.
  auto box = [&](engine::Transform* parent, const std::string& name, engine::Vector2 size) {
    auto* rt = Make(name, parent)->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    return rt;
  };
  auto* area = box(&ui.layer("UI/Layer"), "Stick", {600, 600});
  area->gameObject()->AddComponent<engine::Image>();
  auto* background = box(area->transform(), "Background", {200, 200});  // radius 100
  auto* stick = area->gameObject()->AddComponent<engine::Joystick>();
  stick->SetHandle(box(background->transform(), "Handle", {50, 50}));
  board->Joystick = stick;

  struct Case {
    float dx, dy;
    bool moving;
  };
  // The distance counts, not each axis: with a radius of 100 the limit is 10 pixels. (6, 7) is
  // about 9.2 away and does not count, (6, 9) is about 10.8 and does, and exactly 10 counts as
  // moving.
  const Case cases[] = {{0, 0, false}, {6, 7, false}, {6, 9, true}, {10, 0, true}, {0, -9.9f, false}, {-60, 0, true}};
  const engine::Vector2 press{700, 900};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    ui.events().PointerDown(press, 0);
    ui.events().PointerMove({press.x + c.dx, press.y + c.dy}, 0);
    EXPECT_EQ(game().isJoystickMove(), c.moving);
    // Lifting the pointer ends the drag, so the next row starts from a fresh press.
    ui.events().PointerUp({press.x + c.dx, press.y + c.dy}, 0);
  }
  // The HUD went, and with it the joystick.
  board->Joystick.Reset();
  EXPECT_FALSE(game().isJoystickMove());
}

TEST_F(BoardingTest, TheStepSwitchLogsTheStartOfStepsThatShowSomething) {
  auto start = [](int step) {
    return "event guide {\"type\":\"guide_start\",\"step\":\"" + std::to_string(step) + "\",\"op\":\"2\"}";
  };
  struct Case {
    int32_t step;
    bool logs;
  };
  const Case cases[] = {{10001, true},  {10006, true},  {10016, true},  {10031, true}, {10003, false},
                        {10005, false}, {10015, false}, {99999, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    Take();
    board->CheckGuide(true);
    // This run must add nothing: the expected list holds a single start for both runs together.
    board->CheckGuide(false);
    auto events = Only(Take(), "event guide");
    EXPECT_EQ(events, c.logs ? std::vector<std::string>{start(c.step)} : std::vector<std::string>{});
  }
  // A pending side step logs its start on every run, whatever addLog says.
  SetStep(99999);
  Models().Storage().addGuideSpecialStep(18001);
  Take();
  board->CheckGuide(false);
  EXPECT_EQ(Only(Take(), "event guide"), (std::vector<std::string>{start(18002)}));
  // 19003 makes 19004 pending while 18002 still is, and only 19004 logs, so it goes first.
  Models().Storage().addGuideSpecialStep(19003);
  board->CheckGuide(false);
  EXPECT_EQ(Only(Take(), "event guide"), (std::vector<std::string>{start(19004)}));
  // With both side steps marked as done nothing is pending, and step 99999 logs no start of its
  // own.
  Models().Storage().addGuideSpecialStep(19004);
  Models().Storage().addGuideSpecialStep(18002);
  board->CheckGuide(false);
  EXPECT_TRUE(Only(Take(), "event guide").empty());
}

}  // namespace
}  // namespace game::test

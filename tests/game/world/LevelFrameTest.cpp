/*
 * Drives a built level frame by frame and checks what the board's per-frame work does: development
 * keys, stick movement, buff expiry, saving of ore lists, interstitial requests, thrown ore and
 * the start of the tutorial. Input goes in through replaceable hooks or pointer events, a frame or
 * a stretch of time is run, and the result is read from the game state, the storage model or
 * recording subclasses put in place of the real controllers. Tests that depend on what exists
 * before the board does, such as an unlock flag or an open popup, set it up first and build the
 * level themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITestUtil.h"
#include "framework/ui/ScreenProbes.h"
#include "framework/ui/UIManager.h"
#include "game/buff/PlayerSpeedUpBuff.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/RulesFixture.h"
#include "game/world/LevelFixture.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

// Records the directions it is given instead of acting on them, so a test can count the calls and
// read the last one.
struct StickWorker : PlayerCtrl {
  std::vector<Vector3> moves;
  void Move(Vector3 d) override { moves.push_back(d); }
};
struct StickCar : PlayerCar {
  std::vector<Vector3> moves;
  void Move(Vector3 d) override { moves.push_back(d); }
};
// Counts the requests for the first-move hint, which lets a test tell one showing from a repeated
// one.
struct HintGuide : UIGuideCtrl {
  int shown = 0;
  void showFirstGuide() override { ++shown; }
};
// Turns guide calls into strings in call order, so a single vector comparison checks which calls
// came, on which object and in what sequence. An absent arrow text is written as '' and so looks
// the same as an empty one.
struct TraceGuideCtrl : GuideCtrl {
  std::vector<std::string> calls;
  void ShowGuideLine(engine::Ref<engine::Transform> target) override {
    calls.push_back("line " + target->gameObject()->name());
  }
  void ShowArrow(engine::Ref<engine::Transform> target, std::optional<std::string> text) override {
    calls.push_back("arrow " + target->gameObject()->name() + " '" + text.value_or("") + "'");
  }
};

class LevelFrameTest : public LevelTest {
 protected:
  // The first frame is run here, so work that the board does once at its start is over before a
  // test body begins.
  void SetUp() override {
    LevelTest::SetUp();
    board = Build();
    ASSERT_NE(board, nullptr);
    te.Frames(1);
    Take();
  }
  GameBoard* board = nullptr;
};

// Pairs of keys show the precedence. "SQ" adds money but no iron, so S wins over Q; "DQ" and "AQ"
// add nothing, so D and A keep Q from acting; "QW" adds iron and leaves the guide alone, so Q wins
// over W.
TEST_F(LevelFrameTest, TheFirstDevelopmentKeyPressedInTheOrderSADQWActsAlone) {
  auto* guide = engine::GameObject::Create("WorldGuide")->AddComponent<TraceGuideCtrl>();
  board->GuideCtrl = guide;
  std::set<char> down;
  // The hook reads `down` through a reference, so changing the set changes the held keys without
  // installing a new hook.
  GameBoard::devKeyDown = [&](char key) { return down.count(key) > 0; };
  struct Case {
    const char* keys;
    bool testBuild;
    int64_t money;
    size_t iron;
    std::vector<std::string> guide;
  };
  const Case cases[] = {
      {"S", true, 1000, 0, {}}, {"SQ", true, 1000, 0, {}},
      {"DQ", true, 0, 0, {}},   {"Q", true, 0, 50, {}},
      {"AQ", true, 0, 0, {}},   {"W", true, 0, 0, {"line CollectArea", "arrow CollectArea ''"}},
      {"QW", true, 0, 50, {}},  {"S", false, 0, 0, {}},
      {"Q", false, 0, 0, {}},   {"W", false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.testBuild ? "" : " without the test setting"));
    GameBoard::devKeysEnabled = c.testBuild;
    // The list and the dirty marks are emptied for each row; otherwise the 50 ores of the "Q" row
    // would still be counted in the rows after it.
    game().collectAreaOres.clear();
    game().saves.dirtyCollectTypes.clear();
    guide->calls.clear();
    // Money is not reset between rows, so the check compares the difference: after "S" and "SQ"
    // the balance is already 2000 higher.
    const int64_t money = Models().Currency().Money;
    // The set is ordered by character and not by the text of the row, so "SQ" and "QS" would be
    // the same input. Precedence can come only from the board.
    down = std::set<char>(c.keys, c.keys + std::strlen(c.keys));
    te.Frames(1);
    down.clear();
    EXPECT_EQ(Models().Currency().Money - money, c.money);
    EXPECT_EQ(game().collectAreaOres.size(), c.iron);
    // The collect area is marked for saving exactly in the rows that add iron; a key that leaves
    // the area alone must not cause a save.
    EXPECT_EQ(game().saves.dirtyCollectTypes.count(SaveTriggerType::Collect), c.iron > 0 ? 1u : 0u);
    EXPECT_EQ(guide->calls, c.guide);
  }
}

TEST_F(LevelFrameTest, TheKeyALaysTheCollectAreaOutAgain) {
  GameBoard::devKeyDown = [](char key) { return key == 'A'; };
  // With the setting off, the held key must leave the shifted ore where it is. That first frame
  // also shows that nothing else puts it back, so the return after switching the setting on is the
  // key's doing.
  GameBoard::devKeysEnabled = false;
  game().AddCollectOre(OreType::Iron, 3, false, false);
  OreItem* top = game().collectAreaOres.back().Get();
  const Vector3 slot = top->transform()->localPosition();
  // Moves the last ore two units off its slot, far beyond the 1e-4 tolerance used for the return.
  top->transform()->SetLocalPosition(slot + Vector3{2, 0, 0});
  te.Frames(1);
  EXPECT_NE(top->transform()->localPosition().x, slot.x);
  GameBoard::devKeysEnabled = true;
  te.Frames(1);
  EXPECT_NEAR(top->transform()->localPosition().x, slot.x, 1e-4f);
}

/// The HUD's joystick: a 600 x 600 touch area whose stick has radius 100, so a drag of n pixels
/// is a deflection of n / 100.
class StickTest : public LevelFrameTest {
 protected:
  // The base set-up has to come first because it supplies the board. The recorders are added to
  // the objects that already stand for the worker and the vehicle, and then replace the board's
  // references to them.
  void SetUp() override {
    LevelFrameTest::SetUp();
    auto* area = engine::uitest::MakeBox(te.scene(), &h.ui().layer("UI/Layer"), "Stick", {600, 600});
    area->gameObject()->AddComponent<engine::Image>();
    auto* background = engine::uitest::MakeBox(te.scene(), area->transform(), "Background", {200, 200});
    auto* handle = engine::uitest::MakeBox(te.scene(), background->transform(), "Handle", {50, 50});
    stick = area->gameObject()->AddComponent<engine::Joystick>();
    stick->SetHandle(handle);
    board->Joystick = stick;
    worker = board->gameObject()->transform()->Find("Player")->gameObject()->AddComponent<StickWorker>();
    car = board->PlayerCar->gameObject()->AddComponent<StickCar>();
    board->PlayerCtrl = worker;
    board->PlayerCar = car;
    hint = engine::GameObject::Create("Guide")->AddComponent<HintGuide>();
    game().uiGuideCtrl = hint;
    // The pointer goes down in the middle of the area and stays down, so the tests can deflect the
    // stick with moves alone.
    h.ui().events().PointerDown(centre, 0);
    te.Frames(1);
  }
  // The offset is measured from the centre, not from the last position. Two calls with 10 leave
  // the deflection at 0.1 and just run one more frame.
  void Push(float pixels) {
    h.ui().events().PointerMove({centre.x + pixels, centre.y}, 0);
    te.Frames(1);
  }
  engine::Joystick* stick = nullptr;
  StickWorker* worker = nullptr;
  StickCar* car = nullptr;
  HintGuide* hint = nullptr;
  const engine::Vector2 centre{540, 960};
};

// The limit for clearing the flag is 0.1 inclusive, on foot and in the vehicle: 9.9 pixels give
// 0.099 and leave it set, 10 pixels give 0.1 and clear it. Movement has no such limit, since even
// 0.05 reaches the vehicle.
TEST_F(StickTest, TheStickMovesTheWorkerOrTheVehicleEveryFrameAndClearsFirstOperOnce) {
  auto& storage = Models().Storage();
  struct Case {
    const char* name;
    bool inCar;
    float pixels;
    bool clears;
  };
  const Case cases[] = {
      {"on foot at 0.09", false, 9.0f, false}, {"on foot at 0.1", false, 10.0f, true},
      {"driving at 0.05", true, 5.0f, false},  {"driving at 0.099", true, 9.9f, false},
      {"driving at 0.1", true, 10.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storage.SetFirstOper(true);
    hint->shown = 0;
    worker->inCar = c.inCar;
    worker->moves.clear();
    car->moves.clear();
    Push(c.pixels);
    // The second identical push gives a second frame, which proves that movement is sent per frame
    // and not per change, and that the hint does not come again once the flag is cleared.
    Push(c.pixels);
    ASSERT_NEAR(stick->Horizontal(), c.pixels / 100.0f, 1e-4f);
    const auto& moved = c.inCar ? car->moves : worker->moves;
    const auto& idle = c.inCar ? worker->moves : car->moves;
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NEAR(moved.back().x, c.pixels / 100.0f, 1e-4f);
    EXPECT_EQ(moved.back().y, 0.0f);
    EXPECT_TRUE(idle.empty());
    EXPECT_EQ(storage.FirstOper(), !c.clears);
    EXPECT_EQ(hint->shown, c.clears ? 1 : 0) << "the hint is told once";
  }
  // At rest the worker is still told, with a zero direction.
  worker->inCar = false;
  worker->moves.clear();
  h.ui().events().PointerUp(centre, 0);
  te.Frames(2);
  ASSERT_FALSE(worker->moves.empty());
  EXPECT_EQ(worker->moves.back().Magnitude(), 0.0f);
}

TEST_F(LevelFrameTest, ABuffRunsOutByTheBoardsTickAlone) {
  game().buffMgr.Add(std::make_shared<PlayerSpeedUpBuff>("speed", 30000));
  ASSERT_TRUE(game().buffMgr.HasType(BuffType::PlayerSpeedUp));
  // The clock ticks whole milliseconds, 16 of each 1/60 s frame: 30 s of buff last 1875 frames.
  te.Frames(1874);
  // 1874 x 16 = 29984 ms, still 16 ms short; the next frame reaches exactly 30000, and the buff
  // must end on it.
  EXPECT_TRUE(game().buffMgr.HasType(BuffType::PlayerSpeedUp));
  te.Frames(1);
  EXPECT_FALSE(game().buffMgr.HasType(BuffType::PlayerSpeedUp));
}

TEST_F(LevelFrameTest, TheOreListsReachTheDiskWithinTwoSecondsOfAChange) {
  OreItem* item = game().GenerateOreItem(OreType::Copper, board->OreItemParent.Get(), Vector3{3, 0.2f, 8});
  ASSERT_NE(item, nullptr);
  // The number 77 is what identifies this item after the relaunch.
  item->init(77);
  game().AddOreItem(item);
  game().AddSaveOreItem(item);
  game().AddCollectOre(OreType::Iron, 4, true, false);
  // Two seconds of game time, each frame as long in real time as on a device, so the worker turns
  // get the time they would have there.
  for (int i = 0; i < 120; ++i) {
    te.Frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  // These must hold before the level is torn down; otherwise a save made during teardown could
  // hide a missing one.
  EXPECT_FALSE(game().saves.needSaveOre);
  EXPECT_TRUE(game().saves.dirtyCollectTypes.empty());
  EXPECT_FALSE(game().oreSaveInFlight());
  // What a new launch reads from the files.
  te.scene().Destroy(level);
  te.Frames(1);
  Relaunch();
  auto& storage = Models().Storage();
  ASSERT_EQ(storage.OreItemList().size(), 1u);
  EXPECT_EQ(storage.OreItemList()[0].Id, 77);
  EXPECT_EQ(storage.Trigger_CollectArea_OreList().size(), 4u);
}

// Derives from the plain level fixture, so a test can set the unlock flag before the board is
// built.
class InterstitialTest : public LevelTest {
 protected:
  size_t Requests() const {
    return static_cast<size_t>(std::count_if(platform_->ads.begin(), platform_->ads.end(), [](const auto& a) {
      return a.format == "interstitial" && a.placement == "interstitial1";
    }));
  }
};

// The running totals are 179.9, 180.1, 359.8 and 360.2 seconds, so both request times, 180 and
// 360, are bracketed from below and above.
TEST_F(InterstitialTest, RequestsComeEvery180SecondsOfGameTimeWhileUnlocked) {
  Models().Storage().SetIsAdInterUnlock(true);
  Build();
  te.Seconds(179.9);
  EXPECT_EQ(Requests(), 0u);
  te.Seconds(0.2);
  EXPECT_EQ(Requests(), 1u);
  te.Seconds(179.7);
  EXPECT_EQ(Requests(), 1u);
  te.Seconds(0.4);
  EXPECT_EQ(Requests(), 2u);
}

TEST_F(InterstitialTest, NoneWhileLockedOrOnceTheBoardIsGone) {
  Build();
  te.Seconds(200);
  EXPECT_EQ(Requests(), 0u);
  Models().Storage().SetIsAdInterUnlock(true);
  // The board was built while locked, so the timer is started by hand after the unlock. The level
  // goes after 100 s, and the next 200 s run well past the 180 s mark without a request.
  level->GetComponent<GameBoard>()->StartInterAd();
  te.Seconds(100);
  te.scene().Destroy(level);
  te.Seconds(200);
  EXPECT_EQ(Requests(), 0u);
}

TEST_F(LevelFrameTest, ABurstThrowsNumberedItemsAroundAndTheyComeToRestOnTheMiningGround) {
  // A loose item already holds number 1, so the wrap goes on to 2.
  OreItem* lying = game().GenerateOreItem(OreType::Iron, board->OreItemParent.Get(), Vector3{-8, 0.2f, 6});
  lying->init(1);
  game().AddOreItem(lying);
  // The first throw takes 999999, the next wraps to 1, finds it held by the lying item and takes
  // 2, and the third takes 3. The counter is left at the last number given.
  Models().Storage().SetgeneratorOreItemCounter(999998);
  // Per item: angle offset, force, lift, torque x, y, z. The middle of every range but the angle's.
  std::vector<double> draws;
  // The angle draws 0.5, 1.0 and 0.0 mean offsets of 0, +15 and -15 degrees on the even spacing of
  // 120, which gives 0, 135 and 225. The draws are used up in order, so a change in the order of
  // the random calls in the burst breaks these expectations.
  for (double angle : {0.5, 1.0, 0.0}) draws.insert(draws.end(), {angle, 0.0, 1.0, 0.5, 0.5, 0.5});
  engine::Random::SetSource(std::make_shared<ScriptedRandom>(draws));
  const Vector3 from{0, 1.2f, 11.3f};
  board->spineOreItem(OreType::Iron, 3, from);
  engine::Random::SetSource(nullptr);

  ASSERT_EQ(game().oreItems.size(), 4u);
  const int32_t wantIds[] = {999999, 2, 3};
  const float wantAngles[] = {0.0f, 120.0f + 15.0f, 240.0f - 15.0f};
  std::vector<OreItem*> thrown;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Index 0 is the lying item, so the thrown ones start at 1.
    OreItem* item = game().oreItems[static_cast<size_t>(i) + 1].Get();
    thrown.push_back(item);
    EXPECT_EQ(item->id, wantIds[i]);
    EXPECT_EQ(item->transform()->parent(), board->OreItemParent.Get());
    EXPECT_NEAR(item->transform()->localScale().x, 0.6f, 1e-6f);
    engine::Rigidbody* body = item->rb.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 0.5f);
    EXPECT_FLOAT_EQ(body->linearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDamping(), 0.5f);
    // Impulse (d 3, 3, d 3) over the mass 0.5: 6 along the turned direction, 6 up.
    const Vector3 v = body->velocity();
    // With x as the first argument the angle is measured from +z towards +x. It comes back between
    // -180 and 180, so the expected 225 appears as -135 and needs 360 added. The limit is -1 and
    // not 0, so that a tiny negative value for the first item is not turned into nearly 360.
    float angle = std::atan2(v.x, v.z) * 180.0f / 3.14159265f;
    if (angle < -1.0f) angle += 360.0f;
    EXPECT_NEAR(angle, wantAngles[i], 0.5f);
    EXPECT_NEAR(std::hypot(v.x, v.z), 6.0f, 0.05f);
    EXPECT_NEAR(v.y, 6.0f, 0.05f);
  }
  EXPECT_EQ(Models().Storage().generatorOreItemCounter(), 3);

  te.Seconds(3.0);
  for (OreItem* item : thrown) {
    SCOPED_TRACE(item->id);
    const Vector3 p = item->transform()->position();
    EXPECT_GE(p.z, 2.3f) << "above the line";
    EXPECT_LT(p.y, 0.6f) << "on the ground";
    EXPECT_LT(item->rb->velocity().Magnitude(), 0.05f) << "at rest";
    EXPECT_LT(std::fabs(p.x), 20.0f);
  }
}

TEST_F(LevelFrameTest, WithoutALoadingPopupTheTutorialResumesOnTheFirstFrame) {
  // The fixture's level saw no loading popup: its first frame resumed the tutorial at step 10001.
  EXPECT_EQ(Models().Storage().guideSubStep(), 10001);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(LevelTest, TheBoardWaitsForTheLoadingPopupThenResumesTheTutorialShowsTheHintAndStartsTheInterstitials) {
  auto& ui = h.manager();
  ui.AddViewConf("Loading", framework::ViewConf(1, "Resources", "Loading/LoadingView"));
  h.AddResource("Loading/LoadingView", framework::uitest::ScreenJson("Loading"));
  engine::Task<> open = ui.LoadPopUp("Loading");
  // The popup must be up before the board is built, because the test is about a board that finds
  // it on its first frame.
  ASSERT_TRUE(PumpUntil([&] { return open.IsDone(); }));
  ASSERT_TRUE(ui.IsShowing("Loading"));
  auto* hint = engine::GameObject::Create("Guide")->AddComponent<HintGuide>();
  game().uiGuideCtrl = hint;
  Models().Storage().SetIsAdInterUnlock(true);
  Build();
  te.Seconds(1.0);
  EXPECT_EQ(Models().Storage().guideSubStep(), 0) << "nothing while the popup is up";
  EXPECT_EQ(hint->shown, 0);
  ui.CloseView("Loading");
  // Seven frames of 1/60 s are about 0.117 s, just over one checking interval.
  te.Frames(7);  // the next check, 0.1 s later
  EXPECT_EQ(Models().Storage().guideSubStep(), 10001);
  EXPECT_EQ(hint->shown, 1) << "the first-move hint";
  // The interstitials count from here: the first 180 s after the popup closed.
  te.Seconds(179.5);
  // About 179.6 s have passed since the popup closed, but over 180 since the board was built. An
  // empty list therefore shows that the count did not start with the board. The next 0.7 s take it
  // to about 180.3.
  EXPECT_TRUE(platform_->ads.empty());
  te.Seconds(0.7);
  EXPECT_EQ(platform_->ads.size(), 1u);
}

// The six references are removed from the site's data and the board must still end up with the
// components on the named nodes. Comparing pointers catches a board that picks or creates a
// different component of the same type.
TEST_F(LevelTest, ZoneReferencesTheSiteLeavesEmptyAreFoundInTheBoardsHierarchy) {
  nlohmann::json site = nlohmann::json::parse(SiteJson());
  auto& fields = site["components"][0]["fields"];
  for (const char* name :
       {"CarInTrigger", "CarOutTrigger", "CollectArea", "SaleTrigger", "ProcessCollider", "ProcessSaleTrigger"})
    fields.erase(name);
  GameBoard* board = Build(site.dump());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(steps, kRebuildSteps);
  EXPECT_EQ(board->CarInTrigger.Get(), At("Boarding/CarInTrigger")->gameObject()->GetComponent<CarInTrigger>());
  EXPECT_EQ(board->CollectArea.Get(),
            At("Buildings/BuildCollect/Finish/CollectArea")->gameObject()->GetComponent<CollectCollider>());
  EXPECT_EQ(
      board->ProcessSaleTrigger.Get(),
      At("Buildings/BuildProcessSale/Finish/ProcessSaleTrigger")->gameObject()->GetComponent<ProcessSaleTrigger>());
  te.Frames(2);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

}  // namespace
}  // namespace game::test

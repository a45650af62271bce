/*
 * Follows a game session through the game model: loading a level, starting, pausing, jumping or
 * restarting, and winning or losing. Level changes are asynchronous tasks, so the tests either run
 * a task to its end or step the engine's time and look at the state in between. Screens, messages,
 * analytics lines and the saved level serve as the evidence. Failure paths are covered as well: a
 * missing level template, a second jump during the first, and models made again while a jump is
 * waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "SessionFixture.h"
#include "engine/core/IdStream.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/buff/CarSpeedUpBuff.h"
#include "game/models/CommonModel.h"
#include "game/screens/LoadingView.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"

namespace game::test {
namespace {

using persistence::CustomPrefesUtil;

// Gives 1 when no level was saved, so a level changed only in the model still reads as 1 here.
int32_t SavedPlayLevel() { return CustomPrefesUtil::GetCommonData<int32_t>("play_level", 1); }

/// The result events of the timeline, taken.
std::vector<std::string> ShowEvents() {
  std::vector<std::string> out;
  for (const auto& line : Timeline())
    if (line.rfind("event show_", 0) == 0) out.push_back(line);
  // The whole timeline is emptied, including lines that were not returned, so anything else of
  // interest must be read before this call.
  Timeline().clear();
  return out;
}

// True when the text occurs anywhere inside one of the lines, not just as a whole line.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(SessionTest, AFreshModelReadsTheSavedLevelAndIsReady) {
  EXPECT_EQ(g().level, 1);
  EXPECT_EQ(g().startLevel, 1);
  EXPECT_EQ(g().status, GameStatus::Ready);
  EXPECT_TRUE(g().SessionId.empty());
  CustomPrefesUtil::SaveCommonData<int32_t>("play_level", 4);
  // The level is read from the save when the model is made, so the saved 4 shows up only after a
  // relaunch.
  Relaunch();
  EXPECT_EQ(g().level, 4);
  EXPECT_EQ(g().startLevel, 4);
}

TEST_F(SessionTest, LoadGameBuildsTheLevelUnderTheRootAndStartsAGame) {
  // Moves the clock off the fixture's start time, so that levelStartTime can match only if it was
  // read when the game started.
  h.clock().Set(kStartMs + 500);
  StartLevel();
  engine::GameObject* level = g().gameMain.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->transform()->parent(), root);
  EXPECT_EQ(level->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_TRUE(level->activeInHierarchy());
  EXPECT_EQ(g().gameBoard.Get(), level->GetComponent<GameBoard>());
  EXPECT_EQ(g().gameRoot.Get(), root);
  EXPECT_EQ(g().status, GameStatus::Going);
  EXPECT_EQ(g().levelStartTime, kStartMs + 500);
  EXPECT_EQ(g().showGameCount, 1);
  // The screen guide opens before the HUD.
  const auto& j = framework::uitest::Journal();
  auto guide = std::find(j.begin(), j.end(), "GameGuide:show");
  auto hud = std::find(j.begin(), j.end(), "Game:show");
  ASSERT_NE(guide, j.end());
  ASSERT_NE(hud, j.end());
  // Both iterators point into the same journal, so the smaller one is the earlier entry; the two
  // asserts above rule out the end iterator.
  EXPECT_LT(guide, hud);
  EXPECT_TRUE(te.Errors().empty());

  // A second root handed in later does not replace the first.
  engine::Transform* other = engine::GameObject::Create("Other")->transform();
  Finish(g().loadGame(other));
  EXPECT_EQ(g().gameRoot.Get(), root);
}

TEST_F(SessionTest, EveryStartedGameHasANewSessionIdAndIsCounted) {
  StartLevel();
  const std::string first = g().SessionId;
  // Starts another game on the level already loaded, which is enough to replace the session id and
  // raise the count to 2.
  Finish(g().startGame());
  auto hex32 = [](const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  EXPECT_TRUE(hex32(first)) << first;
  EXPECT_TRUE(hex32(g().SessionId)) << g().SessionId;
  EXPECT_NE(first, g().SessionId);
  EXPECT_EQ(g().showGameCount, 2);
}

TEST_F(SessionTest, SessionAndAdvertisementIdsRepeatUnderOneSeed) {
  StartLevel();
  auto draw = [&] {
    engine::IdStream::Seed(11);
    Finish(g().startGame());
    // Emptied so that an advertisement id noted during the first draw cannot carry over into the
    // second; equal results then come from the seed.
    Models().Common().logAdIdMap.clear();
    return std::pair{g().SessionId, Models().Common().getAdShowId("upgrade_speed")};
  };
  const auto first = draw();
  EXPECT_EQ(draw(), first);
  EXPECT_NE(first.first, first.second);
  // The id stream is static, so leaving it seeded would make ids in later tests follow from 11.
  engine::IdStream::SeedFromEntropy();
}

struct JumpCase {
  const char* name;
  int32_t jumpTo;
  bool reset;
  int32_t savedAfter;  // "play_level" (1 before: the model's 5 was never saved)
  int32_t levelAfter;
};

class JumpLevelTable : public SessionTest, public ::testing::WithParamInterface<JumpCase> {};

// The jump target always becomes startLevel, but level and the save move only for a higher level
// or a reset. From level 5, a jump to 3 plays 3 and leaves level at 5 and the save at 1; a jump to
// 7 sets all three to 7; a reset to 2 lowers all three to 2.
TEST_P(JumpLevelTable, RaisesOrResetsTheLevelAndAlwaysPlaysTheOneAskedFor) {
  const JumpCase& c = GetParam();
  StartLevel();
  g().level = 5;
  engine::Task<> jump = g().jumpLevel(c.jumpTo, c.reset);
  Finish(jump);
  ASSERT_TRUE(jump.IsSucceeded());
  EXPECT_EQ(SavedPlayLevel(), c.savedAfter);
  EXPECT_EQ(g().level, c.levelAfter);
  EXPECT_EQ(g().startLevel, c.jumpTo);
  EXPECT_EQ(g().status, GameStatus::Going);
}

// The case names become part of the test names, so they may hold only letters and digits and must
// differ from one another.
INSTANTIATE_TEST_SUITE_P(Cases, JumpLevelTable,
                         ::testing::Values(JumpCase{"LowerLevelIsPlayedOnly", 3, false, 1, 5},
                                           JumpCase{"SameLevelIsPlayedOnly", 5, false, 1, 5},
                                           JumpCase{"HigherLevelIsSaved", 7, false, 7, 7},
                                           JumpCase{"ResetSavesEvenALowerLevel", 2, true, 2, 2}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SessionTest, RestartReloadsTheSameLevelAndWritesNothing) {
  StartLevel();
  g().level = 5;
  // Deliberately different from level, so the test can tell a replay of the level being played (3)
  // from a return to the highest one (5).
  g().startLevel = 3;
  Finish(g().restartGame());
  EXPECT_EQ(g().startLevel, 3);
  EXPECT_EQ(g().level, 5);
  EXPECT_EQ(SavedPlayLevel(), 1);
}

TEST_F(SessionTest, ARestartWithATimedBuffRunningDispelsItAndCompletesTheReload) {
  StartLevel();
  // The buff lasts a minute, far longer than the restart takes, so it can go only by being
  // dispelled and not by running out.
  g().buffMgr.Add(std::make_shared<CarSpeedUpBuff>("buffCarSpeedUp", 60000));
  ASSERT_TRUE(g().buffMgr.HasType(BuffType::CarSpeedUp));
  // Cleared so that the removal line found below must come from the restart. That line is logged
  // as an error, so this test cannot expect an empty error list.
  h.te().log().Clear();
  Finish(g().restartGame());
  EXPECT_TRUE(g().buffMgr.buffs().empty());
  const auto errors = h.te().Errors();
  EXPECT_TRUE(Contains(errors, "移除 CarSpeedUpBuff: buffCarSpeedUp, 原因: Dispel"))
      << ::testing::PrintToString(errors);
  EXPECT_TRUE(g().gameBoard);
  EXPECT_EQ(g().status, GameStatus::Going);
}

TEST_F(SessionTest, JumpLevelRunsItsStepsInOrder) {
  StartLevel();
  h.Open("LevelUpView", framework::ViewType::Panel);
  // A reference that turns false once the object is destroyed, which lets the test check the old
  // copy after gameMain has moved on.
  engine::Ref<engine::GameObject> oldLevel = g().gameMain;
  // A stack waiting for its turn is stored before the stacks are emptied.
  auto* item = engine::GameObject::Create("item")->AddComponent<OreItem>();
  item->oreType = OreType::Gold;
  g().onSaleOres.emplace_back(item);
  g().SaveCollect(SaveTriggerType::Sale);

  // The task starts running inside this call and returns at its first wait, so the checks that
  // follow need no frame to pass.
  engine::Task<> jump = g().jumpLevel(2, false);
  // Up to the wait everything happens in the call: the loading popup (a built-in screen) opened,
  // the level let go, the old copy destroyed and every other screen closed.
  EXPECT_EQ(Showing("Loading"), 1u);
  EXPECT_EQ(Models().Storage().Trigger_Sale_OreList(),
            (std::vector<persistence::TriggerOre>{persistence::TriggerOre(3)}));
  EXPECT_TRUE(g().onSaleOres.empty());
  EXPECT_FALSE(g().gameBoard);
  EXPECT_FALSE(oldLevel);
  EXPECT_EQ(Showing("LevelUpView"), 0u);
  EXPECT_EQ(Showing("Game"), 0u);
  EXPECT_EQ(Showing("GameGuide"), 0u);
  EXPECT_EQ(g().startLevel, 2);
  EXPECT_TRUE(g().isJumpingLevel());

  // One second passes before the level is loaded again.
  te.Seconds(0.95);
  EXPECT_FALSE(g().gameMain);
  Finish(jump);
  ASSERT_TRUE(jump.IsSucceeded());
  EXPECT_TRUE(g().gameMain);
  EXPECT_TRUE(g().gameBoard);
  EXPECT_EQ(Showing("Game"), 1u);
  EXPECT_FALSE(g().isJumpingLevel());

  // The loading popup was told to close half a second later.
  auto* loading = dynamic_cast<screens::LoadingView*>(h.manager().GetViewComp("Loading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->loadFin);
  EXPECT_FLOAT_EQ(loading->wait, 0.5f);
  // 0.4 s is still inside the half second; the further 0.2 s makes 0.6 s and passes it.
  te.Seconds(0.4);
  EXPECT_EQ(Showing("Loading"), 1u);
  te.Seconds(0.2);
  EXPECT_EQ(Showing("Loading"), 0u);
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(SessionTest, ASecondJumpWhileOneRunsIsIgnoredAndLogged) {
  StartLevel();
  engine::Task<> first = g().jumpLevel(3, false);
  engine::Task<> second = g().jumpLevel(9, true);
  // An ignored jump counts as finished successfully at once, so a caller waiting on it is not held
  // up and gets no error. Had it run, its reset would have saved level 9.
  EXPECT_TRUE(second.IsSucceeded());
  EXPECT_TRUE(Contains(te.log().Messages(engine::LogLevel::Warning), "already running"));
  Finish(first);
  // The first jump's level, not the second's 9.
  EXPECT_EQ(g().startLevel, 3);
  EXPECT_EQ(g().level, 3);
  EXPECT_EQ(SavedPlayLevel(), 3);
  EXPECT_EQ(Showing("Game"), 1u);
  // Once the first has ended, a jump runs again.
  Finish(g().jumpLevel(4, false));
  EXPECT_EQ(g().startLevel, 4);
}

class NoLevelTemplate : public SessionTest {
 protected:
  // Set in the constructor because SetUp runs afterwards and the base class's part of it comes
  // first.
  NoLevelTemplate() { withLevel_ = false; }
  void SetUp() override {
    SessionTest::SetUp();
    // The package is real and holds one unrelated template, so the load fails on the missing level
    // and not on a missing package.
    h.AddPackageTemplate("Other_Thing", R"({"name": "Thing"})");
    h.BuildPackage();
  }
};

TEST_F(NoLevelTemplate, LoadGameFailsAndStartsNothing) {
  engine::Task<> load = g().loadGame(root);
  Finish(load);
  ASSERT_TRUE(load.IsFailed());
  // Reading the result of a failed task throws its error again in the caller.
  EXPECT_THROW(load.Result(), std::runtime_error);
  EXPECT_EQ(g().status, GameStatus::Ready);
  EXPECT_FALSE(g().gameMain);
  EXPECT_EQ(g().showGameCount, 0);
  EXPECT_EQ(Showing("GameGuide"), 0u);
  EXPECT_EQ(Showing("Game"), 0u);
}

TEST_F(NoLevelTemplate, ARestartFailsWithOneErrorLineAndLeavesTheLoadingPopupUp) {
  g().restartGame().Forget("restart");
  // Passes the one-second wait that comes before the level is loaded again, so the load has been
  // started.
  te.Seconds(1.1);
  // The package answers from a worker thread: give it real time.
  for (int i = 0; i < 2000 && g().isJumpingLevel(); ++i) {
    // Frames alone take almost no real time, so each round also sleeps. The limit of 2000 rounds,
    // at least two seconds of sleep in all, keeps a jump that never ends from hanging the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    te.Frames(1);
  }
  EXPECT_FALSE(g().isJumpingLevel());
  const auto errors = te.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Game_GameMain"), std::string::npos) << errors[0];
  te.Seconds(2.0);
  // The popup is told to close only after a successful load; two seconds are well past the half
  // second it would then have waited.
  EXPECT_EQ(Showing("Loading"), 1u);
  EXPECT_EQ(g().status, GameStatus::Ready);
  EXPECT_EQ(g().showGameCount, 0);
}

TEST_F(SessionTest, PauseTwiceThenResumeOnceReturnsToThePreviousStateAndItsTweens) {
  StartLevel();
  auto& tweens = te.engine().tweens();
  float a = 0.0f;
  engine::Tween playing = tweens.Float(0.0f, 1.0f, 10.0f, [&](float v) { a = v; });
  engine::Tween heldBefore = tweens.Float(0.0f, 1.0f, 10.0f, [](float) {});
  // Paused by hand before the game is. Resuming the game must restart only the tweens that the
  // game's own pause stopped, so this one has to stay held.
  heldBefore.Pause();
  te.Frames(2);

  g().pauseGame();
  // The second pause must not remember Pause as the state to go back to, or the single resume
  // below would leave the game paused. It also sends no second GAME_PAUSE.
  g().pauseGame();
  EXPECT_EQ(g().status, GameStatus::Pause);
  EXPECT_FALSE(playing.IsPlaying());
  EXPECT_EQ(flow.names, (std::vector<std::string>{"GAME_PAUSE()"}));
  // The frame loop goes on while paused; tweens made meanwhile play.
  engine::Tween madeWhilePaused = tweens.Float(0.0f, 1.0f, 10.0f, [](float) {});
  const float aPaused = a;
  te.Frames(5);
  EXPECT_FLOAT_EQ(a, aPaused);
  EXPECT_TRUE(madeWhilePaused.IsPlaying());

  g().resumeGame();
  EXPECT_EQ(g().status, GameStatus::Going);
  EXPECT_TRUE(playing.IsPlaying());
  EXPECT_FALSE(heldBefore.IsPlaying());
  EXPECT_EQ(flow.names, (std::vector<std::string>{"GAME_PAUSE()", "GAME_RESUME()"}));

  // Resuming without a pause changes nothing and says nothing.
  g().resumeGame();
  EXPECT_EQ(g().status, GameStatus::Going);
  EXPECT_EQ(flow.names.size(), 2u);
}

TEST_F(SessionTest, WinAndLoseEndTheGameOnceWithTheirEvent) {
  struct Case {
    GameStatus state;
    const char* event;
  };
  for (const Case& c : {Case{GameStatus::Lose, "show_lose"}, Case{GameStatus::Win, "show_win"}}) {
    SCOPED_TRACE(c.event);
    // Puts the game back to Going so that the next state is a real change; setting a state it
    // already has does nothing.
    g().setGameState(GameStatus::Going);
    g().startLevel = 6;
    // The duration is the clock minus this start: kStartMs - (kStartMs - 2500) = 2500 ms. The
    // reported level is startLevel, here 6.
    g().levelStartTime = kStartMs - 2500;
    h.clock().Set(kStartMs);
    flow.names.clear();
    Take();
    g().setGameState(c.state);
    g().setGameState(c.state);  // the same state again does nothing
    EXPECT_EQ(flow.names, (std::vector<std::string>{"GAME_OVER()"}));
    EXPECT_EQ(ShowEvents(),
              (std::vector<std::string>{std::string("event ") + c.event + R"( {"level":"6","duration":"2500"})"}));
    // The GameOver screen is looked for after one frame.
    te.Frames(1);
    EXPECT_EQ(Showing("GameOver"), 1u);
    // Closed so that the second round counts its own screen and not the one left from the first.
    h.manager().CloseView("GameOver");
  }
  // Every other state changes status only.
  flow.names.clear();
  g().setGameState(GameStatus::Ready);
  EXPECT_TRUE(flow.names.empty());
  EXPECT_TRUE(ShowEvents().empty());
}

TEST_F(SessionTest, GuideStepsMeasureFromTheLastStart) {
  h.clock().Set(kStartMs);
  g().LogGuideEnd(10001);  // no start yet: two reads of one clock
  g().LogGuideStart(10020, 1);
  h.clock().Advance(1500);
  g().LogGuideEnd(10020);
  h.clock().Advance(500);
  // An end does not reset the measurement, and a step without its own start uses the last one
  // logged: 1500 + 500 = 2000 ms since step 10020 began.
  g().LogGuideEnd(10021);
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        R"(event guide {"type":"guide_end","step":"10001","result":"1","dur":"0","reason":"0"})",
                        R"(event guide {"type":"guide_start","step":"10020","op":"1"})",
                        R"(event guide {"type":"guide_end","step":"10020","result":"1","dur":"1500","reason":"0"})",
                        R"(event guide {"type":"guide_end","step":"10021","result":"1","dur":"2000","reason":"0"})"}));
}

TEST_F(SessionTest, AJumpThatOutlivesItsModelStopsQuietly) {
  StartLevel();
  g().jumpLevel(2, false).Forget("jump");
  Relaunch();  // the models made again while the jump waits out its second
  // Long enough for the one-second wait to end, so the old jump wakes with its model gone. It must
  // neither load a level into the new model nor log an error.
  te.Seconds(1.5);
  EXPECT_EQ(g().status, GameStatus::Ready);
  EXPECT_FALSE(g().gameMain);
  EXPECT_FALSE(g().isJumpingLevel());
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(SessionTest, TheLoadingBarFillsForwardAndThePopupClosesOnce) {
  h.AddResource("Loading/LoadingView", R"({"name": "LoadingView",
      "components": [{"type": "RectTransform"},
                     {"type": "LoadingView", "fields": {"_slider": {"ref": "Bar"}, "_progressText": {"ref": "Label"},
                                                         "_content": {"ref": "Bar"}, "_animType": 1}}],
      "children": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
                   {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
  ASSERT_TRUE(h.Open("Loading", framework::ViewType::PopUp));
  ASSERT_TRUE(h.Open("Loading", framework::ViewType::PopUp));  // a second one that keeps loading
  auto* view = dynamic_cast<screens::LoadingView*>(h.manager().GetViewComp("Loading"));
  ASSERT_NE(view, nullptr);
  auto& bar = te.Get<engine::Slider>("UI/PopUp/LoadingView/Bar");
  auto& label = te.Get<engine::Text>("UI/PopUp/LoadingView/Label");
  te.Seconds(4.0);
  // The bar has covered 0.4 after four seconds, which puts it ahead of the new, shorter span
  // started below.
  EXPECT_NEAR(bar.value(), 0.4f, 0.01f);
  view->WaitClose(0.1f);
  te.Frames(1);  // a sixth of the new span: the label starts again, the bar does not move back
  EXPECT_NEAR(bar.value(), 0.4f, 0.01f);
  // One frame of 1/60 s out of 0.1 s is 16.67%, shown without its fraction. The bar ignores 0.167
  // because it is already at 0.4.
  EXPECT_EQ(label.text(), "16%");
  // With the frame above this makes about 0.117 s, past the 0.1 s span, so the bar must be full.
  te.Seconds(0.1);
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  te.Seconds(0.5);
  // Only the finished popup went, although it kept updating through its closing animation; the
  // one still loading stays up.
  EXPECT_EQ(Showing("Loading"), 1u);
}

class CustomDataPlatform : public TimelinePlatform {
 public:
  // Points at the test's own vector because the platform object itself is moved into the helper.
  std::vector<std::string>* sent = nullptr;
  void SetCustomData(std::string_view json) override { sent->emplace_back(json); }
};

TEST_F(SessionTest, SetCustomDataHandsTheLevelAsANumber) {
  std::vector<std::string> sent;
  auto p = std::make_unique<CustomDataPlatform>();
  p->sent = &sent;
  platform::PlatformHelper::SetPlatform(std::move(p));
  g().level = 12;
  g().SetCustomData();
  // The level is a bare JSON number here, unlike the analytics events above, which write their
  // numbers as strings.
  EXPECT_EQ(sent, (std::vector<std::string>{R"({"level":12})"}));
}

}  // namespace
}  // namespace game::test

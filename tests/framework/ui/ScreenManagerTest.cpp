/*
 * Drives the screen manager through opening, showing again, closing, failing and reporting page
 * views, with templates that load at once or frames later. Each template carries a probe screen
 * that writes its hooks to a journal shared by all tests, so SetUp clears it before registering
 * the view table and templates. Tests then compare four things: the journal, the children of the
 * UI layers, the manager's showing list, and the sounds, vibrations and events the harness
 * records. Frames and clock are advanced by hand, and many tests clear the journal or the events
 * midway so that they see one step alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/LayerMask.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/ScreenProbes.h"
#include "framework/ui/UIManager.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

namespace framework {
namespace {

using orefield::test::ScreenHarness;
using orefield::test::TestEngine;
using uitest::Journal;
using uitest::ProbeView;
using uitest::ScreenJson;

class ScreenManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::RegisterProbes();
    Journal().clear();
    // Built-in screens load at once; "Slow" and "SlowLayer" come from the default package, frames later.
    h.manager().Init({
        {"Loading", ViewConf(1, "Resources", "Loading/LoadingView")},
        {"MsgTip", ViewConf(2, "Resources", "Tip/MsgTip")},
        {"Game", ViewConf(4, "Resources", "UI_GameView")},
        {"GamePause", ViewConf(6, "Resources", "UI_GamePause")},
        {"UpgradeView", ViewConf(8, "Resources", "UI_UpgradeView")},
        {"NetErrView", ViewConf(15, "Resources", "UI_NetErrView")},
        {"Slow", ViewConf(20, "UI_Slow")},
        {"SlowLayer", ViewConf(21, "UI_SlowLayer")},
    });
    h.AddResource("Loading/LoadingView", ScreenJson("Loading"));
    h.AddResource("UI_GameView", ScreenJson("Game"));
    h.AddResource("UI_GamePause", ScreenJson("GamePause"));
    h.AddResource("UI_UpgradeView", ScreenJson("UpgradeView"));
    h.AddResource("UI_NetErrView", ScreenJson("NetErrView"));
    h.AddPackageTemplate("UI_Slow", ScreenJson("Slow"));
    h.AddPackageTemplate("UI_SlowLayer", ScreenJson("SlowLayer"));
    h.BuildPackage();
  }
  UIManager& m() { return h.manager(); }
  engine::Transform& Layer(const char* path) { return h.ui().layer(path); }
  // Keys in the order of the showing list, which is not the order of the child objects. A key open
  // twice appears twice.
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (const auto& i : UIManager::Instance().showingList) out.push_back(i->ViewId);
    return out;
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& j : Journal()) n += j == entry ? 1 : 0;
    return n;
  }

  TestEngine te;
  ScreenHarness h{te};
};

TEST_F(ScreenManagerTest, PanelsAndLayersDoNotStackPopupsDo) {
  EXPECT_TRUE(h.Open("GamePause", ViewType::Panel));
  EXPECT_TRUE(h.Open("GamePause", ViewType::Panel));
  // The second open succeeds but neither makes an object nor shows the first one again.
  EXPECT_EQ(Layer("UI/Panel").childCount(), 1);
  EXPECT_EQ(Count("GamePause:show"), 1);

  ASSERT_TRUE(h.Open("NetErrView", ViewType::PopUp));
  ASSERT_TRUE(h.Open("NetErrView", ViewType::PopUp));
  ASSERT_EQ(Layer("UI/PopUp").childCount(), 2);
  engine::Ref<engine::GameObject> older = Layer("UI/PopUp").GetChild(0)->gameObject();
  engine::Ref<engine::GameObject> newer = Layer("UI/PopUp").GetChild(1)->gameObject();
  m().CloseView("NetErrView");
  // No frame is stepped here: this template has no animation, so the older popup has to be gone
  // when CloseView returns. A close by key takes the first popup of that key, and the newer one
  // stays.
  EXPECT_FALSE(older);
  EXPECT_TRUE(newer);
  EXPECT_EQ(m().GetViewComp("NetErrView"), newer->GetComponent<ProbeView>());

  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  ASSERT_TRUE(h.Open("UpgradeView", ViewType::Layer));
  EXPECT_EQ(Layer("UI/Layer").GetChild(1)->name(), "UpgradeView");
  Journal().clear();
  EXPECT_TRUE(h.Open("Game", ViewType::Layer, ViewContextData(7)));
  EXPECT_EQ(Layer("UI/Layer").childCount(), 2);
  EXPECT_EQ(Layer("UI/Layer").GetChild(1)->name(), "Game");  // shown again and brought to the front
  // No "awake" line, so the same object was reused. Without an animation the animation hook comes
  // before the show hook.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Game:animDone", "Game:show"}));
  EXPECT_EQ(std::any_cast<int>(static_cast<ProbeView*>(m().GetViewComp("Game"))->firstParameter), 7);
  // Only the child order changed when Game came to the front; its list entry keeps its place
  // before UpgradeView. One NetErrView is left of the two.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"GamePause", "NetErrView", "Game", "UpgradeView"}));
}

TEST_F(ScreenManagerTest, AnOpenScreenFillsItsLayerOnTheUiRenderLayer) {
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  engine::GameObject& game = te.Get("UI/Layer/Game");
  auto* rt = game.GetComponent<engine::RectTransform>();
  EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
  EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
  EXPECT_EQ(rt->sizeDelta(), engine::Vector2(0, 0));
  // Anchors from 0 to 1 with a zero sizeDelta stretch the screen to its parent, so this is the
  // parent's size.
  EXPECT_EQ(rt->size(), engine::Vector2(1080, 1920));
  // A button two levels down is checked, since setting the render layer on the root alone would
  // not reach it.
  EXPECT_EQ(te.Get("UI/Layer/Game/Content/Btn").layer(), engine::LayerMask::NameToLayer("UI"));
  EXPECT_EQ(m().GetViewInfo("Game")->ViewType, ViewType::Layer);
}

TEST_F(ScreenManagerTest, OpenAndCloseWhileLoading) {
  engine::Task<> first = m().LoadPanel("Slow");
  EXPECT_TRUE(m().IsShowing("Slow"));  // an entry from the start of the request
  EXPECT_EQ(m().GetViewComp("Slow"), nullptr);
  engine::Task<> second = m().LoadPanel("Slow");
  EXPECT_TRUE(second.IsSucceeded());  // nothing to do: it is loading already
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Slow"}));
  ASSERT_TRUE(h.Wait(first));
  EXPECT_EQ(Layer("UI/Panel").childCount(), 1);

  // A layer still loading cannot be shown again: that request fails and changes nothing.
  engine::Task<> layer = m().LoadLayer("SlowLayer");
  engine::Task<> again = m().LoadLayer("SlowLayer");
  EXPECT_TRUE(again.IsFailed());
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Slow", "SlowLayer"}));
  ASSERT_TRUE(h.Wait(layer));

  // Closed while loading: never shown, no page view, gone from the list at once.
  m().CloseView("Slow");
  // Lets the closed screen finish going before the journal is cleared; its destroy line could
  // otherwise land in the journal expected to be empty below.
  te.Frames(1);
  h.events.clear();
  Journal().clear();
  engine::Task<> closed = m().LoadPanel("Slow");
  m().CloseView("Slow");
  EXPECT_FALSE(m().IsShowing("Slow"));
  // The load still runs to its end and counts as a success, although its screen was closed on the
  // way.
  ASSERT_TRUE(h.Wait(closed));
  EXPECT_TRUE(closed.IsSucceeded());
  EXPECT_EQ(Layer("UI/Panel").childCount(), 0);
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(h.events.empty());
}

TEST_F(ScreenManagerTest, PageViewsReportTheirPageTheOneBeforeAndTheTimeTaken) {
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  engine::Task<> slow = m().LoadPanel("Slow");
  h.clock().Advance(250);  // the template takes a quarter second to arrive
  ASSERT_TRUE(h.Wait(slow));
  // Time that passes between two opens belongs to neither: GamePause below still reports a
  // duration of 0.
  h.clock().Advance(1000);
  ASSERT_TRUE(h.Open("GamePause", ViewType::Panel));
  ASSERT_EQ(h.events.size(), 3u);
  for (const auto& e : h.events) EXPECT_EQ(e.category, "game_basic");
  // Nothing was open before the first screen, hence from_id 0.
  EXPECT_EQ(h.events[0].json, R"({"type":"page_view","page_id":"4","from_id":"0","dur":"0"})");
  EXPECT_EQ(h.events[1].json, R"({"type":"page_view","page_id":"20","from_id":"4","dur":"250"})");
  EXPECT_EQ(h.events[2].json, R"({"type":"page_view","page_id":"6","from_id":"20","dur":"0"})");

  // Overlapping opens: the one before is read from the list when the page view is sent.
  m().CloseAllExceptLoading();
  te.Frames(1);
  h.events.clear();
  engine::Task<> late = m().LoadPopUp("Slow");
  ASSERT_TRUE(h.Open("NetErrView", ViewType::PopUp));
  ASSERT_TRUE(h.Wait(late));
  ASSERT_EQ(h.events.size(), 2u);
  // NetErrView overtakes Slow, which is still loading but already has its entry, so 20 is the page
  // before 15.
  EXPECT_EQ(h.events[0].json, R"({"type":"page_view","page_id":"15","from_id":"20","dur":"0"})");
  // When Slow arrives the list reads Slow, NetErrView. The entry next to last is Slow itself, so
  // from_id equals page_id here.
  EXPECT_EQ(h.events[1].json, R"({"type":"page_view","page_id":"20","from_id":"20","dur":"0"})");
}

TEST_F(ScreenManagerTest, CloseAllButLoadingGoesFromTheLastOpened) {
  ASSERT_TRUE(h.Open("Loading", ViewType::PopUp));
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  ASSERT_TRUE(h.Open("UpgradeView", ViewType::Panel));
  // The start hooks are written on the first frame, so they have to be out of the way before the
  // journal is cleared.
  te.Frames(1);
  Journal().clear();
  m().CloseAllExceptLoading();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Loading"}));
  te.Frames(1);
  // The reverse of the opening order. Loading was opened first and is passed over.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"UpgradeView:destroy", "Game:destroy"}));
}

TEST_F(ScreenManagerTest, ActiveButtonsClickWithSoundAndVibration) {
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  Journal().clear();
  EXPECT_TRUE(h.ui().Click("UI/Layer/Game/Content/Btn"));
  // The probe's own listener writes this line; the sound and the vibration come on top of it from
  // the screen's base.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Game:own Btn"}));
  EXPECT_EQ(h.sounds, (std::vector<std::string>{"Sounds_click"}));
  EXPECT_EQ(h.vibrations, (std::vector<std::pair<int64_t, int32_t>>{{20, 50}}));

  // Inactive when the screen opened and shown later: it clicks too.
  te.Get("UI/Layer/Game/Content/Hidden").SetActive(true);
  EXPECT_TRUE(h.ui().Click("UI/Layer/Game/Content/Hidden"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Game:own Btn", "Game:own Hidden"}));
  EXPECT_EQ(h.sounds, (std::vector<std::string>{"Sounds_click", "Sounds_click"}));
  EXPECT_EQ(h.vibrations, (std::vector<std::pair<int64_t, int32_t>>{{20, 50}, {20, 50}}));
}

TEST_F(ScreenManagerTest, AScreensOwnCloseClosesThatScreenNotTheFirstOfItsKey) {
  struct Case {
    const char* name;
    bool newerFirst;  // the newer popup closes itself first, else the older does
  };
  for (const Case& c : {Case{"newer first", true}, Case{"older first", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(h.Open("NetErrView", ViewType::PopUp));
    ASSERT_TRUE(h.Open("NetErrView", ViewType::PopUp));
    ASSERT_EQ(Layer("UI/PopUp").childCount(), 2);
    engine::Ref<ProbeView> older = Layer("UI/PopUp").GetChild(0)->gameObject()->GetComponent<ProbeView>();
    engine::Ref<ProbeView> newer = Layer("UI/PopUp").GetChild(1)->gameObject()->GetComponent<ProbeView>();
    engine::Ref<ProbeView> first = c.newerFirst ? newer : older;
    engine::Ref<ProbeView> second = c.newerFirst ? older : newer;
    // The newer-first case is the telling one: a close by key would take the older popup, as the
    // lookup finds that one first.
    first->CloseView();
    te.Frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    // The lookup by key has to move on to the survivor, whichever of the two that is.
    EXPECT_EQ(m().GetViewComp("NetErrView"), second.Get());
    second->CloseView();
    te.Frames(1);
    EXPECT_FALSE(second);
    EXPECT_FALSE(m().IsShowing("NetErrView"));
  }
}

TEST_F(ScreenManagerTest, AScreenDestroyedWithoutACloseLeavesNoEntry) {
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  ASSERT_TRUE(h.Open("NetErrView", ViewType::PopUp));
  // Goes straight to the scene, past CloseView, so the manager has to drop the entry because the
  // object died.
  te.scene().Destroy(&te.Get("UI/Layer/Game"));
  te.Frames(1);
  EXPECT_FALSE(m().IsShowing("Game"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"NetErrView"}));
  // The key opens again instead of reading as still loading.
  EXPECT_TRUE(h.Open("Game", ViewType::Layer));
  EXPECT_NE(m().GetViewComp("Game"), nullptr);
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(ScreenManagerTest, AClosingScreensButtonsDoNothing) {
  // Replaces the template from SetUp with an animated one. Without a closing animation the screen
  // would vanish at once and leave no time to click.
  h.AddResource("UI_UpgradeView", ScreenJson("UpgradeView", 1));
  ASSERT_TRUE(h.Open("UpgradeView", ViewType::Panel));
  // The opening takes 0.3 s, so it is over and the close below starts its animation at once.
  te.Seconds(0.5);
  Journal().clear();
  m().CloseView("UpgradeView");
  te.Seconds(0.05);
  EXPECT_TRUE(h.ui().Click("UI/Panel/UpgradeView/Content/Btn"));  // still there, and hit
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(h.sounds.empty());
  // 0.35 s after the close, past the 0.3 s the closing takes.
  te.Seconds(0.3);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"UpgradeView:destroy"}));
  EXPECT_EQ(Layer("UI/Panel").childCount(), 0);
}

TEST_F(ScreenManagerTest, HookOrderAndAnimationByType) {
  struct Sample {
    double at;    // seconds after the open
    float value;  // content scale x (Scale) or local y (MoveUp)
  };
  struct Case {
    const char* name;
    int animType;
    bool content;
    std::vector<std::string> atOpen;  // the journal right after the open
    std::vector<Sample> opening;
    std::vector<Sample> closing;
  };
  // Opening samples count from the open, closing samples from the close. The move starts at -960,
  // half of the 1920 screen height. Both closings overshoot until 0.1 s and end at 0.3 s. At 0.25
  // s a quarter of the scale's way is left, eased to 1.2 * 0.25 * 0.25 = 0.075; at 0.2 s the move
  // is halfway from 100 to -960, which is -430.
  const Case cases[] = {
      {"none", 0, true, {"Game:awake", "Game:animDone", "Game:show"}, {}, {}},
      {"scale without content", 1, false, {"Game:awake", "Game:animDone", "Game:show"}, {}, {}},
      {"scale",
       1,
       true,
       {"Game:awake", "Game:show"},
       {{0.0, 0.0f}, {0.2, 1.2f}, {0.3, 1.0f}},
       {{0.1, 1.2f}, {0.25, 0.075f}}},
      {"move up",
       2,
       true,
       {"Game:awake", "Game:show"},
       {{0.0, -960.0f}, {0.2, 100.0f}, {0.3, 0.0f}},
       {{0.1, 100.0f}, {0.2, -430.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal().clear();
    // Takes the place of the previous case's template under the same path, so the open below uses
    // this case's animation.
    h.AddResource("UI_GameView", ScreenJson("Game", c.animType, c.content));
    ASSERT_TRUE(h.Open("Game", ViewType::Layer));
    EXPECT_EQ(Journal(), c.atOpen);
    // The child "Content" exists in every case; the case without content only leaves out the
    // screen's reference to it.
    engine::Ref<engine::Transform> content = te.Get("UI/Layer/Game").transform()->Find("Content");
    auto value = [&] { return c.animType == 1 ? content->localScale().x : content->localPosition().y; };
    double t = 0;
    for (const Sample& s : c.opening) {
      // Samples hold absolute times, so only the difference is stepped: 0.0, 0.2 and 0.3 become
      // steps of 0, 0.2 and 0.1.
      te.Seconds(s.at - t);
      t = s.at;
      EXPECT_NEAR(value(), s.value, 0.02f) << "opening at " << s.at;
    }
    te.Seconds(0.4 - t);
    // The first frame brought the start hook; the opening animation has ended by now.
    std::vector<std::string> expected = c.atOpen;
    expected.push_back("Game:start");
    // In the other cases the hook ran during the open and is already part of atOpen.
    if (c.animType != 0 && c.content) expected.push_back("Game:animDone");
    EXPECT_EQ(Journal(), expected);

    m().CloseView("Game");
    t = 0;
    for (const Sample& s : c.closing) {
      te.Seconds(s.at - t);
      t = s.at;
      EXPECT_NEAR(value(), s.value, 0.02f) << "closing at " << s.at;
    }
    // Steps to the end of the closing plus two frames, which leaves room for the destruction.
    // Cases without samples have t at 0 and wait the full 0.3 s.
    te.Seconds(0.3 - t + 2.0 / 60);
    EXPECT_FALSE(content);
    EXPECT_EQ(Journal().back(), "Game:destroy");
    EXPECT_EQ(Layer("UI/Layer").childCount(), 0);
  }
}

TEST_F(ScreenManagerTest, ClosedDuringItsOpeningTheScreenFinishesOpeningThenGoes) {
  h.AddResource("UI_GameView", ScreenJson("Game", 1));
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  te.Seconds(0.1);
  // Comes 0.2 s before the opening ends, so the two animations overlap.
  m().CloseView("Game");
  te.Seconds(0.25);  // the opening (ends at 0.3 s) is over, the closing (ends at 0.4 s) is not
  EXPECT_EQ(Count("Game:animDone"), 1);
  EXPECT_EQ(Count("Game:destroy"), 0);
  // Now 0.45 s after the open, past the end of the closing.
  te.Seconds(0.1);
  EXPECT_EQ(Count("Game:destroy"), 1);
}

TEST_F(ScreenManagerTest, MessagesAreRegisteredOnceAcrossShowingsAndDroppedOnDestroy) {
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  auto* game = static_cast<ProbeView*>(m().GetViewComp("Game"));
  EXPECT_EQ(Count("Game:show"), 3);
  MessageManager::Instance().SendMessage("probe_msg");
  // One message, counted once after three showings. The probe's AddMessage appends the name each
  // time it is called, so registering on every show would make this more than 1.
  EXPECT_EQ(game->messages, 1);
  m().CloseView("Game");
  te.Frames(1);
  EXPECT_FALSE(MessageManager::Instance().HasMessageListener("probe_msg"));
}

TEST_F(ScreenManagerTest, PerFrameHooksWaitForTheFirstShowingAndTheOwnFlag) {
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  auto* game = static_cast<ProbeView*>(m().GetViewComp("Game"));
  EXPECT_FALSE(game->compDuringShow);  // not attached while it shows itself
  te.Frames(3);
  EXPECT_EQ(game->updates, 3);
  // The object's own active flag stops the updates; the screen stays open in the manager.
  game->gameObject()->SetActive(false);
  te.Frames(3);
  EXPECT_EQ(game->updates, 3);

  // A screen made without the manager never runs its per-frame hook before a ShowView.
  engine::GameObject* loose = te.Instantiate(ScreenJson("Loose"), &Layer("UI/Layer"));
  te.Frames(3);
  EXPECT_EQ(loose->GetComponent<ProbeView>()->updates, 0);
}

TEST_F(ScreenManagerTest, AFailedOpenLeavesNoEntryAndNoObject) {
  m().AddViewConf("Missing", ViewConf(30, "Resources", "UI_Missing"));
  m().AddViewConf("Plain", ViewConf(31, "Resources", "UI_Plain"));
  m().AddViewConf("Broken", ViewConf(32, "Resources", "UI_Broken"));
  m().AddViewConf("Absent", ViewConf(33, "UI_Absent"));
  h.AddResource("UI_Plain", R"({"name": "Plain"})");
  // The extra text starts with a comma because ScreenJson appends it right after the last field.
  h.AddResource("UI_Broken", ScreenJson("Broken", 0, true, R"(, "failShow": true)"));
  ASSERT_TRUE(h.Open("Game", ViewType::Layer));
  // Drops the page view of Game, so the empty list at the end speaks for the failed opens alone.
  h.events.clear();
  struct Case {
    const char* key;
    const char* error;
  };
  const Case cases[] = {
      {"Missing", "cannot open 'Missing': no scene template at 'UI_Missing'"},
      {"Plain", "cannot open 'Plain': the template 'UI_Plain' has no ViewBase"},
      {"Broken", "cannot open 'Broken': show broke"},
      {"Absent", "cannot open 'Absent': no scene template at 'UI_Absent'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Keeps an error of an earlier case from satisfying the search below.
    te.log().Clear();
    engine::Task<> task = m().LoadPanel(c.key);
    ASSERT_TRUE(h.Wait(task));
    EXPECT_TRUE(task.IsFailed());  // an awaiting caller sees the failure
    EXPECT_THROW(task.Result(), std::exception);
    EXPECT_FALSE(m().IsShowing(c.key));  // so a later LoadPanel of the key tries again
    // A screen that failed in its show hook already had an object; one frame later it must be
    // gone.
    te.Frames(1);
    EXPECT_EQ(Layer("UI/Panel").childCount(), 0);
    EXPECT_TRUE(te.log().Contains(engine::LogLevel::Error, c.error)) << ::testing::PrintToString(te.Errors());
  }
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Game"}));
  EXPECT_TRUE(h.events.empty());
}

TEST_F(ScreenManagerTest, UnknownKeysOpenNothing) {
  engine::Task<> t = m().LoadPanel("Nowhere");
  // A key without a row counts as success and logs nothing, unlike a row whose template is
  // missing, which fails.
  EXPECT_TRUE(t.IsSucceeded());
  EXPECT_FALSE(m().IsShowing("Nowhere"));
  m().CloseView("Nowhere");
  EXPECT_TRUE(m().showingList.empty());
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(ScreenManagerTest, AScreenThatClosesItselfWhileShowingIsStillDestroyed) {
  h.AddResource("UI_GamePause", ScreenJson("GamePause", 0, true, R"(, "closeOnShow": true)"));
  // The probe calls CloseView inside its show hook, while the open is still under way. The open
  // succeeds all the same, but no page view is sent.
  EXPECT_TRUE(h.Open("GamePause", ViewType::Panel));
  EXPECT_FALSE(m().IsShowing("GamePause"));
  te.Frames(1);
  EXPECT_EQ(Layer("UI/Panel").childCount(), 0);
  EXPECT_EQ(Count("GamePause:destroy"), 1);
  EXPECT_TRUE(h.events.empty());
}

}  // namespace
}  // namespace framework

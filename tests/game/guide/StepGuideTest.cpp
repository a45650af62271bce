/*
 * Tests the step guide from the mask's geometry up to whole guides run by GuideManager. The
 * fixture registers the component types and a small screen described in JSON, then drives the
 * manager's tasks by letting frames pass. A tap goes through the mask: inside the hole it clicks
 * the target's button and moves to the next step, outside it reaches the mask's own callback. The
 * manager is shared by the whole process, so TearDown destroys its object before another test asks
 * for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../models/ModelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/RegisterGameComponents.h"
#include "game/guide/StepGuide.h"
#include "resources/RegisterComponents.h"

namespace game::test {
namespace {

using engine::Rect;
using engine::Vector2;
using game::Guide::GuideConfig;
using game::Guide::GuideExample;
using game::Guide::GuideManager;
using game::Guide::GuideMask;
using game::Guide::GuideMaskType;
using game::Guide::GuideStepData;
using game::Guide::GuideView;

// The step guide's screen for tests: the parts the view looks up by name, without pictures.
constexpr const char* kViewJson = R"({"name": "UI_StepGuide", "components": [
  {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
  {"type": "GuideView"}],
 "children": [
  {"name": "Mask", "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "GuideMask"}]},
  {"name": "TextPanel", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 120]}}],
   "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"name": "FingerImage", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]},
  {"name": "NextButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "SkipButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]})";

class StepGuideTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The types must be known before the screen is loaded, because the JSON names its components
    // by type, among them GuideView and GuideMask.
    resources::RegisterComponentTypes();
    RegisterGameComponents();
    // The last argument must equal the name under which the JSON is added next, or the view would
    // not find its screen.
    h.manager().AddViewConf(Guide::kStepGuideView, framework::ViewConf(40, "Resources", "UI_StepGuide"));
    h.AddResource("UI_StepGuide", kViewJson);
    manager = &GuideManager::Instance();
    manager->debugMode = true;
  }
  void TearDown() override {
    engine::GameObject* go = manager ? manager->gameObject() : nullptr;
    // A manager that is already gone is left alone. The frame that follows lets the destruction
    // take effect before the base class shuts down.
    if (go && !go->IsDestroyed()) go->scene()->Destroy(go);
    h.te().Frames(1);
    ModelTest::TearDown();
  }

  /// A button-like target: a rectangle of `size` centred at `at`, with a click recorder.
  engine::Ref<engine::RectTransform> Target(const std::string& name, Vector2 at, Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    go->transform()->SetPosition({at.x, at.y, 0});
    auto* button = go->AddComponent<engine::Button>();
    // The name is captured by value because the listener outlives this function's parameter.
    button->onClick().AddListener([name] { Timeline().push_back("click " + name); });
    return rect;
  }
  // Gives the task a single frame and does not wait for its end, so it suits refusals, skips and
  // ends. Starting a guide goes through Start, which waits for the first step.
  void Await(engine::Task<> task) {
    manager->Run(std::move(task), "test");
    h.te().Frames(1);
  }
  void Start(const std::string& name) {
    manager->Run(manager->StartGuide(name), "test start");
    // The wait also ends when no guide is running, so a refused start does not hang. Reaching this
    // point does not prove that a step is showing; callers check the index themselves.
    ASSERT_TRUE(h.RunUntil([&] { return !manager->IsGuiding() || manager->CurrentStepIndex() >= 0; }));
  }
  // Null while no guide has opened the view, and Mask passes that null on.
  GuideView* View() const { return manager->currentGuideView.Get(); }
  GuideMask* Mask() const { return View() ? View()->guideMask.Get() : nullptr; }
  /// A tap on the mask at a point of its own units.
  void Tap(Vector2 local) {
    engine::PointerEventData data;
    // Clicks carry world positions, so the mask's own units are converted first. The click is
    // handed straight to the mask, which must exist; the frame afterwards lets the step change
    // finish.
    const engine::Vector3 w = Mask()->rectTransform()->LocalToWorld({local.x, local.y, 0});
    data.position = {w.x, w.y};
    Mask()->OnPointerClick(data);
    h.te().Frames(1);
  }
  std::vector<std::string> Infos() { return h.te().log().Messages(engine::LogLevel::Info); }
  bool Logged(const std::string& line) {
    auto lines = Infos();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  /// The clicks recorded since the last call.
  std::vector<std::string> Clicks() {
    std::vector<std::string> out;
    // Take clears the whole timeline, so lines that are not clicks are gone after this.
    for (const auto& l : Take())
      if (l.rfind("click", 0) == 0) out.push_back(l);
    return out;
  }

  GuideManager* manager = nullptr;
};

TEST_F(StepGuideTest, TheMaskDrawsFourBandsAroundItsHoleAndACircleHoleIsDrawnSquare) {
  engine::GameObject* go = engine::GameObject::Create("Mask");
  go->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 300});
  auto* mask = go->AddComponent<GuideMask>();
  // A size of 400 x 300 round the centre gives x from -200 to 200 and y from -150 to 150.
  EXPECT_EQ(mask->Quads(), (std::vector<Rect>{Rect::MinMax({-200, -150}, {200, 150})}));  // no target: one quad

  mask->SetTarget(Target("Play", {50, 20}, {60, 40}));
  // The hole of 60 x 40 round (50, 20) covers x 20 to 80 and y 0 to 40. The top and bottom bands
  // take the full width, and the side bands just the hole's height, so the bands do not overlap.
  mask->UpdateMask(GuideMaskType::Rectangle, {60, 40}, {0, 0});
  EXPECT_EQ(mask->Quads(),
            (std::vector<Rect>{Rect::MinMax({-200, 40}, {200, 150}), Rect::MinMax({-200, -150}, {200, 0}),
                               Rect::MinMax({-200, 0}, {20, 40}), Rect::MinMax({80, 0}, {200, 40})}));
  struct Tap {
    Vector2 p;
    bool rect, circle;
  };
  // Circle of diameter 60 round (50, 20): drawn as the 60 x 60 square, taps only within radius 30.
  const Tap taps[] = {{{50, 20}, true, true},      {{80, 40}, true, false},   {{80, 20}, true, true},
                      {{80.5f, 20}, false, false}, {{50, 50}, false, true},   {{74, 44}, false, false},
                      {{20, 0}, true, false},      {{50, 40.5f}, false, true}};
  // The same point is tried against both shapes. (80, 40) is a corner of the rectangle but about
  // 36 from the centre, too far for the circle. (50, 50) lies above the rectangle yet exactly 30
  // from the centre, so the circle takes it. (74, 44) is inside the drawn square but about 34
  // away, so neither does.
  for (const Tap& t : taps) {
    SCOPED_TRACE(std::to_string(t.p.x) + ", " + std::to_string(t.p.y));
    mask->UpdateMask(GuideMaskType::Rectangle, {60, 40}, {0, 0});
    EXPECT_EQ(mask->InHole(t.p), t.rect);
    mask->UpdateMask(GuideMaskType::Circle, {60, 40}, {0, 0});
    EXPECT_EQ(mask->InHole(t.p), t.circle);
  }
  // The last pass left the circle set. Its square covers x 20 to 80 and y -10 to 50, so its
  // corners look open although taps there are refused.
  EXPECT_EQ(mask->Quads(),
            (std::vector<Rect>{Rect::MinMax({-200, 50}, {200, 150}), Rect::MinMax({-200, -150}, {200, -10}),
                               Rect::MinMax({-200, -10}, {20, 50}), Rect::MinMax({80, -10}, {200, 50})}));
  // An offset moves the hole; a hole at the edge loses the band it would leave empty.
  mask->UpdateMask(GuideMaskType::Rectangle, {60, 40}, {150, 0});
  // 50 + 150 puts the centre on the mask's right edge at x = 200. The hole reaches from 170 to
  // 230, nothing is left for the right band, and three quads remain.
  EXPECT_EQ(mask->HoleCentre(), (Vector2{200, 20}));
  EXPECT_EQ(mask->Quads().size(), 3u);
  // Without a target there is no hole, so even its former centre refuses taps.
  mask->SetTarget(nullptr);
  EXPECT_FALSE(mask->InHole({50, 20}));
}

TEST_F(StepGuideTest, StepsTakeTheTargetsSizeKeepTheLastHoleAndTapsInsideClickAndAdvance) {
  GuideConfig config;
  GuideStepData first;
  first.targetRect = Target("Play", {0, 0}, {200, 80});
  first.maskSize = {10, 10};  // the target's own size wins
  first.guideText = "Play";
  first.textPosition = {0, 300};
  first.canClickToNext = true;
  GuideStepData second;  // no target: the previous hole stays
  second.maskType = GuideMaskType::Circle;
  second.maskSize = {50, 50};
  second.guideText = "Again";
  GuideStepData third;
  third.targetRect = Target("Quit", {0, -400}, {100, 100});
  config.steps = {first, second, third};
  std::vector<int> changes;
  int completed = 0;
  // These callbacks capture locals by reference, so the guide has to be over before the test body
  // returns.
  config.onStepChanged = [&](int i) { changes.push_back(i); };
  config.onGuideComplete = [&] { ++completed; };
  manager->RegisterGuide("Tour", config);
  Start("Tour");
  ASSERT_NE(View(), nullptr);
  ASSERT_NE(Mask(), nullptr);
  EXPECT_EQ(manager->CurrentStepIndex(), 0);
  EXPECT_EQ(Mask()->maskSize, (Vector2{200, 80}));
  EXPECT_EQ(View()->guideText->text(), "Play");
  EXPECT_TRUE(View()->nextButton->gameObject()->activeSelf());
  EXPECT_FALSE(View()->skipButton->gameObject()->activeSelf());
  h.te().Seconds(1.0);  // the text panel has slid back to its place
  EXPECT_EQ(View()->textPanel->anchoredPosition(), (Vector2{0, 300}));

  std::vector<std::string> outside;
  // Watches for taps outside the hole in place of whatever callback the mask had.
  Mask()->SetOnMaskClick([&](engine::PointerEventData&) { outside.emplace_back("outside"); });
  // Copied now, so that it can be compared after the step changes.
  const Vector2 hole = *Mask()->HoleCentre();
  Take();
  // The hole is 200 wide, so it ends 100 from its centre and 150 is clearly outside.
  Tap(hole + Vector2{150, 0});  // outside: only the mask's callback
  EXPECT_EQ(outside.size(), 1u);
  EXPECT_EQ(Clicks(), std::vector<std::string>{});
  EXPECT_EQ(manager->CurrentStepIndex(), 0);
  Tap(hole + Vector2{100, 40});  // the corner, edges included: the target, then the next step
  EXPECT_EQ(Clicks(), std::vector<std::string>{"click Play"});
  EXPECT_EQ(manager->CurrentStepIndex(), 1);
  EXPECT_EQ(Mask()->targetRect, first.targetRect);  // kept
  EXPECT_EQ(*Mask()->HoleCentre(), hole);
  // A step with no target of its own uses its maskSize, so the hole shrinks from 200 x 80 to 50 x
  // 50 round the same centre.
  EXPECT_EQ(Mask()->maskSize, (Vector2{50, 50}));
  EXPECT_EQ(Mask()->maskType, GuideMaskType::Circle);

  View()->nextButton->onClick().Invoke();  // Next advances too
  h.te().Frames(1);
  EXPECT_EQ(manager->CurrentStepIndex(), 2);
  EXPECT_EQ(Mask()->targetRect, third.targetRect);
  // There is no fourth step, so this tap ends the guide: the index goes back to -1, onStepChanged
  // is not called again and the completion callback runs once.
  Tap(*Mask()->HoleCentre());
  EXPECT_FALSE(manager->IsGuiding());
  EXPECT_EQ(manager->CurrentStepIndex(), -1);
  EXPECT_EQ(changes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(completed, 1);
  // Closing the view takes a moment longer than ending the guide.
  h.te().Frames(2);
  EXPECT_FALSE(framework::UIManager::Instance().IsShowing(Guide::kStepGuideView));
}

TEST_F(StepGuideTest, ATimedStepAdvancesByItselfUnlessTheGuideEndedMeanwhile) {
  GuideConfig config;
  GuideStepData timed;
  timed.stepDuration = 1.5f;
  config.steps = {timed, timed};
  int completed = 0;
  config.onGuideComplete = [&] { ++completed; };
  manager->RegisterGuide("Timed", config);
  Start("Timed");
  EXPECT_EQ(manager->CurrentStepIndex(), 0);
  // 1.4 s is just short of the 1.5 s duration, and the next 0.2 s crosses it. The second step then
  // starts its own timer and is over before the next 1.6 s have passed.
  h.te().Seconds(1.4);
  EXPECT_EQ(manager->CurrentStepIndex(), 0);
  h.te().Seconds(0.2);
  EXPECT_EQ(manager->CurrentStepIndex(), 1);
  h.te().Seconds(1.6);
  EXPECT_FALSE(manager->IsGuiding());
  EXPECT_EQ(completed, 1);

  // Skipped in the middle of a timed step, then started again: the old timer moves nothing.
  Start("Timed");
  h.te().Seconds(1.0);
  // Skipping counts as completing: the callback runs here just as it does for a guide that reaches
  // its end.
  Await(manager->SkipGuide());
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(Logged("跳过引导"));
  Start("Timed");
  // The skipped timer had 0.5 s left and the new one needs 1.5 s. Still being at step 0 after 0.7
  // s shows that a timer is tied to the run that started it.
  h.te().Seconds(0.7);  // the skipped run's timer would fire here
  EXPECT_EQ(manager->CurrentStepIndex(), 0);
  Await(manager->EndGuide());
  Await(manager->EndGuide());  // not running: nothing
  EXPECT_EQ(completed, 3);
}

TEST_F(StepGuideTest, StartingIsRefusedWhileAGuideRunsAndWithoutAConfigOrSteps) {
  manager->RegisterGuide("Empty", GuideConfig{});
  // Both refusals log an error and leave the manager idle, so the second request is judged on its
  // own.
  Await(manager->StartGuide("Nowhere"));
  Await(manager->StartGuide("Empty"));
  auto errors = h.te().Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "未找到引导配置: Nowhere");
  EXPECT_EQ(errors[1], "引导 Empty 没有配置步骤");
  EXPECT_FALSE(manager->IsGuiding());
  GuideConfig one;
  // A single step with default values is enough for a guide to start; neither a target nor a text
  // is needed.
  one.steps = {GuideStepData{}};
  manager->RegisterGuide("One", one);
  // The name was not set in the config, so registration fills it in from the key.
  EXPECT_EQ(manager->guideConfigs.at("One").guideName, "One");
  Start("One");
  // The second request gives a warning, not an error, and the running guide stays at its step.
  Await(manager->StartGuide("One"));
  EXPECT_EQ(h.te().log().Messages(engine::LogLevel::Warning).back(), "已有引导在进行中，请先结束当前引导");
  EXPECT_EQ(manager->CurrentStepIndex(), 0);
  h.te().log().Clear();
}

TEST_F(StepGuideTest, TheSampleGuideRunsItsThreeStepsWithItsLogLines) {
  engine::GameObject* go = engine::GameObject::Create("Menu");
  auto* example = go->AddComponent<GuideExample>();
  example->startButton = Target("startButton", {0, 200}, {300, 100});
  example->settingsButton = Target("settingsButton", {0, 0}, {120, 120});
  example->exitButton = Target("exitButton", {0, -200}, {300, 100});
  // The buttons are assigned before this frame because Start builds the steps from them.
  h.te().Frames(1);  // its Start registers the guide
  ASSERT_EQ(manager->guideConfigs.count("NewPlayerGuide"), 1u);
  EXPECT_TRUE(Logged("注册引导: NewPlayerGuide, 步骤数: 3"));
  example->StartNewPlayerGuide();
  ASSERT_TRUE(h.RunUntil([&] { return manager->CurrentStepIndex() == 0; }));
  // Logged step numbers count from 1 while CurrentStepIndex counts from 0, so index 0 appears as
  // 1.
  EXPECT_TRUE(Logged("引导步骤改变: 1"));
  EXPECT_TRUE(Logged("引导步骤: 1/3"));
  EXPECT_TRUE(Logged("开始引导: NewPlayerGuide"));
  EXPECT_EQ(View()->guideText->text(), "点击这里开始游戏！");
  Tap(*Mask()->HoleCentre());
  EXPECT_EQ(Mask()->maskType, GuideMaskType::Circle);
  EXPECT_EQ(View()->guideText->text(), "这里可以调整游戏设置");
  // The settings button is 120 wide, so the circle's radius is 60. A tap at exactly that distance
  // still counts.
  Tap(*Mask()->HoleCentre() + Vector2{60, 0});  // on the circle's edge
  EXPECT_EQ(manager->CurrentStepIndex(), 2);
  EXPECT_TRUE(Logged("引导步骤: 3/3"));
  // Nothing is tapped here: the third step runs out by time and ends the guide.
  h.te().Seconds(3.1);
  EXPECT_FALSE(manager->IsGuiding());
  EXPECT_TRUE(Logged("新手引导完成！"));
  EXPECT_TRUE(Logged("引导结束"));
}

TEST_F(StepGuideTest, OneManagerPerProcessALaterOneRemovesItself) {
  EXPECT_EQ(&GuideManager::Instance(), manager);
  // Held by Ref because adding a second manager destroys this object. The Ref is already empty in
  // the next check, with no frame in between, and Instance still returns the first manager.
  engine::Ref<engine::GameObject> second(engine::GameObject::Create("Another"));
  second->AddComponent<GuideManager>();
  EXPECT_FALSE(second);
  EXPECT_EQ(&GuideManager::Instance(), manager);
  EXPECT_TRUE(framework::UIManager::Instance().viewPathDic.count(Guide::kStepGuideView));
}

}  // namespace
}  // namespace game::test

/*
 * Runs named guides on one screen. GuideManager copies a registered config, loads the view and
 * moves currentStepIndex forward; GuideView lays out each step, and GuideMask draws the darkening
 * and tests taps against the hole. A tap in the hole, the Next button and a step's timer all lead
 * back to NextStep, which ends the guide once the steps run out. A guide has to be registered
 * before StartGuide can find it, and isGuiding together with run_ decides whether a late tap or
 * timer still counts.
 */
#include "game/guide/StepGuide.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/ui/UIManager.h"

namespace game::Guide {
namespace {

// Same corner order as the quad in AddTo: bottom left, top left, top right, bottom right, with v
// growing downwards.
constexpr std::array<engine::Vector2, 4> kUV = {engine::Vector2{0, 1}, engine::Vector2{0, 0}, engine::Vector2{1, 0},
                                                engine::Vector2{1, 1}};

// The camera screen points of this canvas are measured with: none for an overlay canvas, whose
// units are pixels. (The main camera looks at the 3D world; using it for an overlay canvas would
// put every hole in the wrong place.)
engine::Camera* EventCamera(const engine::Graphic* g) {
  const engine::Canvas* canvas = g ? g->canvas() : nullptr;
  if (!canvas || canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->worldCamera().Get();
}

// Takes the canvas from the first graphic on the component or below it, inactive ones included.
// The inner call picks the Graphic overload, so this does not recurse.
engine::Camera* EventCamera(const engine::Component* c) {
  const auto* g = c ? c->GetComponentInChildren<engine::Graphic>(true) : nullptr;
  return EventCamera(g);
}

// A world point into a rectangle's local units through the screen; false when it cannot be placed.
bool WorldToLocal(engine::RectTransform& into, engine::Vector3 world, engine::Camera* camera, engine::Vector2& local) {
  // The same camera must project the point and read it back; mixing two would shift the result.
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, world);
  return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(into, screen, camera, local);
}

// Set by Awake or by Instance, whichever comes first, and cleared in OnDestroy.
engine::Ref<GuideManager> gInstance;

}  // namespace

// ---- GuideMask -------------------------------------------------------------------------------

void GuideMask::RegisterFields(engine::FieldRegistry<GuideMask>& f) {
  RegisterGraphicFields(f);
  // Shape, target and click callback are not registered: ShowStep and OnViewAwake supply them at
  // run time.
  f.Field("maskSize", &GuideMask::maskSize)
      .Field("maskOffset", &GuideMask::maskOffset)
      .Field("maskColor", &GuideMask::maskColor);
}

// Writing the public field directly would skip MarkDirty, so changes to the shape, size or offset
// go through the setters or UpdateMask.
void GuideMask::SetMaskType(GuideMaskType type) {
  maskType = type;
  MarkDirty();
}
void GuideMask::SetMaskSize(engine::Vector2 size) {
  maskSize = size;
  MarkDirty();
}
void GuideMask::SetMaskOffset(engine::Vector2 offset) {
  maskOffset = offset;
  MarkDirty();
}

void GuideMask::Start() {
  uiCamera = EventCamera(this);
  // AddTo draws with the graphic's own color(), so maskColor is copied over once here; changing
  // the field later has no effect by itself.
  SetColor(maskColor);
  MarkDirty();
}

void GuideMask::SetTarget(engine::Ref<engine::RectTransform> rect) {
  targetRect = std::move(rect);
  MarkDirty();
}

void GuideMask::SetOnMaskClick(std::function<void(engine::PointerEventData&)> callback) {
  onMaskClick = std::move(callback);
  MarkDirty();
}

void GuideMask::UpdateMask(GuideMaskType type, engine::Vector2 size, engine::Vector2 offset) {
  maskType = type;
  maskSize = size;
  maskOffset = offset;
  MarkDirty();
}

std::optional<engine::Vector2> GuideMask::HoleCentre() const {
  engine::RectTransform* target = targetRect.Get();
  engine::RectTransform* own = rectTransform();
  if (!target || !own) return std::nullopt;
  engine::Vector2 local{};
  // A target that cannot be placed puts the hole at the mask's origin plus the offset. Only a
  // missing target or rectangle yields no hole.
  if (!WorldToLocal(*own, target->transform()->position(), uiCamera.Get(), local)) local = {};
  return local + maskOffset;
}

std::vector<engine::Rect> GuideMask::Quads() const {
  const engine::RectTransform* own = rectTransform();
  const engine::Vector2 size = own ? own->rect().size() : engine::Vector2{};
  const float W = size.x * 0.5f, H = size.y * 0.5f;
  std::vector<engine::Rect> quads;
  const std::optional<engine::Vector2> c = HoleCentre();
  if (!c) {
    quads.push_back(engine::Rect::MinMax({-W, -H}, {W, H}));
    return quads;
  }
  // A circle's hole is drawn as its square.
  const float w = maskSize.x;
  const float h = maskType == GuideMaskType::Circle ? maskSize.x : maskSize.y;
  // The hole is clipped to the mask. With a 1000 x 600 mask (W 500, H 300) and a 100 x 50 hole
  // centred at (480, 0), left is 430, right is min(530, 500) = 500, bottom -25 and top 25. The
  // right strip then has no width and add drops it, leaving three quads.
  const float left = std::max(c->x - w / 2, -W), right = std::min(c->x + w / 2, W);
  const float bottom = std::max(c->y - h / 2, -H), top = std::min(c->y + h / 2, H);
  auto add = [&](float l, float b, float r, float t) {
    if (r > l && t > b) quads.push_back(engine::Rect::MinMax({l, b}, {r, t}));
  };
  // The strips above and below take the full width, and the side strips only the hole's height.
  // For a hole inside the mask they therefore never overlap, which would show as darker bands in a
  // translucent colour.
  add(-W, top, W, H);          // above
  add(-W, -H, W, bottom);      // below
  add(-W, bottom, left, top);  // left
  add(right, bottom, W, top);  // right
  return quads;
}

// Tests the unclipped hole, and a circle by its radius although Quads draws it square. With
// maskSize.x 100, a point (40, 40) from the centre lies about 56.6 away, beyond the radius of 50:
// it looks clear but counts as outside.
bool GuideMask::InHole(engine::Vector2 p) const {
  const std::optional<engine::Vector2> c = HoleCentre();
  if (!c) return false;
  if (maskType == GuideMaskType::Circle) return (p - *c).Magnitude() <= maskSize.x / 2;
  return std::abs(p.x - c->x) <= maskSize.x / 2 && std::abs(p.y - c->y) <= maskSize.y / 2;
}

void GuideMask::AddTo(engine::UIMesh& mesh, float alpha) const {
  // Cleared ahead of the early returns, so a mask that draws nothing does not stay marked. The
  // flag is mutable because this method is const.
  dirty_ = false;
  engine::RectTransform* own = rectTransform();
  if (!own) return;
  engine::Color tint = color();
  // The passed alpha scales the tint: a colour alpha of 0.8 at half strength is drawn with 0.4.
  tint.a *= alpha;
  if (tint.a <= 0.0f) return;
  for (const engine::Rect& q : Quads()) {
    auto at = [&](float x, float y) {
      const engine::Vector3 w = own->LocalToWorld({x, y, 0.0f});
      return engine::Vector2{w.x, w.y};
    };
    mesh.AddQuad({at(q.xMin(), q.yMin()), at(q.xMin(), q.yMax()), at(q.xMax(), q.yMax()), at(q.xMax(), q.yMin())}, kUV,
                 tint, engine::UISource::White);
  }
}

void GuideMask::OnPointerClick(engine::PointerEventData& data) {
  engine::RectTransform* own = rectTransform();
  engine::Vector2 local{};
  const bool placed = own && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*own, data.position,
                                                                                              EventCamera(this), local);
  // A tap that cannot be placed is treated as one outside the hole, so it never advances the
  // guide.
  if (!placed || !InHole(local)) {
    if (onMaskClick) onMaskClick(data);
    return;
  }
  // The target handles its click before the step moves on. If its handler has already ended the
  // guide, NextStep returns at its first check. A tap here advances whatever canClickToNext says,
  // since that flag only shows or hides the Next button.
  if (engine::RectTransform* target = targetRect.Get())
    engine::ExecuteEvents::Execute(target->gameObject(), engine::UIEventType::PointerClick, data);
  GuideManager& manager = GuideManager::Instance();
  manager.Run(manager.NextStep(), "guide next step");
}

// ---- GuideView -------------------------------------------------------------------------------

void GuideView::RegisterFields(engine::FieldRegistry<GuideView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("guideMask", &GuideView::guideMask)
      .Field("guideText", &GuideView::guideText)
      .Field("nextButton", &GuideView::nextButton)
      .Field("skipButton", &GuideView::skipButton)
      .Field("textPanel", &GuideView::textPanel)
      .Field("fingerImage", &GuideView::fingerImage)
      .Field("fadeInDuration", &GuideView::fadeInDuration)
      .Field("textMoveDuration", &GuideView::textMoveDuration);
}

void GuideView::OnViewAwake() {
  uiCamera = EventCamera(this);
  engine::GameObject* self = gameObject();
  // References that are already set win; the rest are searched by type or child name. Parts still
  // missing afterwards are tolerated, because ShowStep checks each one before use.
  if (!guideMask) guideMask = self->GetComponentInChildren<GuideMask>(true);
  if (!guideText) guideText = self->GetComponentInChildren<engine::Text>(true);
  auto child = [&](const char* name) { return transform()->Find(name); };
  if (!nextButton) {
    if (engine::Transform* t = child("NextButton")) nextButton = t->GetComponent<engine::Button>();
  }
  if (!skipButton) {
    if (engine::Transform* t = child("SkipButton")) skipButton = t->GetComponent<engine::Button>();
  }
  // Derived from guideText, so this has to come after the text lookup.
  if (!textPanel && guideText && guideText->transform()->parent())
    textPanel = guideText->transform()->parent()->GetComponent<engine::RectTransform>();
  if (!fingerImage) {
    if (engine::Transform* t = child("FingerImage")) fingerImage = t->GetComponent<engine::Image>();
  }
  // The listener ids are kept so that OnViewDestroy can remove exactly these listeners; 0 stands
  // for none added.
  if (nextButton) nextListener_ = nextButton->onClick().AddListener(this, [this] { OnNextButtonClick(); });
  if (skipButton) skipListener_ = skipButton->onClick().AddListener(this, [this] { OnSkipButtonClick(); });
  if (guideMask) guideMask->SetOnMaskClick([this](engine::PointerEventData& data) { OnMaskClick(data); });
}

void GuideView::OnViewDestroy() {
  StopAnimation();
  if (nextButton && nextListener_) nextButton->onClick().RemoveListener(nextListener_);
  if (skipButton && skipListener_) skipButton->onClick().RemoveListener(skipListener_);
}

void GuideView::OnNextButtonClick() {
  if (GuideManager* m = guideManager.Get()) m->Run(m->NextStep(), "guide next button");
}

void GuideView::OnSkipButtonClick() {
  if (GuideManager* m = guideManager.Get()) m->Run(m->SkipGuide(), "guide skip button");
}

void GuideView::StopAnimation() {
  // The finger's pulse loops without end, so the old sequence has to be killed before another step
  // starts one or the view goes away.
  animationSequence.Kill();
  animationSequence = {};
}

void GuideView::ShowStep(GuideStepData stepData) {
  StopAnimation();
  if (GuideMask* mask = guideMask.Get()) {
    // A step with a target takes the target's own size; one without keeps the previous hole.
    if (engine::RectTransform* target = stepData.targetRect.Get()) {
      mask->SetTarget(stepData.targetRect);
      // stepData is this method's own copy, so the registered config keeps its values. A
      // configured maskSize therefore matters only for a step without a target.
      stepData.maskSize = target->rect().size();
    }
    mask->UpdateMask(stepData.maskType, stepData.maskSize, stepData.maskOffset);
  }
  currentStepData = stepData;
  const engine::Vector2 textAt = CalculateTextPosition(stepData);
  if (engine::Text* label = guideText.Get()) label->SetText(stepData.guideText);
  if (engine::RectTransform* panel = textPanel.Get()) panel->SetAnchoredPosition(textAt);
  if (engine::Button* next = nextButton.Get()) next->gameObject()->SetActive(stepData.canClickToNext);
  if (engine::Button* skip = skipButton.Get()) skip->gameObject()->SetActive(stepData.canClickToSkip);

  engine::TweenManager* tweens = engine::TweenManager::Current();
  // Text, mask and buttons are already in their final state here, so without a tween manager the
  // step appears at once, with no fade, slide or finger.
  if (!tweens) return;
  animationSequence = tweens->CreateSequence();
  animationSequence.SetTarget(this);
  if (GuideMask* mask = guideMask.Get()) {
    engine::CanvasGroup* group = mask->GetComponent<engine::CanvasGroup>();
    // Added on the first step that needs it and found again by later steps.
    if (!group) group = mask->gameObject()->AddComponent<engine::CanvasGroup>();
    // Set now rather than left to the tween, so the mask does not show at full strength before the
    // first update.
    group->SetAlpha(0.0f);
    // The tween callback holds a Ref instead of the raw pointer and checks it on each update, as
    // the object may be destroyed while the tween runs.
    const engine::Ref<engine::CanvasGroup> g(group);
    animationSequence.Join(tweens->Float(0.0f, 1.0f, fadeInDuration, [g](float a) {
      if (engine::CanvasGroup* live = g.Get()) live->SetAlpha(a);
    }));
  }
  if (engine::RectTransform* panel = textPanel.Get()) {
    // The panel slides into place from 50 units higher: a textPosition of (0, 100) starts at (0,
    // 150) and ends at (0, 100).
    panel->SetAnchoredPosition(textAt + engine::Vector2{0.0f, 50.0f});
    const engine::Ref<engine::RectTransform> p(panel);
    animationSequence.Join(tweens->Float(50.0f, 0.0f, textMoveDuration, [p, textAt](float dy) {
      if (engine::RectTransform* live = p.Get()) live->SetAnchoredPosition(textAt + engine::Vector2{0.0f, dy});
    }));
  }
  engine::Image* finger = fingerImage.Get();
  engine::RectTransform* target = stepData.targetRect.Get();
  engine::RectTransform* own = transform()->gameObject()->GetComponent<engine::RectTransform>();
  if (finger && stepData.highlightTarget && target && own) {
    engine::Vector2 local{};
    WorldToLocal(*own, target->transform()->position(), uiCamera.Get(), local);
    const engine::Vector2 at = local + stepData.fingerOffset;
    finger->transform()->SetPosition(own->LocalToWorld({at.x, at.y, 0.0f}));
    // A pulse killed midway can leave any scale between 1 and 1.2, so each step starts again from
    // 1.
    finger->transform()->SetLocalScale({1, 1, 1});
    animationSequence.Join(tweens->Scale(engine::Ref<engine::Transform>(finger->transform()), 1.2f, 0.3f)
                               .SetLoops(-1, engine::LoopType::Yoyo));
  }
}

void GuideView::Close() {
  StopAnimation();
  framework::UIManager::Instance().CloseView(*this);
}

// ---- GuideManager ----------------------------------------------------------------------------

GuideManager& GuideManager::Instance() {
  if (GuideManager* known = gInstance.Get()) return *known;
  if (engine::Scene* scene = engine::Scene::Active()) {
    // Inactive objects are searched too, so a manager that has not yet registered itself through
    // Awake is found instead of a second one being made.
    for (engine::Transform* root : scene->roots()) {
      if (auto* found = root->gameObject()->GetComponentInChildren<GuideManager>(true)) {
        gInstance = found;
        return *found;
      }
    }
  }
  auto* made = engine::GameObject::Create("GuideManager")->AddComponent<GuideManager>();
  gInstance = made;
  return *made;
}

void GuideManager::Awake() {
  // Instance may have stored this very object before its Awake ran, hence the comparison with
  // this.
  if (GuideManager* known = gInstance.Get(); known && known != this) {
    gameObject()->scene()->Destroy(gameObject());
    return;
  }
  gInstance = this;
  // The screen of the step guide has a view key of its own.
  auto& ui = framework::UIManager::Instance();
  // An entry that already exists under the key is kept. CreateGuideView loads the screen by this
  // key, so it has to be known before a guide starts.
  if (!ui.viewPathDic.count(kStepGuideView)) ui.AddViewConf(kStepGuideView, framework::ViewConf(40, "UI_StepGuide"));
}

void GuideManager::OnDestroy() {
  // A duplicate that is being destroyed must leave the shared reference alone; one that no longer
  // points at a live manager is reset as well.
  if (gInstance.Get() == this || !gInstance) gInstance = nullptr;
}

void GuideManager::Debug(const std::string& line) const {
  if (debugMode) engine::Log::Info("{}", line);
}

void GuideManager::Run(engine::Task<> task, const char* what) {
  (void)what;
  StartRoutine(std::move(task));
}

void GuideManager::RegisterGuide(const std::string& guideName, GuideConfig config) {
  config.guideName = guideName;
  // Read before the move below, after which config.steps can no longer be relied on.
  const size_t steps = config.steps.size();
  // A second registration under the same name replaces the first. A guide already running is
  // unaffected, because StartGuide works on a copy.
  guideConfigs[guideName] = std::move(config);
  Debug(fmt::format("注册引导: {}, 步骤数: {}", guideName, steps));
}

// The name is taken by value because the coroutine still uses it after its awaits, when a caller's
// string could be gone.
engine::Task<> GuideManager::StartGuide(std::string guideName) {
  if (isGuiding) {
    engine::Log::Warning("已有引导在进行中，请先结束当前引导");
    co_return;
  }
  auto it = guideConfigs.find(guideName);
  if (it == guideConfigs.end()) {
    engine::Log::Error("未找到引导配置: {}", guideName);
    co_return;
  }
  if (it->second.steps.empty()) {
    engine::Log::Error("引导 {} 没有配置步骤", guideName);
    co_return;
  }
  currentConfig = it->second;
  // NextStep increments before it reads, so -1 makes the first step index 0.
  currentStepIndex = -1;
  // Set before the first await, so a second StartGuide during loading is turned away.
  isGuiding = true;
  ++run_;
  // The view has to be in place before NextStep, which shows a step only if there is one.
  co_await CreateGuideView();
  co_await NextStep();
  Debug("开始引导: " + guideName);
}

engine::Task<> GuideManager::CreateGuideView() {
  const engine::Ref<GuideManager> self(this);
  co_await framework::UIManager::Instance().LoadPopUp(kStepGuideView);
  // The manager may be destroyed while the screen loads, so no member is touched before this
  // check.
  if (!self) co_return;
  auto* view = dynamic_cast<GuideView*>(framework::UIManager::Instance().GetViewComp(kStepGuideView));
  currentGuideView = view;
  if (view) view->SetGuideManager(self);
}

engine::Task<> GuideManager::NextStep() {
  if (!isGuiding || !currentConfig) co_return;
  ++currentStepIndex;
  const int count = static_cast<int>(currentConfig->steps.size());
  // With three steps the indexes run from 0 to 2; the call that makes it 3 ends the guide.
  if (currentStepIndex >= count) {
    co_await EndGuide();
    co_return;
  }
  // A copy, so the step's data outlives currentConfig, which EndGuide resets.
  const GuideStepData step = currentConfig->steps[static_cast<size_t>(currentStepIndex)];
  if (GuideView* view = currentGuideView.Get()) view->ShowStep(step);
  // The callback gets the index counted from 0, while the debug line counts from 1.
  if (currentConfig->onStepChanged) currentConfig->onStepChanged(currentStepIndex);
  Debug(fmt::format("引导步骤: {}/{}", currentStepIndex + 1, count));
  if (step.stepDuration > 0.0f) {
    const engine::Ref<GuideManager> self(this);
    const int run = run_;
    // Whole milliseconds of game time, counted on the frame loop.
    const auto ms = static_cast<int64_t>(std::min(step.stepDuration * 1000.0f, 1e9f));
    // Fractions of a millisecond are cut off, and the cap of 1e9 ms keeps the integer cast in
    // range: a stepDuration of 3.0 becomes 3000 ms and waits 3 seconds.
    co_await engine::Delay(static_cast<double>(ms) / 1000.0);
    // A guide ended (or ended and started again) meanwhile is not advanced.
    if (!self || !isGuiding || run != run_) co_return;
    // Timed steps in a row chain through this call, each waiting inside the one before.
    co_await NextStep();
  }
}

engine::Task<> GuideManager::EndGuide() {
  if (!isGuiding) co_return;
  // Cleared first, so a second EndGuide or a late NextStep arriving from here on returns at once.
  isGuiding = false;
  if (GuideView* view = currentGuideView.Get()) view->Close();
  currentGuideView = nullptr;
  // Copied out because the reset below destroys the config that holds it.
  std::function<void()> done = currentConfig ? currentConfig->onGuideComplete : nullptr;
  currentConfig.reset();
  currentStepIndex = -1;
  // Runs once the state is idle again, so the callback can start another guide without being
  // refused by the isGuiding check.
  if (done) done();
  Debug("引导结束");
  co_return;
}

engine::Task<> GuideManager::SkipGuide() {
  if (!isGuiding) co_return;
  // Skipping shares the normal ending, so onGuideComplete fires here as well as after the last
  // step.
  co_await EndGuide();
  Debug("跳过引导");
}

// ---- GuideExample ----------------------------------------------------------------------------

void GuideExample::RegisterFields(engine::FieldRegistry<GuideExample>& f) {
  f.Field("startButton", &GuideExample::startButton)
      .Field("settingsButton", &GuideExample::settingsButton)
      .Field("exitButton", &GuideExample::exitButton);
}

void GuideExample::Start() {
  GuideConfig config;
  GuideStepData start;
  // No step sets a maskSize, because ShowStep takes it from the target. Next and Skip stay hidden
  // by default, so a tap in the hole moves the guide on.
  start.targetRect = startButton;
  start.guideText = "点击这里开始游戏！";
  start.maskType = GuideMaskType::Rectangle;
  start.textPosition = {0.0f, 100.0f};
  GuideStepData settings;
  settings.targetRect = settingsButton;
  settings.guideText = "这里可以调整游戏设置";
  // The circle's diameter comes from the button's width alone; its height is ignored.
  settings.maskType = GuideMaskType::Circle;
  settings.textPosition = {0.0f, -120.0f};
  GuideStepData exit;
  exit.targetRect = exitButton;
  exit.guideText = "点击这里退出游戏";
  exit.maskType = GuideMaskType::Rectangle;
  exit.textPosition = {0.0f, -100.0f};
  // The last step closes the guide by itself after 3 seconds, or sooner on a tap in the hole.
  exit.stepDuration = 3.0f;
  config.steps = {start, settings, exit};
  config.onGuideComplete = [] { engine::Log::Info("新手引导完成！"); };
  config.onStepChanged = [](int index) { engine::Log::Info("引导步骤改变: {}", index + 1); };
  // This only stores the guide; StartNewPlayerGuide runs it and depends on this registration.
  GuideManager::Instance().RegisterGuide("NewPlayerGuide", std::move(config));
}

void GuideExample::StartNewPlayerGuide() {
  GuideManager& m = GuideManager::Instance();
  m.Run(m.StartGuide("NewPlayerGuide"), "start NewPlayerGuide");
}

// Ends whichever guide is running, not just the sample's own; with none running it does nothing.
void GuideExample::SkipGuide() {
  GuideManager& m = GuideManager::Instance();
  m.Run(m.SkipGuide(), "skip NewPlayerGuide");
}

}  // namespace game::Guide

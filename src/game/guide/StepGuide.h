#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/MeshGraphic.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/ViewBase.h"

/// A general step-by-step screen guide, apart from the game's own tutorial: named guides of steps
/// that darken the screen but for a hole over a control, show a text, Next and Skip buttons and a
/// pulsing finger, and advance on a tap in the hole, on Next or after a fixed time.
namespace game::Guide {

enum class GuideMaskType : int32_t { Rectangle = 0, Circle = 1 };

struct GuideStepData {
  /// Kept for callers; the view does not read it.
  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::RectTransform> targetRect;
  GuideMaskType maskType = GuideMaskType::Rectangle;
  engine::Vector2 maskSize{100.0f, 100.0f};
  engine::Vector2 maskOffset{};
  std::string guideText;
  engine::Vector2 textPosition{};
  engine::Vector2 fingerOffset{};
  /// Seconds before the step advances by itself; 0 waits for a tap.
  float stepDuration = 0.0f;
  bool canClickToNext = false;
  bool canClickToSkip = false;
  bool highlightTarget = true;
};

struct GuideConfig {
  std::string guideName;
  std::vector<GuideStepData> steps;
  std::function<void()> onGuideComplete;
  std::function<void(int)> onStepChanged;
};

/// The view key of the step guide's screen. The tutorial's screen guide holds "GameGuide".
inline constexpr const char* kStepGuideView = "StepGuide";

/// The darkening with one hole over the target, in the units of its own rectangle (origin at its
/// centre). It receives every tap on its rectangle, the hole included.
class GuideMask : public engine::MeshGraphic, public engine::IPointerClickHandler {
 public:
  GuideMaskType maskType = GuideMaskType::Rectangle;
  engine::Vector2 maskSize{100.0f, 100.0f};
  engine::Vector2 maskOffset{};
  engine::Color maskColor{0.0f, 0.0f, 0.0f, 0.8f};
  engine::Ref<engine::RectTransform> targetRect;
  engine::Ref<engine::Camera> uiCamera;
  std::function<void(engine::PointerEventData&)> onMaskClick;

  static void RegisterFields(engine::FieldRegistry<GuideMask>& f);

  GuideMaskType MaskType() const { return maskType; }
  void SetMaskType(GuideMaskType type);
  engine::Vector2 MaskSize() const { return maskSize; }
  void SetMaskSize(engine::Vector2 size);
  engine::Vector2 MaskOffset() const { return maskOffset; }
  void SetMaskOffset(engine::Vector2 offset);

  void Start() override;
  void SetTarget(engine::Ref<engine::RectTransform> rect);
  void SetOnMaskClick(std::function<void(engine::PointerEventData&)> callback);
  void UpdateMask(GuideMaskType type, engine::Vector2 size, engine::Vector2 offset);

  /// The hole's centre in the mask's units, or none without a target.
  std::optional<engine::Vector2> HoleCentre() const;
  /// The drawn quads (left, bottom, right, top in the mask's units): one over the whole mask
  /// without a target, otherwise up to four around the hole (a circle's hole is drawn square).
  std::vector<engine::Rect> Quads() const;
  /// Whether a point of the mask's units lies in the hole (edges included; a circle counts only
  /// within its radius).
  bool InHole(engine::Vector2 local) const;
  /// Rebuilt whenever marked; the builder asks every frame.
  bool meshDirty() const { return dirty_; }

  void AddTo(engine::UIMesh& mesh, float alpha) const override;
  /// Outside the hole the click callback; inside, the target's own click, then the next step.
  void OnPointerClick(engine::PointerEventData& data) override;

 private:
  void MarkDirty() { dirty_ = true; }
  mutable bool dirty_ = true;
};

class GuideManager;

/// The step guide's screen: the mask, the text panel, Next and Skip and the finger.
class GuideView : public framework::ViewBase {
 public:
  engine::Ref<GuideMask> guideMask;
  engine::Ref<engine::Text> guideText;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> skipButton;
  engine::Ref<engine::RectTransform> textPanel;
  engine::Ref<engine::Image> fingerImage;
  float fadeInDuration = 0.3f;
  float textMoveDuration = 0.5f;
  engine::Ref<GuideManager> guideManager;
  std::optional<GuideStepData> currentStepData;
  engine::Ref<engine::Camera> uiCamera;

  static void RegisterFields(engine::FieldRegistry<GuideView>& f);

  void OnViewAwake() override;
  void OnViewDestroy() override;
  void ShowStep(GuideStepData stepData);
  /// Stop the step animation, then close through the screen manager.
  void Close();
  void SetGuideManager(engine::Ref<GuideManager> manager) { guideManager = std::move(manager); }
  engine::Vector2 CalculateTextPosition(const GuideStepData& stepData) const { return stepData.textPosition; }

 private:
  void OnNextButtonClick();
  void OnSkipButtonClick();
  void OnMaskClick(engine::PointerEventData& /*data*/) {}
  void StopAnimation();
  engine::Tween animationSequence;
  engine::UIEvent<>::ListenerId nextListener_ = 0;
  engine::UIEvent<>::ListenerId skipListener_ = 0;
};

/// Runs one registered guide at a time; one manager per process.
class GuideManager : public engine::Component {
 public:
  bool debugMode = false;
  engine::Ref<GuideView> currentGuideView;
  std::optional<GuideConfig> currentConfig;
  int currentStepIndex = -1;
  bool isGuiding = false;
  std::map<std::string, GuideConfig> guideConfigs;

  static void RegisterFields(engine::FieldRegistry<GuideManager>& f) { f.Field("debugMode", &GuideManager::debugMode); }

  /// The shared manager: the known one, else the first in the scene, else a new object
  /// "GuideManager" with one.
  static GuideManager& Instance();
  /// The first manager made is the shared one; a later one destroys its own object.
  void Awake() override;
  void OnDestroy() override;

  void RegisterGuide(const std::string& guideName, GuideConfig config);
  engine::Task<> StartGuide(std::string guideName);
  engine::Task<> NextStep();
  engine::Task<> SkipGuide();
  engine::Task<> EndGuide();
  engine::Task<> CreateGuideView();

  bool IsGuiding() const { return isGuiding; }
  int CurrentStepIndex() const { return currentStepIndex; }
  const std::optional<GuideConfig>& CurrentConfig() const { return currentConfig; }
  /// Run one of the asynchronous operations on this manager's frame loop (buttons and taps).
  void Run(engine::Task<> task, const char* what);

 private:
  void Debug(const std::string& line) const;
  /// Counts the runs, so a timed step of an ended run never advances a later one.
  int run_ = 0;
};

/// The sample: registers the three-step guide "NewPlayerGuide" over its three buttons.
class GuideExample : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> startButton;
  engine::Ref<engine::RectTransform> settingsButton;
  engine::Ref<engine::RectTransform> exitButton;

  static void RegisterFields(engine::FieldRegistry<GuideExample>& f);
  void Start() override;
  void StartNewPlayerGuide();
  void SkipGuide();
};

}  // namespace game::Guide

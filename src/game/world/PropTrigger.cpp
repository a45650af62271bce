#include "game/world/PropTrigger.h"

#include <cmath>
#include <string>

#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/scene/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewContextData.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {
namespace {

// A prop that appears under the worker is not taken at once.
constexpr float kTakeGuardSeconds = 0.2f;

}  // namespace

void PropTrigger::RegisterFields(engine::FieldRegistry<PropTrigger>& f) {
  RegisterBaseFields(f);
  f.Field("propType", &PropTrigger::propType)
      .Field("propModel", &PropTrigger::propModel)
      .Field("timerParent", &PropTrigger::timerParent)
      .Field("timer", &PropTrigger::timer)
      .Field("text_time", &PropTrigger::text_time)
      .Field("isPlayIdleAnim", &PropTrigger::isPlayIdleAnim)
      .Field("isTimer", &PropTrigger::isTimer);
}

void PropTrigger::Init(PropType type, float time, bool timed) {
  propType = type;
  timer = time;
  isTimer = timed;
  birthTime = engine::Time::time();
  if (timerParent) timerParent->SetActive(isTimer);
  StartTimer();
  PlayIdleAnim();
}

void PropTrigger::Start() {
  StayTriggerComp::Start();
  birthTime = engine::Time::time();
}

void PropTrigger::OnDestroy() {
  StopTimer();
  StopIdleAnim();
}

void PropTrigger::StartTimer() {
  if (!isTimer) return;
  StopTimer();
  timerRoutine_ = StartRoutine(Countdown());
}

void PropTrigger::StopTimer() {
  StopRoutine(timerRoutine_);
  timerRoutine_ = {};
}

engine::Task<> PropTrigger::Countdown() {
  // A copy counts down: `timer` keeps the life the booster screen is given.
  float t = timer;
  for (;;) {
    if (t <= 0.0f) {
      if (text_time) text_time->SetText("0s");
      Models().Game().RemoveProp(this, 2);
      co_return;
    }
    if (text_time) text_time->SetText(std::to_string(static_cast<long long>(std::ceil(t))) + "s");
    co_await engine::Delay(1.0);
    t -= 1.0f;
  }
}

void PropTrigger::PlayIdleAnim() {
  if (!isPlayIdleAnim || !propModel) return;
  StopIdleAnim();
  auto& tweens = engine::TweenManager::Get();
  tweens.LocalMoveY(propModel, 0.5f, 1.0f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  idleAnimSequence = tweens.CreateSequence().SetTarget(propModel);
  idleAnimSequence.AppendInterval(3.0f)
      .Append(tweens.LocalRotate(propModel, engine::Vector3(0.0f, 360.0f, 0.0f), 1.0f, engine::RotateMode::Beyond360)
                  .SetEase(engine::Ease::InOutQuad))
      .SetLoops(-1, engine::LoopType::Restart);
}

void PropTrigger::StopIdleAnim() {
  idleAnimSequence.Kill(false);
  idleAnimSequence = {};
  if (auto* tweens = engine::TweenManager::Current(); tweens && propModel) tweens->Kill(propModel, false);
}

void PropTrigger::OnStayTimeReached() {
  StayTriggerComp::OnStayTimeReached();
  if (propType == PropType::None) return;
  if (engine::Time::time() - birthTime < kTakeGuardSeconds) return;
  auto& ui = framework::UIManager::Instance();
  // The screen is already up for another prop: this one is not lost to it.
  if (ui.IsShowing("PropView")) return;
  // Under a strong guide's mask the screen's buttons are out of reach and it would cover the
  // guide's own target: the prop waits for the next visit.
  if (UIGuideCtrl* guide = Models().Game().uiGuideCtrl.Get();
      guide && guide->strongMask && guide->strongMask->isStrongGuide)
    return;
  const PropType type = propType;
  const float life = timer;
  if (isTimer) Models().Game().RemoveProp(this, -1);
  ui.LoadPanel("PropView", framework::ViewContextData(type, life)).Forget("LoadPanel PropView");
}

}  // namespace game

#include "game/world/PropTrigger.h"

#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/scene/Time.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {
namespace {

// Removes the prop with the expiry reason once its life has run out, checked once a second.
engine::Task<> Countdown(engine::Ref<PropTrigger> prop) {
  float t = prop->timer;
  while (t > 0.0f) {
    co_await engine::Delay(1.0);
    t -= 1.0f;
  }
  if (prop) Models().Game().RemoveProp(prop.Get(), 2);
}

}  // namespace

void PropTrigger::RegisterFields(engine::FieldRegistry<PropTrigger>& f) {
  RegisterBaseFields(f);
  f.Field("propType", &PropTrigger::propType)
      .Field("timerParent", &PropTrigger::timerParent)
      .Field("timer", &PropTrigger::timer)
      .Field("isTimer", &PropTrigger::isTimer);
}

void PropTrigger::Init(PropType type, float time, bool timed) {
  propType = type;
  timer = time;
  isTimer = timed;
  birthTime = engine::Time::time();
  if (timerParent) timerParent->SetActive(isTimer);
  StartTimer();
}

void PropTrigger::StartTimer() {
  if (!isTimer) return;
  StopTimer();
  timerRoutine_ = StartRoutine(Countdown(engine::Ref<PropTrigger>(this)));
}

void PropTrigger::StopTimer() {
  StopRoutine(timerRoutine_);
  timerRoutine_ = {};
}

}  // namespace game

/*
 * Turns the engine's contact calls into the inside, outside and leave states of the shared zone
 * base, and draws the stay as a bar. The contact calls set isPlayerInside; the base's Update
 * counts time only while it is set, then calls ShowStay.
 */
#include "game/zones/StayTriggerComp.h"

#include "engine/scene/GameObject.h"
#include "framework/log/Debugger.h"

namespace game {

void StayTriggerComp::HideFill() {
  engine::Transform* fill = fillSpriteTrans.Get();
  if (!isShowFill || !fill) return;
  fill->gameObject()->SetActive(false);
  engine::Vector3 s = fill->localScale();
  s.x = 0.0f;
  fill->SetLocalScale(s);
}

void StayTriggerComp::Start() {
  ResetTrigger();
  HideFill();
}

void StayTriggerComp::ShowStay() {
  engine::Transform* fill = fillSpriteTrans.Get();
  if (!isShowFill || !fill) return;
  if (!fill->gameObject()->activeSelf()) fill->gameObject()->SetActive(true);
  engine::Vector3 s = fill->localScale();
  s.x = GetStayProgress();
  fill->SetLocalScale(s);
}

void StayTriggerComp::OnTriggerEnter(engine::Collider* other) {
  if (!other || !Accepted(other->tag())) return;
  if (StickGate() || WorkerMoving()) return;
  Enter(other, other);
}

void StayTriggerComp::OnTriggerStay(engine::Collider* other) {
  if (!other || !Accepted(other->tag())) return;
  if (!StickGate()) {
    if (WorkerMoving()) return;
    // A party refused at entry by a gate comes in here once the gate opens. Enter is not run, so
    // OnPlayerEnter is not called.
    isPlayerInside = true;
    OnPlayerStay(other);
    return;
  }
  // Walking on through the zone: outside again, without an exit.
  playerCollider = other;
  // hasTriggered is kept, so a single-shot zone that has fired stays spent until Leave or
  // ResetTrigger.
  isPlayerInside = false;
  currentStayTime = 0.0f;
}

void StayTriggerComp::OnTriggerExit(engine::Collider* other) {
  if (!other || !Accepted(other->tag())) return;
  Leave(other);
}

void StayTriggerComp::Debug(const std::string& line) const { framework::Debugger::Log(line, "default"); }

}  // namespace game

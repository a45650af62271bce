#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Time.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayGates.h"
#include "game/zones/TriggerType.h"

namespace game::stay {

/// What the two stay-time bases share: the settings, the stay timer and its firing, and the hooks
/// each zone kind overrides. `Contact` is what a contact hook receives, `Held` how the zone keeps
/// the contact that came in.
template <typename Contact, typename Held>
class StayZone : public engine::Component {
 public:
  /// Which zone this is; only the money piles read it.
  TriggerType triggerType = TriggerType::None;
  /// Stay in seconds before OnStayTimeReached fires.
  float triggerStayTime = 3.0f;
  /// Fire again every `triggerStayTime` seconds while inside.
  bool canTriggerMultipleTimes = true;
  std::string playerTag = "Player";
  std::string playerCarTag = "PlayerCar";
  /// When false, a deflected stick keeps an entering party out.
  bool ignoreMove = true;
  bool showDebugInfo = false;
  // Run-time state.
  float currentStayTime = 0.0f;
  bool isPlayerInside = false;
  /// The hook has fired during this visit.
  bool hasTriggered = false;
  /// The contact that came in.
  Held playerCollider{};

  /// Outside again and re-armed.
  void ResetTrigger() {
    playerCollider = Held{};
    currentStayTime = 0.0f;
    isPlayerInside = false;
    hasTriggered = false;
  }
  /// The stay so far over the stay time, 0..1.
  float GetStayProgress() const { return Progress(currentStayTime, triggerStayTime); }
  bool IsPlayerInside() const { return isPlayerInside; }

  /// Per-frame step: the stay timer and the firing. A zone kind that declares its own replaces
  /// it, and its stay timer then does not run.
  void Update() override {
    if (!isPlayerInside) return;
    currentStayTime += engine::Time::deltaTime();
    ShowStay();
    if (showDebugInfo) Debug(StayLine(currentStayTime, triggerStayTime));
    if (currentStayTime >= triggerStayTime && (!hasTriggered || canTriggerMultipleTimes)) {
      OnStayTimeReached();
      hasTriggered = true;
      // Read after the hook: a zone may switch itself to single-shot while firing.
      if (canTriggerMultipleTimes) currentStayTime = 0.0f;
    }
  }

 protected:
  /// The stay time is reached. The base writes its debug line; overrides call it.
  virtual void OnStayTimeReached() {
    if (showDebugInfo) Debug(FiredLine(name(), triggerStayTime));
  }
  virtual void OnPlayerEnter(Contact /*contact*/) {}
  virtual void OnPlayerExit(Contact /*contact*/) {}
  virtual void OnPlayerStay(Contact /*contact*/) {}

  /// Where a base writes its debug lines.
  virtual void Debug(const std::string& line) const = 0;
  /// Show the stay once the timer has moved (the trigger base's fill bar).
  virtual void ShowStay() {}

  bool Accepted(const std::string& tag) const { return stay::Accepted(tag, playerTag, playerCarTag); }
  /// The stick keeps an entering party out.
  bool StickGate() const { return !ignoreMove && StickDeflected(); }
  /// An accepted party came in past the gates.
  void Enter(Contact contact, Held held) {
    playerCollider = held;
    isPlayerInside = true;
    currentStayTime = 0.0f;
    if (showDebugInfo) Debug(EnterLine(name()));
    OnPlayerEnter(contact);
  }
  /// An accepted party left: the zone is outside and re-armed, whoever else still touches it.
  void Leave(Contact contact) {
    currentStayTime = 0.0f;
    isPlayerInside = false;
    hasTriggered = false;
    playerCollider = Held{};
    Hidden();
    if (showDebugInfo) Debug(ExitLine(name()));
    OnPlayerExit(contact);
  }
  /// The zone's show of the stay goes on leaving (the trigger base hides its fill bar).
  virtual void Hidden() {}

  template <typename T>
  static void RegisterZoneFields(engine::FieldRegistry<T>& f) {
    f.Field("triggerType", &StayZone::triggerType)
        .Field("triggerStayTime", &StayZone::triggerStayTime)
        .Field("canTriggerMultipleTimes", &StayZone::canTriggerMultipleTimes)
        .Field("playerTag", &StayZone::playerTag)
        .Field("playerCarTag", &StayZone::playerCarTag)
        .Field("ignoreMove", &StayZone::ignoreMove)
        .Field("showDebugInfo", &StayZone::showDebugInfo);
  }
};

}  // namespace game::stay

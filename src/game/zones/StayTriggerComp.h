#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayZone.h"

namespace game {

/// The base of the zones the worker or the vehicle stands in (a trigger volume). A party tagged
/// `playerTag` or `playerCarTag` that passes the movement gates is inside; after `triggerStayTime`
/// seconds of stay OnStayTimeReached fires, once per visit or every `triggerStayTime` seconds. The
/// fill bar shows the stay. Contacts are not counted: any accepted exit clears the zone, even while
/// the other party still touches it.
class StayTriggerComp : public stay::StayZone<engine::Collider*, engine::Ref<engine::Collider>> {
 public:
  /// When true, a moving worker body keeps the party out (whichever party touched the zone).
  bool checkPlayerMove = false;
  /// The fill bar; its local x scale shows the stay.
  engine::Ref<engine::Transform> fillSpriteTrans;
  bool isShowFill = false;

  /// The base's template fields, for each zone kind's own RegisterFields.
  template <typename T>
  static void RegisterBaseFields(engine::FieldRegistry<T>& f) {
    RegisterZoneFields(f);
    f.Field("checkPlayerMove", &StayTriggerComp::checkPlayerMove)
        .Field("fillSpriteTrans", &StayTriggerComp::fillSpriteTrans)
        .Field("isShowFill", &StayTriggerComp::isShowFill);
  }

  /// Hide the fill bar and empty it (x scale 0) when the zone uses one.
  void HideFill();

  /// Start-up step: outside, re-armed, fill bar hidden. A zone kind that declares its own replaces
  /// it and runs it only by calling it.
  void Start() override;

  // The engine's contact calls; zone kinds override the OnPlayer hooks instead.
  void OnTriggerEnter(engine::Collider* other) final;
  void OnTriggerStay(engine::Collider* other) final;
  void OnTriggerExit(engine::Collider* other) final;

 protected:
  void Debug(const std::string& line) const override;
  void ShowStay() override;
  void Hidden() override { HideFill(); }

 private:
  bool WorkerMoving() const { return checkPlayerMove && stay::WorkerMoving(); }
};

}  // namespace game

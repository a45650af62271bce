#pragma once

#include <optional>

#include "engine/physics/Collision.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayZone.h"

namespace game {

/// The base of the zones the worker or the vehicle bumps into (a solid body): the collect-area pile
/// and the converter body. As the trigger base, with these differences: only the stick gates the
/// enter (no worker-speed gate), a deflected stick during contact neither stops nor resets the
/// timer, there is no fill bar and no start-up step, and the debug lines go to the engine log.
class StayColliderComp : public stay::StayZone<const engine::Collision&, std::optional<engine::Collision>> {
 public:
  template <typename T>
  static void RegisterBaseFields(engine::FieldRegistry<T>& f) {
    RegisterZoneFields(f);
  }

  void OnCollisionEnter(const engine::Collision& collision) final;
  void OnCollisionStay(const engine::Collision& collision) final;
  void OnCollisionExit(const engine::Collision& collision) final;

 protected:
  void Debug(const std::string& line) const override;
};

}  // namespace game

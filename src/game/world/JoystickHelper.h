#pragma once

#include "engine/scene/Component.h"

namespace game {

/// Sits on the first child of the on-screen stick, which the stick shows while it is held, and
/// announces that to the HUD: `Enable_Joystick` when the child becomes active, `Disable_Joystick`
/// when it becomes inactive (no sender, one empty payload slot).
class JoystickHelper : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// Whether its object is active itself.
  bool getEnable() const;
};

}  // namespace game

#pragma once

#include "engine/scene/Component.h"

namespace game {

/// Sits on the first child of the on-screen joystick, which the stick shows while it is held:
/// announces the stick taken (Enable_Joystick) and let go (Disable_Joystick).
class JoystickHelper : public engine::Component {
 public:
  /// The stick is held: this object is active itself.
  bool getEnable() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game

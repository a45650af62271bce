#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The follow camera of the level.
class CameraCtrl : public engine::Component {
 public:
  /// Set the field of view for driving or walking; with `force` at once instead of eased.
  virtual void UpdateCameraFOV(bool /*force*/) {}
};

}  // namespace game

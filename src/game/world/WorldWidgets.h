#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace game {

/// Spins its object about the world vertical axis at 100 degrees a second, whatever its parent
/// does (the coins and markers of the site).
class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100.0f;
  /// The world Euler angles in degrees, taken from the object on its first frame.
  engine::Vector3 angle;

  static void RegisterFields(engine::FieldRegistry<Rotate>& f) { f.Field("angle", &Rotate::angle); }

  void Start() override;
  void Update() override;
};

/// Keeps a world-space label parallel to the screen: after every frame's updates it takes the
/// main camera's world rotation.
class LookToScreen3dUI : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCamera;

  static void RegisterFields(engine::FieldRegistry<LookToScreen3dUI>& f) {
    f.Field("mainCamera", &LookToScreen3dUI::mainCamera);
  }

  void Start() override;
  void LateUpdate() override;
};

}  // namespace game

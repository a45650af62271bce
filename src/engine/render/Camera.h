#pragma once

#include <memory>
#include <string_view>

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

/// A view into the scene: position and rotation from its Transform (it looks along its forward,
/// +z), a perspective or orthographic projection, and the screen or a texture as its target.
///
/// Screen coordinates are pixels from the bottom-left corner of the target; a projected point's z
/// is its depth in world units along the camera's forward (not greater than 0: behind the camera).
/// Headless runs keep cameras as data; the renderer draws through them later.
class Camera : public Component {
 public:
  static void RegisterFields(FieldRegistry<Camera>& f);

  /// Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float d) { nearClipPlane_ = d; }
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float d) { farClipPlane_ = d; }
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  /// Half the vertical extent of the view in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }

  /// The texture the camera renders into; null means the screen.
  const std::shared_ptr<Texture>& targetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<Texture> texture) { targetTexture_ = std::move(texture); }

  /// Size of the target in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  /// World point to screen pixels (x, y) and depth (z).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Screen pixels (x, y) at depth z to a world point.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// The ray from the near plane through a screen point.
  Ray ScreenPointToRay(Vector2 screen) const;

  /// The first active, enabled camera whose object is tagged "MainCamera", or null.
  static Camera* main();

 private:
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  std::shared_ptr<Texture> targetTexture_;
};

}  // namespace engine

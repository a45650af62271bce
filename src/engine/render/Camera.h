#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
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
/// Headless runs keep cameras as data; the world renderer draws through every enabled camera,
/// those with a target texture first, each in the order of its depth.
class Camera : public Component {
 public:
  /// What the camera's target holds before it draws.
  enum class ClearFlags : int32_t {
    Skybox = 1,      // the sky colour of the environment
    SolidColor = 2,  // backgroundColor (a transparent one for previews)
    Depth = 3,       // only the depth buffer: draws over what earlier cameras drew
    Nothing = 4,
  };

  static void RegisterFields(FieldRegistry<Camera>& f);

  /// A template that names a target size gets its own render texture here (a screen's preview).
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  ClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(ClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  /// Layers the camera draws, one bit per layer; -1 draws all.
  int32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(int32_t mask) { cullingMask_ = mask; }
  /// True when objects of the layer are drawn by this camera.
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ & (1 << layer)) != 0; }
  /// Draw order among cameras of the same target: lower first.
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }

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
  /// Every active, enabled camera, in the order they were enabled. Valid until a camera is enabled
  /// or disabled.
  static const std::vector<Camera*>& allCameras();

 private:
  ClearFlags clearFlags_ = ClearFlags::Skybox;
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 0.0f};
  int32_t cullingMask_ = -1;
  float depth_ = 0.0f;
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  std::shared_ptr<Texture> targetTexture_;
  // The render texture a template asks for: width and height in pixels (0: the screen) and depth
  // bits (0, 16 or 24).
  int32_t targetWidth_ = 0;
  int32_t targetHeight_ = 0;
  int32_t targetDepth_ = 16;
};

}  // namespace engine

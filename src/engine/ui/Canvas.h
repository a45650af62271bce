#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

class RectTransform;

/// How a canvas is placed.
enum class RenderMode : int32_t {
  /// Over everything, in screen pixels: world units of the canvas are screen pixels.
  ScreenSpaceOverlay = 0,
  /// On a plane in front of its camera at `planeDistance`, filling the camera's view.
  ScreenSpaceCamera = 1,
  /// Placed in the world like any object; its rectangle is as authored.
  WorldSpace = 2,
};

/// The root of a UI tree. A root canvas (no canvas above it) lays itself out every frame: its
/// rectangle is the screen (or its camera's target) divided by the scale factor, and in the two
/// screen modes it drives its own Transform.
///
/// The scale factor scales the reference resolution to the screen: 2 ^ lerp(log2(screen width /
/// reference width), log2(screen height / reference height), matchWidthOrHeight). A reference
/// resolution with a zero side keeps one canvas unit per pixel.
///
/// Draw and raycast order: overlay canvases above camera and world canvases; among those of one
/// kind the higher `sortingOrder` on top; inside a canvas later objects in the hierarchy on top.
class Canvas : public Component {
 public:
  static void RegisterFields(FieldRegistry<Canvas>& f);

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  /// The camera of a ScreenSpaceCamera or WorldSpace canvas.
  Ref<Camera> worldCamera() const { return worldCamera_; }
  void SetWorldCamera(Ref<Camera> camera);
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r);
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float m);
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// Canvas units to screen pixels, for a root canvas; a nested canvas reports its root's.
  float scaleFactor() const;
  /// The camera that raycasts and conversions use: none for overlay (and for a camera canvas
  /// without a camera, which then behaves as overlay), else the world camera (for a world canvas
  /// without one, the main camera).
  Camera* eventCamera() const;
  /// True when no canvas is above this one.
  bool isRootCanvas() const;
  /// The topmost canvas at or above this one.
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;

  /// Lay the root canvas out for the current screen and camera (runs every frame in LateUpdate and
  /// before every raycast); then brings the rectangles below it up to date, when a layout input
  /// changed since the last time (RectTransform::LayoutStamp).
  void Refresh();
  /// How many times a canvas laid out the rectangles below it (tests and benchmarks).
  static uint64_t layoutPasses();

  /// The enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& All();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Refresh(); }

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.0f;
  Vector2 referenceResolution_{1080.0f, 1920.0f};
  float matchWidthOrHeight_ = 0.5f;
  int32_t sortingOrder_ = 0;
  uint64_t laidOutAt_ = 0;  // the layout stamp of the last pass below this canvas
};

/// Alpha, interactivity and raycast blocking for a subtree. Groups combine down the hierarchy
/// (alphas multiply; any group that is not interactable or does not block raycasts turns that off
/// for everything below) until a group that ignores its parent groups.
class CanvasGroup : public Component {
 public:
  static void RegisterFields(FieldRegistry<CanvasGroup>& f);

  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  /// Whether the groups at and above an object allow interaction.
  static bool AllowsInteraction(const GameObject* go);
  /// Whether the groups at and above an object let raycasts hit it.
  static bool AllowsRaycasts(const GameObject* go);
  /// The product of the alphas of the groups at and above an object.
  static float EffectiveAlpha(const GameObject* go);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine

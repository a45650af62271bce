#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Canvas;
class Graphic;

/// One graphic under a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  /// The root canvas the graphic belongs to, and the camera the hit was computed with (none for overlay).
  Ref<Canvas> canvas;
  Ref<Camera> eventCamera;
  /// Draw position inside its canvas (later is on top) and the canvas's sorting order.
  int depth = 0;
  int sortingOrder = 0;
  Vector2 screenPosition{};
  Vector3 worldPosition{};

  bool isValid() const { return gameObject.Get() != nullptr; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

/// The state of one pointer (the mouse or one finger) from press to release; what every UI
/// event handler receives. Screen positions are pixels from the bottom-left corner.
struct PointerEventData {
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position{};
  /// Movement since the previous event of this pointer.
  Vector2 delta{};
  Vector2 pressPosition{};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The object that took the press (handles pointer-down, or else click), and the object hit.
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  /// The object that takes drag events.
  Ref<GameObject> pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  /// A pointer-down handler may clear this to get drag events from the first movement on.
  bool useDragThreshold = true;
  bool used = false;

  void Use() { used = true; }
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
};

}  // namespace engine

#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

/// Turns pointer and keyboard input into UI events: raycasts the canvases, tracks each pointer
/// from press to release and the selected object, and delivers the events.
///
/// Pointer rules: a press goes to the nearest handler of pointer-down above the topmost graphic
/// hit (or, without one, of click), which becomes the pressed object; a release sends pointer-up
/// to it and a click when the release lands on the same click handler. Drag events go to the
/// nearest drag handler once the pointer has moved `dragThreshold` pixels (or at the first movement
/// when the pointer-down handler cleared useDragThreshold); a drag taken by another object than the
/// pressed one cancels the click. A press selects the nearest select handler above the hit (or
/// nothing), deselecting the previous selection.
///
/// Input comes from the host window (the static Host* functions, which go to the current event
/// system) and from tests, which call the instance directly. Main thread only.
class EventSystem : public Component {
 public:
  static void RegisterFields(FieldRegistry<EventSystem>& f);

  /// The event system enabled last and still enabled, or null.
  static EventSystem* current();

  /// The mouse's pointer id; fingers use their own ids from 0 up.
  static constexpr int kMousePointer = -1;

  int dragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(int pixels) { dragThreshold_ = pixels; }

  /// Every raycast target under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  /// The topmost raycast target under the point, or an invalid result.
  RaycastResult Raycast(Vector2 screenPoint);

  void PointerDown(Vector2 screenPoint, int pointerId = kMousePointer, PointerButton button = PointerButton::Left);
  void PointerMove(Vector2 screenPoint, int pointerId = kMousePointer);
  void PointerUp(Vector2 screenPoint, int pointerId = kMousePointer);
  /// Press and release at one point.
  void Tap(Vector2 screenPoint, int pointerId = kMousePointer);
  /// Whether the pointer is pressed.
  bool IsPointerDown(int pointerId = kMousePointer) const { return pointers_.count(pointerId) > 0; }

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  /// Select an object (null: nothing), sending deselect to the old and select to the new.
  void SetSelectedGameObject(GameObject* go);

  /// Text typed on the keyboard, to the selected object.
  void TextInput(std::string_view utf8);
  /// An editing key, to the selected object; Return submits an object that takes no keys.
  void KeyDown(UIKey key);

  static void HostPointerDown(Vector2 screenPoint, int pointerId, PointerButton button = PointerButton::Left);
  static void HostPointerMove(Vector2 screenPoint, int pointerId);
  static void HostPointerUp(Vector2 screenPoint, int pointerId);
  static void HostTextInput(std::string_view utf8);
  static void HostKeyDown(UIKey key);

  void OnEnable() override;
  void OnDisable() override;

 private:
  PointerEventData EventData(int pointerId) const;

  int32_t dragThreshold_ = 10;
  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine

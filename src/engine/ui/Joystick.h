#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// The on-screen stick. A press on its rectangle takes the stick (one pointer at a time): the
/// background (default: the first child) moves to the press point when `followPress` is set, the
/// first child is shown while the stick is held when `showOnlyWhileHeld` is set, and the handle
/// follows the pointer within the background's radius x `handleRange`.
///
/// Input: the pointer's offset from the background's centre divided by the background's half size,
/// cut to length 1, and zero at or below `deadZone`; `axisOptions` keeps one axis only. The axes
/// read the input, each snapped when asked: with both axes in use, the horizontal axis snaps to 0
/// within 22.5 degrees of straight up or down and to -1 or 1 elsewhere, the vertical axis snaps to
/// 0 within 22.5 degrees of straight left or right and to -1 or 1 elsewhere; with one axis in use a
/// snapped axis is its sign. Releasing, or disabling the stick, returns everything to rest.
///
/// Keys drive the stick while no pointer holds it: the arrow keys always, W, A, S and D too when
/// letter keys are switched on (builds whose letters are not development keys). Held keys give a
/// unit direction (two keys at once, the diagonal) as if a pointer held the rim; releasing the last
/// key recentres the stick.
class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  enum class AxisOptions : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };

  static void RegisterFields(FieldRegistry<Joystick>& f);

  float Horizontal() const;
  float Vertical() const;
  Vector2 Direction() const { return {Horizontal(), Vertical()}; }
  /// The input before snapping.
  Vector2 rawInput() const { return input_; }
  /// Held by a pointer or by keys.
  bool isHeld() const { return pointerId_.has_value() || keyHeld_; }
  /// The rectangle whose half size is full deflection: `background`, else the first child's.
  RectTransform* backgroundRect() const;

  /// Whether W, A, S and D drive every stick (off by default; the arrow keys always do).
  static void SetLetterKeysDrive(bool on);
  static bool letterKeysDrive();

  float handleRange() const { return handleRange_; }
  void SetHandleRange(float r) { handleRange_ = r < 0.0f ? 0.0f : r; }
  float deadZone() const { return deadZone_; }
  void SetDeadZone(float d) { deadZone_ = d < 0.0f ? 0.0f : d; }
  AxisOptions axisOptions() const { return axisOptions_; }
  void SetAxisOptions(AxisOptions a) { axisOptions_ = a; }
  bool snapX() const { return snapX_; }
  void SetSnapX(bool on) { snapX_ = on; }
  bool snapY() const { return snapY_; }
  void SetSnapY(bool on) { snapY_ = on; }
  void SetBackground(Ref<RectTransform> bg) { background_ = bg; }
  void SetHandle(Ref<RectTransform> h) { handle_ = h; }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override { Release(); }

 private:
  float Snap(float value, AxisOptions axis) const;
  GameObject* firstChild() const;
  void Release();
  void ShowHandle(Vector2 in);

  float handleRange_ = 1.0f;
  float deadZone_ = 0.0f;
  AxisOptions axisOptions_ = AxisOptions::Both;
  bool snapX_ = false;
  bool snapY_ = false;
  bool followPress_ = true;
  bool showOnlyWhileHeld_ = true;
  Ref<RectTransform> background_;
  Ref<RectTransform> handle_;

  Vector2 input_{};
  std::optional<int> pointerId_;
  bool keyHeld_ = false;
};

}  // namespace engine

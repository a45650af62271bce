#pragma once

#include <array>
#include <string_view>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

/// The rectangle of a UI object, laid out inside its parent's rectangle. It sits beside the
/// object's Transform, which keeps the position: the rectangle drives the local x and y.
///
/// - Anchors (normalised points of the parent rectangle, min and max) and the size delta give the
///   size: parent size x (anchorMax - anchorMin) + sizeDelta.
/// - The pivot (normalised point of this rectangle) is where the local position sits.
/// - The anchored position is the pivot's offset from the anchor reference point, the point of the
///   parent rectangle at lerp(anchorMin, anchorMax, pivot).
///
/// An object whose parent has no rectangle lays out against an empty rectangle at the parent's
/// origin, so its size is its size delta and its anchored position its local x and y.
///
/// The local position may be written through the Transform (tweens do): the anchored position is
/// always the live local position minus the reference point it was laid out against. When that
/// point moves (the parent resizes, anchors or pivot change) the local position moves with it, so
/// the anchored position is kept. Changes made here reach the descendants at once; a parent change
/// made through the Transform is picked up at the next access or when the canvas refreshes. In a
/// template the node's position is the anchored position: the field "layoutOrigin" (the reference
/// point of the stored local position) defaults to (0, 0) and is written only by captures.
///
/// Layout runs only when something it depends on changed: every setter here, a new rectangle, a
/// destroyed one and every parent change advance one layout stamp; sizes, the parent rectangle and
/// each rectangle's last reconciliation are kept against it, so a frame that changed none of them
/// lays out nothing.
class RectTransform : public Component {
 public:
  static void RegisterFields(FieldRegistry<RectTransform>& f);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  /// Both anchors at once (one layout pass).
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);

  Vector2 anchoredPosition();
  void SetAnchoredPosition(Vector2 p);
  /// Anchored x and y with the local z.
  Vector3 anchoredPosition3D();
  void SetAnchoredPosition3D(Vector3 p);

  /// The rectangle in the object's local space: (-pivot x size, size).
  Rect rect() const;
  /// Parent size x (anchorMax - anchorMin) + sizeDelta.
  Vector2 size() const;
  /// Set the width (axis 0) or height (axis 1) by changing the size delta, anchors kept.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The four corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners();
  /// A point of this rectangle's local space to world space, and back.
  Vector3 LocalToWorld(Vector3 local);
  Vector3 WorldToLocal(Vector3 world);

  /// Reconcile the local position with the current parent layout (see the class comment). Every
  /// accessor does this first; call it directly after moving the object through its Transform.
  void Refresh();
  /// Refresh this rectangle and every rectangle below it, parents first.
  void RefreshTree();
  /// Refresh every rectangle from the topmost rectangle above this one down to this one, so that
  /// world positions read next are current.
  void RefreshChain();

  void Awake() override;
  void OnDestroy() override;
  void OnTransformParentChanging() override;

  /// The rectangle of the parent object, or null.
  RectTransform* parentRect() const;
  /// Changes whenever a layout input of any rectangle changes (see the class comment).
  static uint64_t LayoutStamp();

 private:
  Vector2 ReferencePoint() const;
  void RelayoutChildren();
  static void Touch();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // The anchor reference point the local x and y are measured from.
  Vector2 layoutOrigin_{};

  bool laidOut_ = false;
  ObjectId layoutParent_{};
  Vector2 lastLocal_{};

  // Kept against LayoutStamp(): 0 is never a stamp.
  uint64_t refreshedAt_ = 0;
  mutable uint64_t sizeAt_ = 0;
  mutable Vector2 size_{};
  mutable uint64_t parentAt_ = 0;
  mutable Ref<RectTransform> parentRect_;
};

}  // namespace engine

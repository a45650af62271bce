#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

uint64_t gLayoutVersion = 1;

RectTransform* ParentRect(const RectTransform& rt) { return rt.parentRect(); }

}  // namespace

uint64_t RectTransform::LayoutStamp() { return gLayoutVersion + Transform::hierarchyVersion(); }

void RectTransform::Touch() { ++gLayoutVersion; }

RectTransform* RectTransform::parentRect() const {
  const uint64_t stamp = LayoutStamp();
  if (parentAt_ == stamp) {
    // Still the same parent chain; the handle reads empty if that rectangle was destroyed.
    return parentRect_.Get();
  }
  Transform* parent = transform() ? transform()->parent() : nullptr;
  RectTransform* p = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  parentRect_ = p;
  parentAt_ = stamp;
  return p;
}

void RectTransform::Awake() {
  Touch();
  RefreshTree();
}

void RectTransform::OnDestroy() { Touch(); }

void RectTransform::OnTransformParentChanging() {
  // The local position just before the move: Refresh tells a move that kept the world pose (a
  // new local position) from one that kept the local values.
  if (Transform* t = transform()) lastLocal_ = {t->localPosition().x, t->localPosition().y};
}

void RectTransform::RegisterFields(FieldRegistry<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("sizeDelta", &RectTransform::sizeDelta_)
      .Field("layoutOrigin", &RectTransform::layoutOrigin_);
}

Vector2 RectTransform::size() const {
  const uint64_t stamp = LayoutStamp();
  if (sizeAt_ == stamp) return size_;
  Vector2 parentSize{};
  if (RectTransform* p = ParentRect(*this)) parentSize = p->size();
  size_ = Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  sizeAt_ = stamp;
  return size_;
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::ReferencePoint() const {
  RectTransform* p = ParentRect(*this);
  if (!p) return {};
  Vector2 ps = p->size();
  Vector2 parentMin = -Mul(p->pivot_, ps);
  Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
            anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return parentMin + Mul(ps, a);
}

void RectTransform::Refresh() {
  Transform* t = transform();
  if (!t) return;
  // Nothing the reference point depends on changed since the last reconciliation: the local
  // position, wherever tweens put it, is already measured from the right point.
  const uint64_t stamp = LayoutStamp();
  if (refreshedAt_ == stamp) return;
  Vector2 ref = ReferencePoint();
  Vector3 lp = t->localPosition();
  Vector2 current{lp.x, lp.y};
  Transform* parent = t->parent();
  ObjectId parentId = parent ? parent->Id() : ObjectId{};
  Vector2 shift = ref - layoutOrigin_;
  // Moved to another parent through the Transform with a new local position: that was a move that
  // kept the world pose, so the new local position stands as it is. An unchanged local position
  // under a new parent keeps its anchored position instead.
  if (laidOut_ && !(parentId == layoutParent_) && !(current == lastLocal_)) shift = {};
  if (shift.x != 0.0f || shift.y != 0.0f) {
    current += shift;
    t->SetLocalPosition({current.x, current.y, lp.z});
  }
  layoutOrigin_ = ref;
  lastLocal_ = current;
  layoutParent_ = parentId;
  laidOut_ = true;
  refreshedAt_ = stamp;
}

void RectTransform::RefreshTree() {
  Refresh();
  RelayoutChildren();
}

void RectTransform::RefreshChain() {
  if (RectTransform* p = ParentRect(*this)) p->RefreshChain();
  Refresh();
}

void RectTransform::RelayoutChildren() {
  Transform* t = transform();
  if (!t) return;
  for (Transform* child : t->children()) {
    if (RectTransform* rt = child->gameObject()->GetComponent<RectTransform>()) rt->RefreshTree();
  }
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Refresh();
  if (anchorMin_ == min && anchorMax_ == max) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Touch();
  RefreshTree();
}

void RectTransform::SetPivot(Vector2 v) {
  Refresh();
  if (pivot_ == v) return;
  pivot_ = v;
  Touch();
  RefreshTree();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Refresh();
  if (sizeDelta_ == v) return;
  sizeDelta_ = v;
  Touch();
  // This rectangle's own reference point is unchanged; only what lies below moves.
  refreshedAt_ = LayoutStamp();
  RelayoutChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
  Vector2 parentSize{};
  if (RectTransform* p = ParentRect(*this)) parentSize = p->size();
  Vector2 d = sizeDelta_;
  if (axis == 0) {
    d.x = value - parentSize.x * (anchorMax_.x - anchorMin_.x);
  } else {
    d.y = value - parentSize.y * (anchorMax_.y - anchorMin_.y);
  }
  SetSizeDelta(d);
}

Vector2 RectTransform::anchoredPosition() {
  Refresh();
  Vector3 lp = transform()->localPosition();
  return Vector2{lp.x, lp.y} - layoutOrigin_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  Refresh();
  Vector3 lp = transform()->localPosition();
  SetAnchoredPosition3D({p.x, p.y, lp.z});
}

Vector3 RectTransform::anchoredPosition3D() {
  Vector2 p = anchoredPosition();
  return {p.x, p.y, transform()->localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 p) {
  Refresh();
  Vector2 local = layoutOrigin_ + Vector2{p.x, p.y};
  transform()->SetLocalPosition({local.x, local.y, p.z});
  lastLocal_ = local;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
  RefreshChain();
  Rect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
          t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

Vector3 RectTransform::LocalToWorld(Vector3 local) {
  RefreshChain();
  return transform()->TransformPoint(local);
}

Vector3 RectTransform::WorldToLocal(Vector3 world) {
  RefreshChain();
  return transform()->InverseTransformPoint(world);
}

}  // namespace engine

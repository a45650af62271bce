/*
 * Setters here only store local values and mark the subtree stale; world getters then rebuild
 * matrix, rotation and scale on demand, so several writes between two reads cost one rebuild.
 * World-space setters convert through the parent into local values first. Reparenting and sibling
 * order edit either the parent's child list or the scene's root list. The change counter and
 * hierarchy version are static, shared by all transforms.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  Invalidate();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Invalidate();
}

void Transform::SetLocalPose(Vector3 position, Quaternion rotation, Vector3 scale) {
  localPosition_ = position;
  localRotation_ = rotation.Normalized();
  localScale_ = scale;
  Invalidate();
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

void Transform::SetPosition(Vector3 p) {
  // Inverting the parent's whole matrix undoes its scale as well: under a parent at x = 10 with
  // scale 2, world x = 14 is stored as local 2.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Invalidate();
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so the local part is the parent's inverse times q, in that
  // order.
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
  Invalidate();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
  Invalidate();
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

void Transform::Translate(Vector3 delta, Space space) {
  // TransformDirection only rotates, so a Self delta is in world units however the object is
  // scaled.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the World branch multiplies on
    // the left to turn about the world's axes.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 dir = target - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = gameObject();
  // A null parent on a detached object is not a no-op and goes on, although parent_ is already
  // null.
  if (parent == parent_ && (parent || !go->detached_)) return;
  // IsChildOf counts the transform itself, so parenting to itself is refused too. A cycle would
  // make the upward walks in root() and IsChildOf endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: '{}' cannot go under its own descendant '{}'", go->GetPath(),
               parent->gameObject()->GetPath());
    return;
  }
  Vector3 wp{}, ws{};
  Quaternion wr{};
  // The world pose must be read before the detach below, while the old parent chain still defines
  // it.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  // A component that keeps its own state against the parent (the UI rectangle) sees the move first.
  for (const auto& c : go->components()) c->OnTransformParentChanging();
  Scene* scene = go->scene();
  scene->DetachFromParent(this);
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
  } else if (!go->detached_) {
    scene->AttachRoot(this);
  }
  if (worldPositionStays) {
    if (parent_) {
      Vector3 ps = parent_->lossyScale();
      // World scale is a per-axis product, so division recovers the local one: world 6 under
      // parent 3 gives 2. A parent axis of 0 cannot be divided out, and the world value is taken
      // as local.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (parent_->rotation().Inverse() * wr).Normalized();
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // The cached world pose belongs to the old chain: invalidate unconditionally.
  worldDirty_ = false;
  Invalidate();
  ++hierarchyVersion_;
  scene->OnHierarchyChanged(go);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// True for the transform itself as well; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    throw std::out_of_range("GetChild: index " + std::to_string(index) + " out of range on '" +
                            gameObject()->GetPath() + "'");
  }
  return children_[static_cast<size_t>(index)];
}

// Searches the list linearly, and 0 also comes back when the transform is not in it.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& list = parent_ ? parent_->children_ : gameObject()->scene()->roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& list = parent_ ? parent_->children_ : gameObject()->scene()->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after the removal: moving A to 1 in [A, B, C] leaves [B, C] and
  // gives [B, A, C]. A negative or too large index means the end, which SetAsLastSibling uses.
  size_t at = index < 0 || static_cast<size_t>(index) > list.size() ? list.size() : static_cast<size_t>(index);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// An empty path returns this transform, and empty segments are skipped, so "A//B" equals "A/B".
// Each segment takes the first live child of that name without backtracking: if the first "Panel"
// has no "Button", a second "Panel" is not tried.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (segment.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (!child->gameObject()->IsDestroyed() && child->gameObject()->name() == segment) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

void Transform::Invalidate() {
  // Stamped before the early return: a change to an already dirty transform is still a change.
  // Descendants skipped below are covered by worldChangeStamp taking the maximum up the chain.
  changeStamp_ = ++changeCounter_;
  // A dirty transform has only dirty descendants, so the walk can stop at the first dirty one.
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Transform* child : children_) child->Invalidate();
}

// Stamps come from one shared counter, so a new change anywhere in the chain exceeds all earlier
// stamps. SetParent stamps the moved transform too, so the result still grows when the new
// parent's own stamp is older.
uint64_t Transform::worldChangeStamp() const {
  uint64_t stamp = 0;
  for (const Transform* t = this; t; t = t->parent_) stamp = std::max(stamp, t->changeStamp_);
  return stamp;
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // The parent must be clean before this transform becomes clean. A clean child under a dirty
    // parent would break the early stop in Invalidate, and later changes above would never reach
    // it.
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

}  // namespace engine

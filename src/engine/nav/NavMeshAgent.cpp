/*
 * Walks an object along the active navigation mesh. SetDestination plans the whole route once and
 * stores it as corner points; Update then checks each frame that the agent's footing still holds
 * and lets Advance move it towards the next corner. The footing is a mesh serial, a polygon and a
 * position, and Place sets them together. A transform stamp tells the agent's own moves from
 * outside ones, so code here that moves the transform must store the new stamp afterwards.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
// How far from the target a destination may lie on the mesh.
constexpr float kDestinationExtents[3] = {2.0f, 4.0f, 2.0f};
// A longer route is cut off here, and SetDestination then aims for the last polygon it got.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
}  // namespace

void NavMeshAgent::RegisterFields(FieldRegistry<NavMeshAgent>& f) {
  f.Field("speed", &NavMeshAgent::speed_)
      .Field("acceleration", &NavMeshAgent::acceleration_)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed_)
      .Field("radius", &NavMeshAgent::radius_)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
}

NavMesh* NavMeshAgent::Mesh() const {
  NavMesh* mesh = NavMesh::active();
  // Serials are compared because a polygon reference only has meaning in the mesh it came from.
  return mesh && meshSerial_ != 0 && mesh->serial() == meshSerial_ ? mesh : nullptr;
}

bool NavMeshAgent::isOnNavMesh() const { return isActiveAndEnabled() && polyRef_ != 0 && Mesh() != nullptr; }

// Changes nothing unless a mesh point is found, so callers decide what a failure means.
bool NavMeshAgent::Place(Vector3 position) {
  NavMesh* mesh = NavMesh::active();
  if (!mesh) return false;
  const nav_detail::DetourMesh& d = *mesh->detour_;
  Vector3 onMesh;
  const dtPolyRef ref = d.Nearest(position, d.placeExtents, onMesh);
  if (!ref) return false;
  meshSerial_ = mesh->serial();
  polyRef_ = ref;
  position_ = onMesh;
  transform()->SetPosition(onMesh);
  // Read after SetPosition, or the agent would take its own move for an outside one.
  stamp_ = transform()->worldChangeStamp();
  return true;
}

void NavMeshAgent::OnEnable() {
  if (!Place(transform()->position())) {
    // No mesh has serial 0, so Update keeps trying to place the agent each frame while a mesh is
    // active.
    meshSerial_ = 0;
    polyRef_ = 0;
    stamp_ = transform()->worldChangeStamp();
  }
}

void NavMeshAgent::OnDisable() {
  ResetPath();
  meshSerial_ = 0;
  polyRef_ = 0;
}

// Leaves destination_ alone; only hasPath_ tells whether it is current.
void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  corners_.clear();
  nextCorner_ = 0;
  currentSpeed_ = 0.0f;
  velocity_ = Vector3::Zero();
}

bool NavMeshAgent::Warp(Vector3 position) {
  // Placing comes first, so a failed warp keeps the current path.
  if (!isActiveAndEnabled() || !Place(position)) return false;
  ResetPath();
  return true;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!isActiveAndEnabled()) return false;
  NavMesh* mesh = NavMesh::active();
  if (!mesh) return false;
  // The polygon underfoot is stale after a mesh change or an outside move, and planning must start
  // from a current one.
  if ((mesh->serial() != meshSerial_ || transform()->worldChangeStamp() != stamp_) && !Place(transform()->position())) {
    return false;
  }
  if (!polyRef_) return false;
  const nav_detail::DetourMesh& d = *mesh->detour_;
  Vector3 end;
  const dtPolyRef endRef = d.Nearest(target, kDestinationExtents, end);
  if (!endRef) return false;

  const float start[3] = {position_.x, position_.y, position_.z};
  float goal[3] = {end.x, end.y, end.z};
  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  if (dtStatusFailed(d.query->findPath(polyRef_, endRef, start, goal, &d.filter, polys, &polyCount, kMaxPathPolys)) ||
      polyCount == 0) {
    return false;
  }
  if (polys[polyCount - 1] != endRef) {
    // The target cannot be reached: go as near as the path gets.
    float closest[3];
    // Moves the goal onto the last polygon reached, so the straight path ends within the route
    // found.
    if (dtStatusSucceed(d.query->closestPointOnPoly(polys[polyCount - 1], goal, closest, nullptr))) {
      std::copy(closest, closest + 3, goal);
    }
  }
  float straight[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef refs[kMaxCorners];
  int cornerCount = 0;
  if (dtStatusFailed(
          d.query->findStraightPath(start, goal, polys, polyCount, straight, flags, refs, &cornerCount, kMaxCorners)) ||
      cornerCount == 0) {
    return false;
  }
  corners_.clear();
  for (int i = 0; i < cornerCount; ++i) corners_.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  // If only one corner comes back, the path is already at its end and the next Advance clears it.
  nextCorner_ = 1;  // corner 0 is where the agent stands
  destination_ = corners_.back();
  hasPath_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath_ || nextCorner_ >= corners_.size()) return 0.0f;
  float d = Vector3::Distance(position_, corners_[nextCorner_]);
  // From (0, 0, 0) with corners (3, 0, 0) and (3, 0, 4) left, this gives 3 + 4 = 7.
  for (size_t i = nextCorner_ + 1; i < corners_.size(); ++i) d += Vector3::Distance(corners_[i - 1], corners_[i]);
  return d;
}

void NavMeshAgent::SetVelocity(Vector3 v) {
  Vector3 heading =
      hasPath_ && nextCorner_ < corners_.size() ? (corners_[nextCorner_] - position_).Normalized() : v.Normalized();
  // Only the part of v along the path counts: heading (1, 0, 0) and v (3, 0, 4) give speed 3, and
  // a v pointing backwards gives 0.
  currentSpeed_ = std::max(Vector3::Dot(v, heading), 0.0f);
  velocity_ = heading * currentSpeed_;
}

void NavMeshAgent::Update() {
  NavMesh* mesh = NavMesh::active();
  if (!mesh) {
    velocity_ = Vector3::Zero();
    return;
  }
  Transform* t = transform();
  if (mesh->serial() != meshSerial_ || t->worldChangeStamp() != stamp_) {
    // A new mesh, or the object was moved from outside: stand where the transform is now.
    const bool replan = hasPath_;
    const Vector3 goal = destination_;
    if (!Place(t->position())) {
      meshSerial_ = 0;
      polyRef_ = 0;
      ResetPath();
      stamp_ = t->worldChangeStamp();
      return;
    }
    // This also zeroes the speed, so a replanned agent starts from rest.
    ResetPath();
    if (replan) SetDestination(goal);
  }
  Advance(*mesh, Time::deltaTime());
}

void NavMeshAgent::Advance(NavMesh& mesh, float dt) {
  // The velocity below divides by dt, so zero, negative and NaN steps end here.
  if (!(dt > 0.0f) || !polyRef_) return;
  if (!hasPath_) {
    currentSpeed_ = 0.0f;
    velocity_ = Vector3::Zero();
    return;
  }
  // Speed: up to the top speed, but never faster than what still lets it brake by the stopping distance.
  float desired = 0.0f;
  const float remaining = remainingDistance();
  if (!isStopped_ && remaining > stoppingDistance_) {
    // Braking from speed v takes v * v / (2 * acceleration). At acceleration 8, 0.25 units left
    // allow a speed of 2, while 1 unit would allow 4 and the default top speed of 3.5 applies.
    desired = std::min(speed_, std::sqrt(2.0f * acceleration_ * (remaining - stoppingDistance_)));
  }
  currentSpeed_ = Mathf::MoveTowards(currentSpeed_, desired, acceleration_ * dt);

  // Walk the string-pulled corners.
  const Vector3 start = position_;
  Vector3 target = position_;
  Vector3 heading{};
  float step = currentSpeed_ * dt;
  // One step may pass several corners: with a step of 1.0 and the next corner 0.4 away, the other
  // 0.6 goes towards the corner after it. Corners closer than 1e-5 are skipped without dividing by
  // their length.
  while (nextCorner_ < corners_.size()) {
    const Vector3 to = corners_[nextCorner_] - target;
    const float length = to.Magnitude();
    if (length > 1e-5f) heading = to / length;
    if (length <= step || length <= 1e-5f) {
      target = corners_[nextCorner_++];
      step -= length;
      continue;
    }
    if (step <= 0.0f) break;
    target += heading * step;
    break;
  }
  const bool reachedEnd = nextCorner_ >= corners_.size();

  // Keep to the mesh surface and track the polygon underfoot.
  const nav_detail::DetourMesh& d = *mesh.detour_;
  const float from[3] = {position_.x, position_.y, position_.z};
  const float to[3] = {target.x, target.y, target.z};
  // Preset to the target, which is where the agent goes if the surface query fails.
  float result[3] = {target.x, target.y, target.z};
  dtPolyRef visited[16];
  int visitedCount = 0;
  if (dtStatusSucceed(d.query->moveAlongSurface(polyRef_, from, to, &d.filter, result, visited, &visitedCount, 16)) &&
      visitedCount > 0) {
    polyRef_ = visited[visitedCount - 1];
    float height = 0.0f;
    // The surface move does not settle the height, so it is read from the polygon.
    if (dtStatusSucceed(d.query->getPolyHeight(polyRef_, result, &height))) result[1] = height;
  }
  position_ = {result[0], result[1], result[2]};
  // Measured from the distance really covered, so sliding along an edge shows as a lower speed.
  velocity_ = (position_ - start) / dt;
  if (reachedEnd) ResetPath();

  Transform* t = transform();
  const Vector3 flat{heading.x, 0.0f, heading.z};
  // The heading is flattened so slopes do not tilt the object. On arrival ResetPath has zeroed the
  // speed, so the object keeps its facing.
  if (flat.SqrMagnitude() > 1e-8f && angularSpeed_ > 0.0f && currentSpeed_ > 0.0f) {
    t->SetRotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(flat), angularSpeed_ * dt));
  }
  t->SetPosition(position_);
  // Read after both the turn and the move; an older stamp would make the next Update drop the path
  // and replan.
  stamp_ = t->worldChangeStamp();
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

class NavMesh;

/// Moves its object along the active navigation mesh (see NavMeshSurface), every frame.
///
/// SetDestination computes the whole path at once, so pathPending is always false afterwards. The
/// agent speeds up and brakes with its acceleration, keeps to the string-pulled path, stops within
/// its stopping distance of the end (keeping the path, its velocity running down to zero) and turns
/// its object towards where it walks at its angular speed. Reaching the very end clears the path.
/// Moving the transform from outside places the agent on the mesh there (like Warp). Agents do not
/// avoid each other; the distance kept from walls is the mesh's build radius.
class NavMeshAgent final : public Component {
 public:
  std::string_view TypeName() const override { return "NavMeshAgent"; }
  /// Template fields "speed", "acceleration", "angularSpeed", "radius", "stoppingDistance".
  static void RegisterFields(FieldRegistry<NavMeshAgent>& f);

  /// Plan a path to the mesh point nearest the target; false (path unchanged) when the agent is
  /// off the mesh or no mesh point is near the target.
  bool SetDestination(Vector3 target);
  /// The end of the current path (the mesh point chosen for the target).
  Vector3 destination() const { return destination_; }
  void ResetPath();

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed > 0.0f ? speed : 0.0f; }
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration) { acceleration_ = acceleration > 0.0f ? acceleration : 0.0f; }
  /// Degrees per second.
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  float radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius > 0.0f ? radius : 0.0f; }
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance) { stoppingDistance_ = distance > 0.0f ? distance : 0.0f; }

  /// Length of the rest of the path; 0 without one.
  float remainingDistance() const;
  /// Paths are computed at once: never pending.
  bool pathPending() const { return false; }
  bool hasPath() const { return hasPath_; }
  /// World velocity of the last frame's move.
  Vector3 velocity() const { return velocity_; }
  /// The agent goes on along its path at the speed of v along it (zero stops it at once).
  void SetVelocity(Vector3 v);
  bool isOnNavMesh() const;
  /// A stopped agent brakes and stays where it is, keeping its path.
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped) { isStopped_ = stopped; }
  /// Put the agent at the mesh point nearest position (the path is dropped); false, and nothing
  /// changes, when the mesh is not near.
  bool Warp(Vector3 position);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  NavMesh* Mesh() const;
  bool Place(Vector3 position);
  void Advance(NavMesh& mesh, float dt);

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float radius_ = 0.5f;
  float stoppingDistance_ = 0.0f;
  bool isStopped_ = false;

  uint32_t meshSerial_ = 0;  // the mesh it stands on; 0 when off the mesh
  uint32_t polyRef_ = 0;
  Vector3 position_{};
  uint64_t stamp_ = 0;  // transform stamp after the agent last placed it
  bool hasPath_ = false;
  std::vector<Vector3> corners_;
  size_t nextCorner_ = 0;
  Vector3 destination_{};
  float currentSpeed_ = 0.0f;
  Vector3 velocity_{};
};

}  // namespace engine

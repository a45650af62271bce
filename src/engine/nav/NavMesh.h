#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
namespace nav_detail {
struct DetourMesh;
}

/// How a navigation mesh is built: the agent it is made for and the voxel size.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;     // the walkable area keeps this far from walls and edges
  float agentHeight = 2.0f;     // clearance needed under overhangs
  float agentMaxClimb = 0.4f;   // step height an agent walks up
  float agentMaxSlope = 45.0f;  // steepest walkable slope, degrees
  float cellSize = 0.25f;       // horizontal voxel size: half the radius keeps the radius exact
  float cellHeight = 0.1f;      // vertical voxel size
};

/// World-space geometry a navigation mesh is built from. Walkable surfaces become floor where they
/// are flat enough; obstacles are solid volumes that are never floor: nothing on, in or under them
/// is walkable, and the floor keeps the agent radius away from them.
struct NavMeshBuildSources {
  struct Box {
    Vector3 center;
    Vector3 size;
    Quaternion rotation;
    bool walkable;
  };
  std::vector<Vector3> vertices;
  std::vector<int> indices;       // three per triangle
  std::vector<uint8_t> walkable;  // one per triangle
  std::vector<Box> boxes;

  /// A triangle soup; indices point into vertices.
  void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices, bool walkable = true);
  /// A solid box by centre, full size and rotation.
  void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity(), bool walkable = true);
  void AddObstacle(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity()) {
    AddBox(center, size, rotation, false);
  }
  /// A collider in its world pose: boxes exactly, spheres and capsules as their bounding boxes.
  void AddCollider(const Collider& collider, bool walkable = true);
  bool empty() const { return walkable.empty() && boxes.empty(); }
};

/// A point found on a navigation mesh.
struct NavMeshHit {
  Vector3 position;
  float distance = 0.0f;  // from the point asked about
};

/// A navigation mesh built with Recast and queried with Detour. The mesh agents walk on is the one
/// of the last enabled NavMeshSurface (see NavMeshSurface). Main thread only.
class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Build a mesh; null (with the reason in the log) when the sources hold no walkable floor.
  static std::unique_ptr<NavMesh> Build(const NavMeshBuildSources& sources, const NavMeshBuildSettings& settings = {});

  /// The point of the mesh nearest to source within maxDistance (a sphere); false when none.
  bool FindNearest(Vector3 source, float maxDistance, NavMeshHit& hit) const;
  /// The same query on the active mesh; false when there is none.
  static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
  /// The mesh agents currently walk on, or null.
  static NavMesh* active();

  /// The mesh as triangles for drawing, three corners each, in world space.
  std::vector<Vector3> Triangles() const;
  size_t polygonCount() const;
  const NavMeshBuildSettings& settings() const { return settings_; }
  /// Unique per built mesh: agents see from it that the mesh under them was replaced.
  uint32_t serial() const { return serial_; }

 private:
  friend class NavMeshAgent;
  NavMesh();

  NavMeshBuildSettings settings_;
  uint32_t serial_ = 0;
  std::unique_ptr<nav_detail::DetourMesh> detour_;
};

}  // namespace engine

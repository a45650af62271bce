#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"

namespace engine {

/// Holds the navigation mesh of a level. The mesh is built from the colliders under this object
/// when the surface awakes (that is, when the level is loaded), unless a mesh was given first.
/// While enabled it is the active mesh that agents walk on and NavMesh::SamplePosition asks; with
/// several, the one enabled last wins.
class NavMeshSurface final : public Component {
 public:
  std::string_view TypeName() const override { return "NavMeshSurface"; }

  /// Build from the static colliders on this object and below it: active, enabled, not triggers,
  /// not moving with a body. Colliders on an obstacle layer block without being floor. Keeps the old
  /// mesh on failure.
  bool BuildNavMesh();
  /// Use a mesh built elsewhere (from NavMeshBuildSources).
  void SetNavMesh(std::unique_ptr<NavMesh> mesh);
  NavMesh* navMesh() const { return mesh_.get(); }

  const NavMeshBuildSettings& settings() const { return settings_; }
  void SetSettings(const NavMeshBuildSettings& settings) { settings_ = settings; }
  /// Bit n set: colliders on layer n are obstacles. None by default.
  uint32_t obstacleLayers() const { return obstacleLayers_; }
  void SetObstacleLayers(uint32_t mask) { obstacleLayers_ = mask; }

  /// The mesh of the active surface, or null.
  static NavMesh* activeMesh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  NavMeshBuildSettings settings_;
  uint32_t obstacleLayers_ = 0;
  std::unique_ptr<NavMesh> mesh_;
};

}  // namespace engine

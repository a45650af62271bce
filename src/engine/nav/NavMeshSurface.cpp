#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// Enabled surfaces, oldest first. Handles: a surface of an engine that is gone reads as empty.
std::vector<Ref<NavMeshSurface>>& Surfaces() {
  static std::vector<Ref<NavMeshSurface>> surfaces;
  return surfaces;
}
}  // namespace

bool NavMeshSurface::BuildNavMesh() {
  NavMeshBuildSources sources;
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
    // Only what stands still is level geometry: no triggers, nothing that moves with a body.
    if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
    const int layer = c->gameObject()->layer();
    const bool obstacle = layer >= 0 && layer < 32 && ((obstacleLayers_ >> static_cast<unsigned>(layer)) & 1u);
    sources.AddCollider(*c, !obstacle);
  }
  auto mesh = NavMesh::Build(sources, settings_);
  if (!mesh) {
    Log::Error("NavMeshSurface on '{}': no navigation mesh built", gameObject()->GetPath());
    return false;
  }
  mesh_ = std::move(mesh);
  return true;
}

void NavMeshSurface::SetNavMesh(std::unique_ptr<NavMesh> mesh) { mesh_ = std::move(mesh); }

void NavMeshSurface::Awake() {
  if (!mesh_) BuildNavMesh();
}

void NavMeshSurface::OnEnable() { Surfaces().push_back(Ref<NavMeshSurface>(this)); }

void NavMeshSurface::OnDisable() {
  auto& list = Surfaces();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<NavMeshSurface>& r) { return !r || r == this; }),
             list.end());
}

NavMesh* NavMeshSurface::activeMesh() {
  auto& list = Surfaces();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    NavMeshSurface* s = it->Get();
    if (s && s->mesh_) return s->mesh_.get();
  }
  return nullptr;
}

}  // namespace engine

#pragma once

// The Detour side of a navigation mesh, shared by the navigation sources only (Recast and Detour
// are linked privately).

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine::nav_detail {

struct DetourMesh {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  // Search box half-size for placing an agent on the mesh (Warp, enabling).
  float placeExtents[3] = {1, 2, 1};

  DetourMesh() = default;
  DetourMesh(const DetourMesh&) = delete;
  DetourMesh& operator=(const DetourMesh&) = delete;
  ~DetourMesh() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }

  /// Nearest polygon with its nearest point inside the box; 0 when none.
  dtPolyRef Nearest(Vector3 p, const float* halfExtents, Vector3& onMesh) const {
    const float centre[3] = {p.x, p.y, p.z};
    float nearest[3] = {0, 0, 0};
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(centre, halfExtents, &filter, &ref, nearest)) || !ref) return 0;
    // Detour picks among polygons whose bounds touch the box, so the point itself can lie outside it.
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(nearest[i] - centre[i]) > halfExtents[i] + 1e-4f) return 0;
    }
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return ref;
  }
};

}  // namespace engine::nav_detail

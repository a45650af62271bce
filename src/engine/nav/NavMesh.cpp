/*
 * Turns world-space triangles and boxes into a navigation mesh and answers nearest-point queries
 * on it. The source methods gather geometry as boxes and a triangle list; Build then splits the
 * boxes into unrotated floor, which is written straight into the voxel grid, and the rest, which
 * becomes triangles. From there the data runs one way: voxels, compact open space, regions,
 * contours, polygons, and last a Detour mesh with its query object. Obstacles enter twice, first
 * as surfaces in the grid and later as volumes cut out of the open space. A failed stage logs its
 * reason and yields null, and a finished mesh gets a serial number by which agents notice a
 * replacement.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Written on walkable polygons and required by the query filter; both sides must use the same bit
// or queries find nothing.
constexpr unsigned short kWalkableFlag = 1;
// Starts at 1 because agents keep serial 0 for standing on no mesh.
uint32_t gNextSerial = 1;

/// Recast's messages go to the engine log (errors only; its progress lines are noise).
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // A negative length would turn into a huge size_t, so it is raised to 0 first.
    if (category == RC_LOG_ERROR)
      Log::Error("NavMesh build: {}", std::string(msg, static_cast<size_t>(std::max(len, 0))));
  }
};

/// Recast's allocations, freed on every path out of the build.
struct RecastParts {
  // The pointers start null so that the destructor can run after an early return at any stage.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  RecastParts() = default;
  // A copy would free the same allocations a second time.
  RecastParts(const RecastParts&) = delete;
  RecastParts& operator=(const RecastParts&) = delete;
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

using Box = NavMeshBuildSources::Box;

// The bits of the index pick the signs: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101)
// is +x, -y, +z, and the four bottom corners are 0, 1, 4 and 5. The face table and the obstacle
// footprint in Build depend on this numbering.
std::array<Vector3, 8> Corners(const Box& box) {
  const Vector3 h = box.size * 0.5f;
  std::array<Vector3, 8> corners;
  for (size_t i = 0; i < 8; ++i) {
    Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    corners[i] = box.center + box.rotation * local;
  }
  return corners;
}

/// Boxes without rotation fill their columns directly, which is exact and much cheaper than
/// rasterising their faces (a floor's faces cover the whole grid twice).
bool AxisAligned(const Box& box) {
  const Quaternion& q = box.rotation;
  // With a unit quaternion, x, y and z near zero leave w at 1 or -1, and both mean no rotation. A
  // quarter turn about y has q.y near 0.707 and fails, although its faces still lie along the
  // axes.
  return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f;
}

/// The twelve triangles of a box, each wound so that its normal points out of the box, which is
/// what Recast reads as "up" for the top face.
void AppendTriangles(const Box& box, std::vector<float>& verts, std::vector<int>& tris,
                     std::vector<unsigned char>& walk) {
  const auto corners = Corners(box);
  // Taken before the corners are added, so that it is the index of this box's corner 0.
  const int base = static_cast<int>(verts.size() / 3);
  for (const Vector3& c : corners) verts.insert(verts.end(), {c.x, c.y, c.z});
  // Each row goes round one face, so cutting it from its first to its third corner gives two
  // triangles that cover it.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      const Vector3 a = corners[static_cast<size_t>(t[0])], b = corners[static_cast<size_t>(t[1])],
                    c = corners[static_cast<size_t>(t[2])];
      // The line from the box centre to the triangle's centre points outwards, so a negative dot
      // product means the normal points in, and swapping two corners turns it. The top triangle 2,
      // 3, 7 has a cross product along -y and is stored as 2, 7, 3.
      const bool inward = Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f - box.center) < 0.0f;
      tris.insert(tris.end(), {base + t[0], base + (inward ? t[2] : t[1]), base + (inward ? t[1] : t[2])});
      walk.push_back(box.walkable ? 1 : 0);
    }
  }
}

}  // namespace

// ---- sources ----

void NavMeshBuildSources::AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris,
                                       bool isWalkable) {
  // Indices arrive relative to their own batch. With 4 vertices already stored, index 2 of the new
  // batch becomes 6.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  const int count = static_cast<int>(verts.size());
  // One or two indices left over at the end form no triangle and are ignored.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    // Tested against this batch before the offset is added; afterwards a -1 could pass as the last
    // vertex of an earlier batch.
    if (tris[i] < 0 || tris[i] >= count || tris[i + 1] < 0 || tris[i + 1] >= count || tris[i + 2] < 0 ||
        tris[i + 2] >= count) {
      Log::Error("NavMeshBuildSources: triangle {} points past the {} vertices; skipped", i / 3, count);
      continue;
    }
    indices.push_back(base + tris[i]);
    indices.push_back(base + tris[i + 1]);
    indices.push_back(base + tris[i + 2]);
    // Pushed only for triangles that were kept, because Build takes its triangle count from this
    // list.
    walkable.push_back(isWalkable ? 1 : 0);
  }
}

// Negative sizes describe the same volume, and the code that halves the size needs it positive.
// AxisAligned relies on the rotation having unit length.
void NavMeshBuildSources::AddBox(Vector3 center, Vector3 size, Quaternion rotation, bool isWalkable) {
  boxes.push_back(
      {center, {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}, rotation.Normalized(), isWalkable});
}

void NavMeshBuildSources::AddCollider(const Collider& collider, bool isWalkable) {
  const ColliderShape s = collider.shape();
  const Transform* t = collider.transform();
  const Vector3 ls = t->lossyScale();
  // A mirrored scale keeps the extent, so only its magnitude counts.
  const Vector3 scale{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)};
  Vector3 size;
  switch (s.kind) {
    case ColliderShape::Kind::Box: size = Vector3::Scale(s.size, scale); break;
    case ColliderShape::Kind::Sphere:
      // The largest axis scale applies to the whole sphere: radius 0.5 under scale (1, 2, 3) gives
      // a cube with sides of 3.
      size = Vector3::One() * (2.0f * s.radius * std::max({scale.x, scale.y, scale.z}));
      break;
    case ColliderShape::Kind::Capsule: {
      // A direction outside 0 to 2 is treated as y.
      int axis = s.direction < 0 || s.direction > 2 ? 1 : s.direction;
      float side = axis == 0   ? std::max(scale.y, scale.z)
                   : axis == 1 ? std::max(scale.x, scale.z)
                               : std::max(scale.x, scale.y);
      float d = 2.0f * s.radius * side;
      size = {d, d, d};
      // The height includes the round caps, so it cannot be less than the diameter. Along y,
      // radius 0.5 and height 2 under scale (1, 3, 2) give a diameter of 2 and a length of 6,
      // hence the size (2, 6, 2).
      float length = std::max(s.height * (axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z), d);
      (axis == 0 ? size.x : axis == 1 ? size.y : size.z) = length;
      break;
    }
  }
  // The size is already scaled, so only the centre goes through the full transform; the rotation
  // is passed on separately.
  AddBox(t->TransformPoint(s.center), size, t->rotation(), isWalkable);
}

// ---- the mesh ----

NavMesh::NavMesh() : detour_(std::make_unique<nav_detail::DetourMesh>()) {}
// Defined here because the header only forward-declares DetourMesh, and unique_ptr needs the full
// type to delete it.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshBuildSources& sources, const NavMeshBuildSettings& settings) {
  if (sources.empty()) {
    Log::Error("NavMesh build: no geometry");
    return nullptr;
  }
  // Everything that is not a plain floor box is rasterised as triangles.
  std::vector<float> verts;
  std::vector<int> tris(sources.indices);
  std::vector<unsigned char> walk(sources.walkable.begin(), sources.walkable.end());
  for (const Vector3& v : sources.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  // These point into sources.boxes, which must not change while the build runs.
  std::vector<const Box*> columnBoxes;
  std::vector<const Box*> obstacles;
  for (const Box& box : sources.boxes) {
    if (box.walkable && AxisAligned(box)) {
      columnBoxes.push_back(&box);
    } else {
      AppendTriangles(box, verts, tris, walk);
    }
    if (!box.walkable) obstacles.push_back(&box);
  }
  const int nv = static_cast<int>(verts.size() / 3);
  const int nt = static_cast<int>(walk.size());

  BuildContext ctx;
  rcConfig cfg{};
  // The lower limit keeps the divisions below away from zero and negative cell sizes.
  cfg.cs = std::max(settings.cellSize, 0.01f);
  cfg.ch = std::max(settings.cellHeight, 0.01f);
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Height and radius round up and climb rounds down, so voxels never make the agent smaller or
  // more able than asked. The default settings give 20, 4 and 2 cells; a radius of 0.6 with 0.25
  // cells would take 3 cells, or 0.75 units.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  // Counted in cells: 12 units are 48 cells at the default cell size.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells too. At 0.25 units per cell, isolated regions below 64 cells, or 4
  // square units, are dropped, and those below 400 cells are merged into neighbours where
  // possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is also the most vertices Detour accepts per polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  if (nv > 0) {
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  } else {
    // Inverted bounds, so that the first floor box corner below replaces both ends.
    std::fill(cfg.bmin, cfg.bmin + 3, 1e30f);
    std::fill(cfg.bmax, cfg.bmax + 3, -1e30f);
  }
  for (const Box* box : columnBoxes) {
    for (const Vector3& c : Corners(*box)) {
      const float p[3] = {c.x, c.y, c.z};
      rcVmin(cfg.bmin, p);
      rcVmax(cfg.bmax, p);
    }
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Walkable triangles flat enough become floor; obstacles only block.
  const float walkableThreshold = std::cos(settings.agentMaxSlope * 3.14159265f / 180.0f);
  // Triangles left at the null area are still rasterised: they take up space but offer no floor.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  for (size_t i = 0; i < areas.size(); ++i) {
    if (!walk[i]) continue;
    const float* a = &verts[static_cast<size_t>(tris[i * 3]) * 3];
    const float* b = &verts[static_cast<size_t>(tris[i * 3 + 1]) * 3];
    const float* c = &verts[static_cast<size_t>(tris[i * 3 + 2]) * 3];
    const Vector3 n = Vector3::Cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
    // The y of a unit normal is the cosine of the slope. At 45 degrees the threshold is about
    // 0.707, so 0.8 passes and 0.6 does not; faces that look down have a negative y.
    if (n.Normalized().y > walkableThreshold) areas[i] = RC_WALKABLE_AREA;
  }

  RecastParts parts;
  parts.solid = rcAllocHeightfield();
  if (!parts.solid ||
      !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Log::Error("NavMesh build: no heightfield for a {} x {} grid", cfg.width, cfg.height);
    return nullptr;
  }
  // Floor boxes first: where an obstacle's span later merges with them, the obstacle's top stays unwalkable.
  for (const Box* box : columnBoxes) {
    const Vector3 lo = box->center - box->size * 0.5f;
    const Vector3 hi = box->center + box->size * 0.5f;
    // The first cell rounds down and the last is one below the rounded-up end, so a box that ends
    // on a cell border does not claim the next cell. From 1.0 to 2.0 at 0.25 these are cells 4 to
    // 7. The clamp is needed because the grid size is rounded to the nearest cell and can fall
    // short of a box's edge.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - cfg.bmin[0]) / cfg.cs)));
    const int x1 = std::min(cfg.width - 1, static_cast<int>(std::ceil((hi.x - cfg.bmin[0]) / cfg.cs)) - 1);
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - cfg.bmin[2]) / cfg.cs)));
    const int z1 = std::min(cfg.height - 1, static_cast<int>(std::ceil((hi.z - cfg.bmin[2]) / cfg.cs)) - 1);
    // Heights become voxel levels above the grid's bottom, rounded outwards so the span encloses
    // the box. With 0.1 voxels, 0.05 to 0.32 above the bottom becomes levels 0 to 4.
    auto level = [&](float y, bool up) {
      const float v = (y - cfg.bmin[1]) / cfg.ch;
      return static_cast<unsigned short>(
          std::clamp(static_cast<int>(up ? std::ceil(v) : std::floor(v)), 0, RC_SPAN_MAX_HEIGHT));
    };
    const unsigned short smin = level(lo.y, false);
    // A flat box would give an empty span, so it gets at least one voxel of thickness.
    const unsigned short smax = std::max<unsigned short>(level(hi.y, true), static_cast<unsigned short>(smin + 1));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        if (!rcAddSpan(&ctx, *parts.solid, x, z, smin, smax, RC_WALKABLE_AREA, cfg.walkableClimb)) {
          Log::Error("NavMesh build: out of memory for spans");
          return nullptr;
        }
      }
    }
  }
  if (nt > 0 &&
      !rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *parts.solid, cfg.walkableClimb)) {
    Log::Error("NavMesh build: rasterising failed");
    return nullptr;
  }
  // This filter can make spans walkable again when they rise no more than a climb above walkable
  // ones, while the next two only remove floor, so it goes first. A low obstacle may regain a
  // walkable top here; the cutting out below removes it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

  parts.compact = rcAllocCompactHeightfield();
  if (!parts.compact ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.compact)) {
    Log::Error("NavMesh build: compacting failed");
    return nullptr;
  }
  // Rasterised boxes are hollow shells; the whole volume of an obstacle, and the floor under it, is
  // taken out before the erosion keeps agents their radius away from it.
  for (const Box* box : obstacles) {
    const auto corners = Corners(*box);
    // All eight corners are searched because a tilted box can have its extremes at any of them.
    float lowest = corners[0].y, highest = corners[0].y;
    for (const Vector3& c : corners) {
      lowest = std::min(lowest, c.y);
      highest = std::max(highest, c.y);
    }
    // The footprint: the box's bottom corners seen from above (exact for boxes turned about y).
    const float footprint[12] = {corners[0].x, 0, corners[0].z, corners[1].x, 0, corners[1].z,
                                 corners[5].x, 0, corners[5].z, corners[4].x, 0, corners[4].z};
    // Only x and z of the footprint count, and its order 0, 1, 5, 4 goes round the rectangle
    // without crossing itself. The range reaches one voxel higher because tops are rounded up.
    // With default settings an obstacle from 0 to 1 clears floor between -0.4 and 1.1.
    rcMarkConvexPolyArea(&ctx, footprint, 4, lowest - settings.agentMaxClimb, highest + cfg.ch, RC_NULL_AREA,
                         *parts.compact);
  }
  // Erosion comes before the regions so that they are built only from cells an agent's centre may
  // occupy. The monotone method needs no distance field, so none is computed.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.compact) ||
      !rcBuildRegionsMonotone(&ctx, *parts.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Log::Error("NavMesh build: regions failed");
    return nullptr;
  }
  parts.contours = rcAllocContourSet();
  parts.polys = rcAllocPolyMesh();
  parts.detail = rcAllocPolyMeshDetail();
  // The chain stops at the first failure, so nothing is used before its allocation is checked and
  // each step finds the previous one's result.
  if (!parts.contours || !parts.polys || !parts.detail ||
      !rcBuildContours(&ctx, *parts.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.contours) ||
      !rcBuildPolyMesh(&ctx, *parts.contours, cfg.maxVertsPerPoly, *parts.polys) ||
      !rcBuildPolyMeshDetail(&ctx, *parts.polys, *parts.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *parts.detail)) {
    Log::Error("NavMesh build: polygons failed");
    return nullptr;
  }
  // The stages above also succeed when nothing walkable is left, for example when erosion consumed
  // a narrow floor.
  if (parts.polys->npolys == 0) {
    Log::Error("NavMesh build: no walkable floor in the sources");
    return nullptr;
  }
  // Vertex indices have 16 bits, and 0xffff is reserved for an unused slot.
  if (parts.polys->nverts >= 0xffff) {
    Log::Error("NavMesh build: {} vertices, more than one mesh holds", parts.polys->nverts);
    return nullptr;
  }
  // A polygon with no flags matches no include filter, so it would be invisible to queries.
  for (int i = 0; i < parts.polys->npolys; ++i) {
    parts.polys->flags[i] = parts.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
  }

  // Vertices stay in voxel units relative to bmin, with cs and ch to convert them, whereas the
  // agent's measures are in world units, not cells.
  dtNavMeshCreateParams params{};
  params.verts = parts.polys->verts;
  params.vertCount = parts.polys->nverts;
  params.polys = parts.polys->polys;
  params.polyAreas = parts.polys->areas;
  params.polyFlags = parts.polys->flags;
  params.polyCount = parts.polys->npolys;
  params.nvp = parts.polys->nvp;
  params.detailMeshes = parts.detail->meshes;
  params.detailVerts = parts.detail->verts;
  params.detailVertsCount = parts.detail->nverts;
  params.detailTris = parts.detail->tris;
  params.detailTriCount = parts.detail->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, parts.polys->bmin);
  rcVcopy(params.bmax, parts.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  // Detour copies its input into one new block, so the Recast parts may be freed on return.
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Log::Error("NavMesh build: Detour data failed");
    return nullptr;
  }

  // The constructor is private, which puts it out of make_unique's reach.
  std::unique_ptr<NavMesh> result(new NavMesh());
  nav_detail::DetourMesh& d = *result->detour_;
  d.mesh = dtAllocNavMesh();
  if (!d.mesh || dtStatusFailed(d.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh owns the data only once init succeeded
    Log::Error("NavMesh build: Detour mesh failed");
    return nullptr;
  }
  d.query = dtAllocNavMeshQuery();
  // A path search that uses up its 2048 nodes returns a partial path, which agents treat like an
  // unreachable target.
  if (!d.query || dtStatusFailed(d.query->init(d.mesh, 2048))) {
    Log::Error("NavMesh build: Detour query failed");
    return nullptr;
  }
  d.filter.setIncludeFlags(kWalkableFlag);
  d.filter.setExcludeFlags(0);
  // An agent snaps to the mesh from up to two agent radii beside it (the mesh keeps one radius from
  // walls, so an agent touching one is always found), an agent height above or below.
  const float side = std::max(2.0f * settings.agentRadius, 2.0f * cfg.cs);
  // Half sizes of the search box. Default settings give 1 unit sideways and 2 up and down; a zero
  // radius still leaves two cells sideways.
  d.placeExtents[0] = d.placeExtents[2] = side;
  d.placeExtents[1] = settings.agentHeight;
  result->settings_ = settings;
  result->serial_ = gNextSerial++;
  return result;
}

bool NavMesh::FindNearest(Vector3 source, float maxDistance, NavMeshHit& hit) const {
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return false;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  Vector3 onMesh;
  if (!detour_->Nearest(source, extents, onMesh)) return false;
  // Detour searches a box; the distance asked for is a sphere.
  const float distance = Vector3::Distance(source, onMesh);
  // With a limit of 4, a point 3 away on both x and z lies inside the box but is 4.24 away, so it
  // is refused and hit stays untouched.
  if (distance > maxDistance) return false;
  hit.position = onMesh;
  hit.distance = distance;
  return true;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
  const NavMesh* mesh = active();
  return mesh && mesh->FindNearest(source, maxDistance, hit);
}

NavMesh* NavMesh::active() { return NavMeshSurface::activeMesh(); }

size_t NavMesh::polygonCount() const {
  const dtNavMesh* mesh = detour_->mesh;
  size_t count = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // Tile slots may be empty, in which case they have no header.
    if (tile && tile->header) count += static_cast<size_t>(tile->header->polyCount);
  }
  return count;
}

// Walks the detail triangles rather than the polygons, so the result follows the floor's height
// more closely and can hold more triangles than polygonCount suggests.
std::vector<Vector3> NavMesh::Triangles() const {
  std::vector<Vector3> out;
  const dtNavMesh* mesh = detour_->mesh;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // These links have no entry among the detail meshes.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& detail = tile->detailMeshes[p];
      for (int k = 0; k < detail.triCount; ++k) {
        // Four bytes per triangle: three corner indices and one of edge flags.
        const unsigned char* t = &tile->detailTris[(detail.triBase + static_cast<unsigned>(k)) * 4];
        for (int m = 0; m < 3; ++m) {
          // Indices below the polygon's vertex count name its own corners, and higher ones count
          // on into the extra detail vertices. In a polygon with 5 vertices, 3 is its own fourth
          // corner and 6 is the detail vertex at vertBase + 1.
          const float* v = t[m] < poly.vertCount ? &tile->verts[poly.verts[t[m]] * 3]
                                                 : &tile->detailVerts[(detail.vertBase + t[m] - poly.vertCount) * 3];
          out.push_back({v[0], v[1], v[2]});
        }
      }
    }
  }
  return out;
}

}  // namespace engine

/*
 * Keeps a triangle mesh as vertex arrays plus an index list, and builds the stock shapes. Each
 * setter replaces one array and ends in Changed, which raises the version and measures the bounds
 * again. Primitive looks a shape up in a process-wide cache and on a miss calls Build, which fills
 * a Builder with triangles or hands over to BuildRock; both ways end in MakeFlat, so the shapes
 * have hard edges. Vertices have to be set before triangles, because SetTriangles checks indices
 * against the vertices present at that moment.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  Changed();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  Changed();
}
void Mesh::SetUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  Changed();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> t) {
  // An incomplete last triangle is cut off: 7 indices become 6, so the loop can read i + 1 and i +
  // 2.
  t.resize(t.size() / 3 * 3);
  std::vector<uint32_t> kept;
  kept.reserve(t.size());
  for (size_t i = 0; i < t.size(); i += 3) {
    // One index out of range drops the whole triangle, which keeps the rest in groups of three.
    if (t[i] < vertices_.size() && t[i + 1] < vertices_.size() && t[i + 2] < vertices_.size()) {
      kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
    }
  }
  triangles_ = std::move(kept);
  Changed();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3::Zero());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    Vector3 a = vertices_[triangles_[i]], b = vertices_[triangles_[i + 1]], c = vertices_[triangles_[i + 2]];
    Vector3 face = Vector3::Cross(b - a, c - a);  // area-weighted
    for (size_t k = 0; k < 3; ++k) n[triangles_[i + k]] += face;
  }
  // A vertex used by no triangle, or whose faces cancel out, has a sum near zero; it gets the up
  // vector instead of a division by zero.
  for (Vector3& v : n) v = v.Magnitude() > 1e-12f ? v / v.Magnitude() : Vector3::Up();
  normals_ = std::move(n);
  Changed();
}

// Gives each triangle corner its own vertex, so neighbours no longer share a normal. The new
// arrays are built aside because the old ones are read through the old indices until the loop
// ends. A box of 12 triangles ends with 36 vertices and indices that simply count from 0 to 35;
// vertices used by no triangle vanish.
void Mesh::MakeFlat() {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<Color> c;
  std::vector<uint32_t> t;
  v.reserve(triangles_.size());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    Vector3 a = vertices_[triangles_[i]], b = vertices_[triangles_[i + 1]], cc = vertices_[triangles_[i + 2]];
    Vector3 face = Vector3::Cross(b - a, cc - a);
    face = face.Magnitude() > 1e-12f ? face / face.Magnitude() : Vector3::Up();
    for (size_t k = 0; k < 3; ++k) {
      uint32_t src = triangles_[i + k];
      t.push_back(static_cast<uint32_t>(v.size()));
      v.push_back(vertices_[src]);
      n.push_back(face);
      // UVs and colours are carried over only when there is one for each vertex, which keeps src
      // within their arrays; otherwise the result has none.
      if (uv_.size() == vertices_.size()) uv.push_back(uv_[src]);
      if (colors_.size() == vertices_.size()) c.push_back(colors_[src]);
    }
  }
  vertices_ = std::move(v);
  normals_ = std::move(n);
  uv_ = std::move(uv);
  colors_ = std::move(c);
  triangles_ = std::move(t);
  Changed();
}

void Mesh::Changed() {
  ++version_;
  if (vertices_.empty()) {
    boundsCenter_ = boundsExtents_ = Vector3::Zero();
    return;
  }
  // Starting from the first vertex, not from zero, keeps the origin out of the bounds of a mesh
  // that lies away from it.
  Vector3 lo = vertices_.front(), hi = lo;
  for (const Vector3& p : vertices_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  boundsCenter_ = (lo + hi) * 0.5f;
  boundsExtents_ = (hi - lo) * 0.5f;
}

namespace {

// Collects indexed triangles; the primitive is made flat at the end.
struct Builder {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;

  uint32_t Add(Vector3 p, Vector2 u) {
    v.push_back(p);
    uv.push_back(u);
    return static_cast<uint32_t>(v.size() - 1);
  }
  void Tri(Vector3 a, Vector3 b, Vector3 c, Vector2 ua = {0, 0}, Vector2 ub = {1, 0}, Vector2 uc = {1, 1}) {
    uint32_t i = Add(a, ua), j = Add(b, ub), k = Add(c, uc);
    t.insert(t.end(), {i, j, k});
  }
  // Clockwise a, b, c, d seen from the front (left-handed axes).
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Tri(a, b, c, {0, 0}, {1, 0}, {1, 1});
    Tri(a, c, d, {0, 0}, {1, 1}, {0, 1});
  }
  // Moves the lists out, so a Builder serves for one mesh. MakeFlat comes last because it reads
  // vertices, UVs and triangles together.
  std::shared_ptr<Mesh> Finish(std::string name) {
    auto m = std::make_shared<Mesh>(std::move(name));
    m->SetVertices(std::move(v));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    m->MakeFlat();
    return m;
  }
};

// topFrontY is the height of the top edge at +z: 0.5 gives a cube, a value near -0.5 a ramp
// falling from -z to +z.
void BoxFaces(Builder& b, float topFrontY) {
  const float h = 0.5f;
  // Corners: bottom at y = -h, top at y = h (front top edge at topFrontY for the wedge).
  Vector3 p000{-h, -h, -h}, p100{h, -h, -h}, p110{h, h, -h}, p010{-h, h, -h};
  Vector3 p001{-h, -h, h}, p101{h, -h, h}, p111{h, topFrontY, h}, p011{-h, topFrontY, h};
  b.Quad(p001, p101, p111, p011);  // +z
  b.Quad(p100, p000, p010, p110);  // -z
  b.Quad(p101, p100, p110, p111);  // +x
  b.Quad(p000, p001, p011, p010);  // -x
  b.Quad(p011, p111, p110, p010);  // +y
  b.Quad(p000, p100, p101, p001);  // -y
}

Vector3 Ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// A surface of revolution through rings (radius, y) from bottom to top.
void Lathe(Builder& b, const std::vector<std::pair<float, float>>& rings, int segments) {
  for (int s = 0; s < segments; ++s) {
    float a0 = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = Mathf::PI * 2.0f * static_cast<float>(s + 1) / static_cast<float>(segments);
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
      Vector3 a = Ring(a0, rings[r].first, rings[r].second), bb = Ring(a1, rings[r].first, rings[r].second);
      Vector3 c = Ring(a1, rings[r + 1].first, rings[r + 1].second),
              d = Ring(a0, rings[r + 1].first, rings[r + 1].second);
      // Outward normals: the angle grows towards -z x +x, so walk the ring the other way.
      if (rings[r].first > 1e-6f) b.Tri(a, c, bb);
      // A ring of radius 0 is a single point, so one of the two triangles would have no area and
      // is left out: at a cone's tip only a, c, bb remains.
      if (rings[r + 1].first > 1e-6f) b.Tri(a, d, c);
    }
  }
}

void Cap(Builder& b, float radius, float y, int segments, bool up) {
  Vector3 centre{0, y, 0};
  for (int s = 0; s < segments; ++s) {
    float a0 = Mathf::PI * 2.0f * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = Mathf::PI * 2.0f * static_cast<float>(s + 1) / static_cast<float>(segments);
    Vector3 p = Ring(a0, radius, y), q = Ring(a1, radius, y);
    // Swapping p and q reverses the winding, so the normal that MakeFlat computes points up for a
    // lid and down for a base.
    if (up) {
      b.Tri(centre, q, p);
    } else {
      b.Tri(centre, p, q);
    }
  }
}

std::vector<std::pair<float, float>> SphereRings(int stacks, float radius, float y0, float y1, bool lowerHalf,
                                                 bool upperHalf) {
  std::vector<std::pair<float, float>> rings;
  int from = lowerHalf ? 0 : stacks / 2;
  int to = upperHalf ? stacks : stacks / 2;
  for (int i = from; i <= to; ++i) {
    // phi climbs from -90 to 90 degrees. With 8 stacks ring 4 is the equator, and rings 0 and 8
    // have radius 0 to within rounding, below Lathe's 1e-6 limit.
    float phi = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks);
    // Rings up to the equator are centred on y0, the rest on y1. The capsule's -0.25 and 0.25 with
    // radius 0.25 put its poles at -0.5 and 0.5.
    float y = std::sin(phi) * radius + (i <= stacks / 2 ? y0 : y1);
    rings.emplace_back(std::cos(phi) * radius, y);
    if (i == stacks / 2 && y1 != y0) rings.emplace_back(radius, y1);  // the capsule's straight body
  }
  return rings;
}

// A small integer hash, so the rock of a seed is the same on every machine.
float Hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  // The low 24 bits fit a float exactly, and dividing by their largest value gives 0 to 1, both
  // ends included.
  return static_cast<float>(x & 0xffffffU) / static_cast<float>(0xffffff);
}

std::shared_ptr<Mesh> BuildRock(int32_t seed, bool split) {
  // An icosahedron (split once for a rock); each corner is pushed in or out by the seed's noise.
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vector3> p = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                             4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                             6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (Vector3& v : p) v = v / v.Magnitude();
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
  auto middle = [&](uint32_t a, uint32_t b) {
    // Sorting the pair gives an edge the same key from either side, so both triangles share its
    // middle point. Two separate points would get different noise and open a crack. A split rock
    // thus has 12 + 30 = 42 corners and 80 faces.
    auto key = std::minmax(a, b);
    auto it = mid.find(key);
    if (it != mid.end()) return it->second;
    Vector3 m = (p[a] + p[b]) * 0.5f;
    p.push_back(m / m.Magnitude());
    return mid[key] = static_cast<uint32_t>(p.size() - 1);
  };
  std::vector<uint32_t> faces;
  for (size_t i = 0; split && i < f.size(); i += 3) {
    uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
    uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
    faces.insert(faces.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
  }
  if (!split) faces = f;
  auto s = static_cast<uint32_t>(seed) * 2654435761U;
  for (size_t i = 0; i < p.size(); ++i) {
    // The radius runs from 0.40 to 0.52, and y is then flattened to 0.85 of it. The noise depends
    // on the seed and the corner's index, so reordering the corners would change the rock of a
    // given seed.
    float r = 0.40f + 0.12f * Hash01(s + static_cast<uint32_t>(i) * 97U);
    p[i] = {p[i].x * r, p[i].y * r * 0.85f, p[i].z * r};
  }
  std::vector<Vector2> uv(p.size(), Vector2{0.5f, 0.5f});
  auto m = std::make_shared<Mesh>((split ? "Rock" : "Nugget") + std::to_string(seed));
  m->SetVertices(std::move(p));
  m->SetUV(std::move(uv));
  m->SetTriangles(std::move(faces));
  m->MakeFlat();
  return m;
}

std::shared_ptr<Mesh> Build(PrimitiveType type, int32_t seed) {
  constexpr int kSegments = 12;
  Builder b;
  switch (type) {
    case PrimitiveType::Box: BoxFaces(b, 0.5f); return b.Finish("Box");
    // The front edge stays 1e-4 above the base: at exactly -0.5 the front face would have no area
    // and MakeFlat would give it the up vector.
    case PrimitiveType::Wedge: BoxFaces(b, -0.5f + 1e-4f); return b.Finish("Wedge");
    case PrimitiveType::Plane:
      b.Quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
      return b.Finish("Plane");
    case PrimitiveType::Sphere: Lathe(b, SphereRings(8, 0.5f, 0, 0, true, true), kSegments); return b.Finish("Sphere");
    case PrimitiveType::Cylinder:
      Lathe(b, {{0.5f, -0.5f}, {0.5f, 0.5f}}, kSegments);
      Cap(b, 0.5f, 0.5f, kSegments, true);
      Cap(b, 0.5f, -0.5f, kSegments, false);
      return b.Finish("Cylinder");
    case PrimitiveType::Cone:
      Lathe(b, {{0.5f, -0.5f}, {0.0f, 0.5f}}, kSegments);
      Cap(b, 0.5f, -0.5f, kSegments, false);
      return b.Finish("Cone");
    case PrimitiveType::Capsule: {
      // Radius 0.25 ends on a body 0.5 tall: 1 unit from end to end, 0.5 wide.
      auto rings = SphereRings(8, 0.25f, -0.25f, 0.25f, true, true);
      Lathe(b, rings, kSegments);
      return b.Finish("Capsule");
    }
    case PrimitiveType::Rock: return BuildRock(seed, true);
    case PrimitiveType::Nugget: return BuildRock(seed, false);
  }
  BoxFaces(b, 0.5f);
  return b.Finish("Box");
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type, int32_t seed) {
  // Shared for the process: every object of a shape draws from the one buffer.
  static auto* cache = new std::map<std::pair<int32_t, int32_t>, std::shared_ptr<const Mesh>>();
  bool seeded = type == PrimitiveType::Rock || type == PrimitiveType::Nugget;
  // The seed enters the key only for rocks and nuggets; a box asked for with seeds 3 and 9 is one
  // mesh, not two equal ones.
  auto key = std::make_pair(static_cast<int32_t>(type), seeded ? seed : 0);
  auto& slot = (*cache)[key];
  if (!slot) slot = Build(type, seed);
  return slot;
}

// Names match exactly, case included: "box" gives nullopt.
std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, PrimitiveType> kNames[] = {
      {"Box", PrimitiveType::Box},     {"Sphere", PrimitiveType::Sphere},   {"Cylinder", PrimitiveType::Cylinder},
      {"Cone", PrimitiveType::Cone},   {"Capsule", PrimitiveType::Capsule}, {"Plane", PrimitiveType::Plane},
      {"Wedge", PrimitiveType::Wedge}, {"Rock", PrimitiveType::Rock},       {"Nugget", PrimitiveType::Nugget}};
  for (const auto& [n, t] : kNames) {
    if (n == name) return t;
  }
  return std::nullopt;
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The shapes a mesh filter can name. Each fits the unit cube centred on its origin (the plane
/// lies in it at y = 0), so the transform's scale is the object's size in world units.
enum class PrimitiveType : int32_t {
  Box = 0,
  Sphere = 1,
  Cylinder = 2,
  Cone = 3,     // base at y = -0.5, tip at y = 0.5
  Capsule = 4,  // a cylinder with half-sphere ends
  Plane = 5,    // facing +y
  Wedge = 6,    // a ramp: full height at z = -0.5, down to the floor at z = 0.5
  Rock = 7,     // a faceted ball displaced by seeded noise
  Nugget = 8,   // the rock's coarse sibling (20 faces) for small things drawn by the hundred
};

/// Triangles with positions, normals and texture coordinates (and optional vertex colours). The
/// renderer uploads a mesh once into one vertex buffer that every object showing it shares, and
/// again only when its version changes.
class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }

  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUV(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);
  /// Three indices a triangle, clockwise seen from the front (the engine's axes are left-handed:
  /// x right, y up, z forward), so Cross(b - a, c - a) points out of the front. Indices past the
  /// vertices are dropped with their triangle.
  void SetTriangles(std::vector<uint32_t> t);
  /// Normals from the triangles, averaged where triangles share a vertex.
  void RecalculateNormals();
  /// Give every triangle its own three vertices and its face normal: the faceted look.
  void MakeFlat();

  /// Half extents of the axis-aligned box around the vertices, and its centre.
  Vector3 boundsCenter() const { return boundsCenter_; }
  Vector3 boundsExtents() const { return boundsExtents_; }
  /// Rises with every change.
  uint64_t version() const { return version_; }

  /// The shared flat-shaded mesh of a shape; `seed` matters only to the rock and the nugget.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type, int32_t seed = 0);
  /// The shape of a name ("Box", "Sphere", ... "Rock"), or none.
  static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);

 private:
  void Changed();

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<uint32_t> triangles_;
  Vector3 boundsCenter_;
  Vector3 boundsExtents_;
  uint64_t version_ = 1;
};

}  // namespace engine

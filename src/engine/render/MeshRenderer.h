#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The mesh an object shows: a named shape ("mesh": "Box", "Rock" with "seed") or one built at
/// run time (SetMesh). Objects naming the same shape share one mesh.
class MeshFilter : public Component {
 public:
  static void RegisterFields(FieldRegistry<MeshFilter>& f);

  /// The mesh; null for an unknown shape name and no mesh set.
  std::shared_ptr<const Mesh> sharedMesh() const;
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  mutable std::string shape_ = "Box";
  int32_t seed_ = 0;
  mutable std::shared_ptr<const Mesh> mesh_;
};

/// Draws the MeshFilter of its object with its material. Objects that share a mesh and a material
/// are drawn together in one instanced call.
class MeshRenderer : public Renderer {
 public:
  static void RegisterFields(FieldRegistry<MeshRenderer>& f) { RegisterRendererFields(f); }

  void OnEnable() override { RenderList<MeshRenderer>::Add(this); }
  void OnDisable() override { RenderList<MeshRenderer>::Remove(this); }
};

}  // namespace engine

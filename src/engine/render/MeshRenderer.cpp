/*
 * Turns a filter's shape name and seed into a mesh on the first request and keeps it; a mesh
 * already set from code is returned without consulting the name.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"

namespace engine {

void MeshFilter::RegisterFields(FieldRegistry<MeshFilter>& f) {
  f.Field("mesh", &MeshFilter::shape_).Field("seed", &MeshFilter::seed_);
}

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const {
  if (!mesh_ && !shape_.empty()) {
    if (auto type = Mesh::PrimitiveFromName(shape_)) {
      mesh_ = Mesh::Primitive(*type, seed_);
    } else {
      Log::Error("{}: no mesh shape named \"{}\"", name(), shape_);
      // An empty name skips the lookup, so later calls return null quietly.
      shape_.clear();  // said once
    }
  }
  return mesh_;
}

}  // namespace engine

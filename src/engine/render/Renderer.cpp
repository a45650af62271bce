/*
 * Resolves a renderer's material on first use and keeps it until it is replaced or copied.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  if (!material_) {
    if (!materialLocation_.empty()) {
      material_ = Material::Load(materialLocation_);
      if (!material_) Log::Error("{}: no material at {}", name(), materialLocation_);
    }
    // Also the fallback when the named material fails to load.
    if (!material_) material_ = Material::Shared(shader_.empty() ? defaultShader() : shader_, color_);
  }
  return material_;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  // Setting null makes the next sharedMaterial() resolve the fields again.
  material_ = std::move(m);
  // Without this, material() would hand out the shared material for writing.
  ownMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownMaterial_) {
    material_ = std::make_shared<Material>(*sharedMaterial());
    ownMaterial_ = true;
  }
  return material_;
}

}  // namespace engine

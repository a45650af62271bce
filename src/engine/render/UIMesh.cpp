#include "engine/render/UIMesh.h"

namespace engine {

void UIMesh::AddQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Color color,
                     UISource source, const std::shared_ptr<const Texture>& texture) {
  // A render target has no pixels on the CPU but is drawn by its camera.
  if (source == UISource::Texture && (!texture || (texture->pixels().empty() && !texture->isRenderTarget()))) {
    source = UISource::White;
  }
  const Texture* key = source == UISource::Texture ? texture.get() : nullptr;
  if (batches_.empty() || batches_.back().source != source || batches_.back().texture.get() != key) {
    UIBatch b;
    b.source = source;
    if (key) b.texture = texture;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(std::move(b));
  }
  auto base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

void UIMesh::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

}  // namespace engine

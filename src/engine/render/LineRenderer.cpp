/*
 * Stores a line's points and widths, guards access by index, and turns the points into world space
 * on request.
 */
#include "engine/render/LineRenderer.h"

#include "engine/scene/Transform.h"

namespace engine {

void LineRenderer::RegisterFields(FieldRegistry<LineRenderer>& f) {
  RegisterRendererFields(f);
  f.Field("positions", &LineRenderer::positions_)
      .Field("startWidth", &LineRenderer::startWidth_)
      .Field("endWidth", &LineRenderer::endWidth_)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace_);
}

// A negative count is taken as 0 and empties the line, instead of turning into a huge size_t.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  // These points are already in world space, so the object's transform must not move them again.
  if (useWorldSpace_) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  const Transform* t = transform();
  for (const Vector3& p : positions_) out.push_back(t->TransformPoint(p));
  return out;
}

}  // namespace engine

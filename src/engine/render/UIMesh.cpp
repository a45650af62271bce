/*
 * Collects the quads of a UI frame as vertices, indices and batches. AddQuad first applies the
 * clip rectangle, then settles what the quad samples, then extends the last batch or opens a new
 * one. Batches cover the index list in order without gaps, so drawing them in turn keeps later
 * quads on top. The clip persists between calls and affects the quads that follow.
 */
#include "engine/render/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The tolerance is absolute, so it absorbs small rounding in transformed corners.
bool Same(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Bilinear texture coordinate at (s, t) of a quad: s from corner 0 to 3, t from corner 0 to 1.
Vector2 UVAt(const std::array<Vector2, 4>& uv, float s, float t) {
  Vector2 bottom = uv[0] + (uv[3] - uv[0]) * s;
  Vector2 top = uv[1] + (uv[2] - uv[1]) * s;
  return bottom + (top - bottom) * t;
}

}  // namespace

void UIMesh::AddQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Color color,
                     UISource source, const std::shared_ptr<const Texture>& texture) {
  if (clip_) {
    const Rect& r = *clip_;
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vector2& c : corners) {
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
    if (x1 <= r.xMin() || x0 >= r.xMax() || y1 <= r.yMin() || y0 >= r.yMax()) return;  // wholly hidden
    const bool inside = x0 >= r.xMin() && x1 <= r.xMax() && y0 >= r.yMin() && y1 <= r.yMax();
    // Upright: corner 0 to 3 along x, corner 0 to 1 along y (mirrored quads too).
    const bool upright = Same(corners[0].y, corners[3].y) && Same(corners[1].y, corners[2].y) &&
                         Same(corners[0].x, corners[1].x) && Same(corners[3].x, corners[2].x) &&
                         !Same(corners[0].x, corners[3].x) && !Same(corners[0].y, corners[1].y);
    if (!inside && upright) {
      const float ax = corners[0].x, dx = corners[3].x - corners[0].x;
      const float ay = corners[0].y, dy = corners[1].y - corners[0].y;
      auto cutX = [&](float x) { return std::clamp(x, r.xMin(), r.xMax()); };
      auto cutY = [&](float y) { return std::clamp(y, r.yMin(), r.yMax()); };
      std::array<Vector2, 4> c = corners;
      std::array<Vector2, 4> uv;
      // The division uses the signed extent, so mirrored quads work too, and the upright test has
      // ruled out zero. For x from 0 to 100 cut at 25, s is 0.25 and the texture starts a quarter
      // in.
      for (size_t i = 0; i < 4; ++i) {
        c[i] = {cutX(corners[i].x), cutY(corners[i].y)};
        uv[i] = UVAt(uvs, (c[i].x - ax) / dx, (c[i].y - ay) / dy);
      }
      std::optional<Rect> keep = clip_;
      // With the clip lifted, the nested call goes straight to appending.
      clip_.reset();
      AddQuad(c, uv, color, source, texture);
      clip_ = keep;
      return;
    }
  }
  // A render target has no pixels on the CPU but is drawn by its camera.
  if (source == UISource::Texture && (!texture || (texture->pixels().empty() && !texture->isRenderTarget()))) {
    source = UISource::White;
  }
  // Null for white and glyphs, so those quads merge whatever texture was passed.
  const Texture* key = source == UISource::Texture ? texture.get() : nullptr;
  if (batches_.empty() || batches_.back().source != source || batches_.back().texture.get() != key) {
    UIBatch b;
    b.source = source;
    if (key) b.texture = texture;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(std::move(b));
  }
  // Taken before the corners are appended: a third quad has base 8 and indices 8, 9, 10, 8, 10,
  // 11.
  auto base = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

// The clip rectangle stays as it was set.
void UIMesh::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

}  // namespace engine

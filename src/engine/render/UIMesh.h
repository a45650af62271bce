#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

/// One corner of a UI quad: screen pixels (origin bottom left), texture coordinates, colour.
struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

/// What a batch samples: plain white, a texture, or the glyph atlas (coverage in the red channel).
enum class UISource : uint8_t { White, Texture, Glyphs };

/// A run of quads drawn with one texture, in draw order.
struct UIBatch {
  UISource source = UISource::White;
  std::shared_ptr<const Texture> texture;  // set for UISource::Texture
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

/// The UI of one frame as triangles: quads appended in draw order, merged into one batch while
/// consecutive quads sample the same picture.
///
/// A clip rectangle (screen pixels), while set, cuts every quad added: an upright quad (edges along
/// the axes, as every quad of an unrotated canvas is) is cut to the rectangle with its texture
/// coordinates cut alike; a quad wholly outside is dropped; a rotated quad that crosses the edge is
/// kept whole.
class UIMesh {
 public:
  /// Append a quad from its corners (bottom-left, top-left, top-right, bottom-right) and their
  /// texture coordinates. A texture without pixels draws as white.
  void AddQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Color color, UISource source,
               const std::shared_ptr<const Texture>& texture = nullptr);
  void Clear();
  /// Cut the quads added from now on to this rectangle; nullopt for no cut.
  void SetClip(std::optional<Rect> clip) { clip_ = clip; }
  const std::optional<Rect>& clip() const { return clip_; }

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  /// Six indices a quad: triangles (0, 1, 2) and (0, 2, 3) of its corners.
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UIBatch>& batches() const { return batches_; }
  size_t quadCount() const { return vertices_.size() / 4; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UIBatch> batches_;
  std::optional<Rect> clip_;
};

}  // namespace engine

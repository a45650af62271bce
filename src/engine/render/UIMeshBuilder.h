#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/UIMesh.h"

namespace engine {

class Canvas;
class Font;
class GlyphAtlas;
class Image;
class RawImage;
class RectTransform;
class Text;
class Transform;

/// Turns the active screen canvases into one frame's UIMesh, in draw order: canvases by sorting
/// order (ties: the one enabled later on top, as raycasts see them), and inside a canvas every
/// graphic of an active object in hierarchy order, parents before children. Colours carry the
/// alpha of the canvas groups above the graphic.
///
/// Images draw their sprite's texture (or white) under their colour, whole, in nine slices or tiled
/// by their type, cut from the right by their fill amount; raw images draw their texture; texts
/// are laid out in their rectangle with their own alignment, wrapped to its width, with glyphs from
/// the atlas. Without a font texts are left out. A RectMask2D cuts everything from its object down
/// to its screen rectangle (inside the masks above it).
/// Overlay canvases draw on the screen (a camera canvas without a camera counts as one); a world
/// canvas is built alone, in its own plane, for the 3D pass to place with its world matrix.
class UIMeshBuilder {
 public:
  /// Both may be null: texts are then left out.
  UIMeshBuilder(Font* font, GlyphAtlas* atlas) : font_(font), atlas_(atlas) {}

  /// The root canvases that draw, bottom first.
  static std::vector<Canvas*> DrawOrder();
  /// Clear the mesh and fill it with every canvas of DrawOrder.
  void Build(UIMesh& mesh);
  /// The root world-space canvases that draw, in enable order.
  static std::vector<Canvas*> WorldCanvases();
  /// Clear the mesh and fill it with one canvas, corners in the canvas's local units (its x and
  /// y; the plane z = 0): the canvas's localToWorldMatrix places them in the world.
  void BuildInCanvasPlane(Canvas& canvas, UIMesh& mesh);

  void AddImage(Image& image, float alpha, UIMesh& mesh) const;
  void AddRawImage(RawImage& image, float alpha, UIMesh& mesh) const;
  void AddText(Text& text, float alpha, UIMesh& mesh) const;

 private:
  void AddTree(Transform* t, UIMesh& mesh) const;
  std::array<Vector2, 4> Corners(RectTransform& rt) const;

  Font* font_;
  GlyphAtlas* atlas_;
  // While a world canvas is built: world to canvas-local units.
  std::optional<Matrix4x4> toPlane_;
};

}  // namespace engine

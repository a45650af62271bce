#include "engine/render/UIMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/MeshGraphic.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UIParticle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

Color WithAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// Texture coordinates of a whole picture whose rows run from the top.
constexpr std::array<Vector2, 4> kFullUV = {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}};

}  // namespace

std::vector<Canvas*> UIMeshBuilder::DrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvas::All()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    if (c->eventCamera() != nullptr) continue;  // camera and world canvases draw with the 3D scene
    out.push_back(c);
  }
  // Stable: among equal sorting orders the enable order stands, later on top.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return out;
}

void UIMeshBuilder::Build(UIMesh& mesh) {
  mesh.Clear();
  for (Canvas* canvas : DrawOrder()) {
    canvas->Refresh();
    AddTree(canvas->transform(), mesh);
  }
}

std::vector<Canvas*> UIMeshBuilder::WorldCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvas::All()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    if (c->renderMode() == RenderMode::WorldSpace) out.push_back(c);
  }
  return out;
}

void UIMeshBuilder::BuildInCanvasPlane(Canvas& canvas, UIMesh& mesh) {
  mesh.Clear();
  canvas.Refresh();
  toPlane_ = canvas.transform()->worldToLocalMatrix();
  AddTree(canvas.transform(), mesh);
  toPlane_.reset();
}

std::array<Vector2, 4> UIMeshBuilder::Corners(RectTransform& rt) const {
  std::array<Vector3, 4> w = rt.GetWorldCorners();
  if (toPlane_) {
    for (Vector3& p : w) p = toPlane_->MultiplyPoint(p);
  }
  return {Vector2{w[0].x, w[0].y}, Vector2{w[1].x, w[1].y}, Vector2{w[2].x, w[2].y}, Vector2{w[3].x, w[3].y}};
}

void UIMeshBuilder::AddTree(Transform* t, UIMesh& mesh) const {
  GameObject* go = t->gameObject();
  if (go->IsDestroyed() || !go->activeInHierarchy()) return;
  // A mask cuts everything from its own object down, inside the masks above it.
  std::optional<Rect> outerClip = mesh.clip();
  for (RectMask2D* mask : go->GetComponents<RectMask2D>()) {
    if (!mask->isActiveAndEnabled()) continue;
    // Cut in the plane the quads are built in (the screen, or a world canvas's own).
    Rect r;
    if (RectTransform* rt = mask->GetComponent<RectTransform>()) {
      std::array<Vector2, 4> c = Corners(*rt);
      Vector2 lo = c[0], hi = c[0];
      for (Vector2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
      r = Rect::MinMax(lo, hi);
    }
    if (const std::optional<Rect>& c = mesh.clip()) {
      Vector2 lo{std::max(r.xMin(), c->xMin()), std::max(r.yMin(), c->yMin())};
      Vector2 hi{std::min(r.xMax(), c->xMax()), std::min(r.yMax(), c->yMax())};
      r = Rect::MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
    }
    mesh.SetClip(r);
  }
  if (const std::optional<Rect>& c = mesh.clip(); c && (c->width <= 0.0f || c->height <= 0.0f)) {
    mesh.SetClip(outerClip);  // nothing below shows
    return;
  }
  bool alphaKnown = false;
  float alpha = 1.0f;
  for (Graphic* g : go->GetComponents<Graphic>()) {
    if (!g->isActiveAndEnabled() || !g->rectTransform()) continue;
    if (!alphaKnown) {
      alpha = CanvasGroup::EffectiveAlpha(go);
      alphaKnown = true;
    }
    if (alpha <= 0.0f) break;
    if (auto* image = dynamic_cast<Image*>(g)) {
      AddImage(*image, alpha, mesh);
    } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
      AddRawImage(*raw, alpha, mesh);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      AddText(*text, alpha, mesh);
    } else if (auto* particles = dynamic_cast<UIParticle*>(g)) {
      particles->AddTo(mesh, alpha);
    } else if (auto* custom = dynamic_cast<MeshGraphic*>(g)) {
      custom->AddTo(mesh, alpha);
    }
  }
  for (Transform* child : t->children()) AddTree(child, mesh);
  mesh.SetClip(outerClip);
}

void UIMeshBuilder::AddImage(Image& image, float alpha, UIMesh& mesh) const {
  Color color = WithAlpha(image.color(), alpha);
  float fill = image.fillAmount();
  if (color.a <= 0.0f || fill <= 0.0f) return;
  std::array<Vector2, 4> c = Corners(*image.rectTransform());
  const auto& sprite = image.sprite();
  const std::shared_ptr<const Texture> texture = sprite ? sprite->texture : nullptr;
  // Cells of the picture as fractions of the rectangle (x from the left, y from the bottom) with
  // the texture fractions they show; the fill cuts them at x = fill.
  struct Cell {
    float x0, x1, y0, y1;  // of the rectangle
    float u0, u1, v0, v1;  // of the texture, v from the bottom
  };
  std::vector<Cell> cells;
  const Vector2 size = image.rectTransform()->rect().size();
  const Image::Type type = sprite && size.x > 0.0f && size.y > 0.0f ? image.type() : Image::Type::Simple;
  if (type == Image::Type::Sliced && sprite->border.any()) {
    const SpriteBorder& b = sprite->border;
    // Borders are picture pixels, one per canvas unit; an axis too short for both shrinks them alike.
    auto edges = [](float lo, float hi, float length) {
      float k = lo + hi > length ? length / (lo + hi) : 1.0f;
      return std::array<float, 4>{0.0f, lo * k / length, 1.0f - hi * k / length, 1.0f};
    };
    std::array<float, 4> xs = edges(b.left, b.right, size.x), ys = edges(b.bottom, b.top, size.y);
    std::array<float, 4> us = {0.0f, b.left / sprite->size.x, 1.0f - b.right / sprite->size.x, 1.0f};
    std::array<float, 4> vs = {0.0f, b.bottom / sprite->size.y, 1.0f - b.top / sprite->size.y, 1.0f};
    for (size_t j = 0; j < 3; ++j) {
      for (size_t i = 0; i < 3; ++i)
        cells.push_back({xs[i], xs[i + 1], ys[j], ys[j + 1], us[i], us[i + 1], vs[j], vs[j + 1]});
    }
  } else if (type == Image::Type::Tiled && sprite->size.x > 0.0f && sprite->size.y > 0.0f) {
    const float tw = sprite->size.x / size.x, th = sprite->size.y / size.y;
    constexpr int kMaxTiles = 4096;  // a tiny sprite on a huge rectangle draws as one stretched picture
    if ((1.0f / tw + 1.0f) * (1.0f / th + 1.0f) <= static_cast<float>(kMaxTiles)) {
      for (float y = 0.0f; y < 1.0f - 1e-6f; y += th) {
        for (float x = 0.0f; x < 1.0f - 1e-6f; x += tw) {
          float x1 = std::min(1.0f, x + tw), y1 = std::min(1.0f, y + th);
          cells.push_back({x, x1, y, y1, 0.0f, (x1 - x) / tw, 0.0f, (y1 - y) / th});
        }
      }
    }
  }
  if (cells.empty()) cells.push_back({0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f});
  const Vector2 xAxis = c[3] - c[0], yAxis = c[1] - c[0];
  auto at = [&](float fx, float fy) { return c[0] + xAxis * fx + yAxis * fy; };
  for (Cell cell : cells) {
    if (cell.x0 >= fill || cell.x1 <= cell.x0 || cell.y1 <= cell.y0) continue;
    if (cell.x1 > fill) {
      // The fill keeps the left part: the right edge moves in, the texture is cut, not squeezed.
      cell.u1 = cell.u0 + (cell.u1 - cell.u0) * (fill - cell.x0) / (cell.x1 - cell.x0);
      cell.x1 = fill;
    }
    // Texture rows run from the top, so v from the bottom is 1 - row fraction.
    std::array<Vector2, 4> q = {at(cell.x0, cell.y0), at(cell.x0, cell.y1), at(cell.x1, cell.y1), at(cell.x1, cell.y0)};
    std::array<Vector2, 4> uv = {Vector2{cell.u0, 1.0f - cell.v0}, Vector2{cell.u0, 1.0f - cell.v1},
                                 Vector2{cell.u1, 1.0f - cell.v1}, Vector2{cell.u1, 1.0f - cell.v0}};
    mesh.AddQuad(q, uv, color, UISource::Texture, texture);
  }
}

void UIMeshBuilder::AddRawImage(RawImage& image, float alpha, UIMesh& mesh) const {
  Color color = WithAlpha(image.color(), alpha);
  if (color.a <= 0.0f) return;
  mesh.AddQuad(Corners(*image.rectTransform()), kFullUV, color, UISource::Texture, image.texture());
}

void UIMeshBuilder::AddText(Text& text, float alpha, UIMesh& mesh) const {
  Color color = WithAlpha(text.color(), alpha);
  if (!font_ || !atlas_ || text.text().empty() || color.a <= 0.0f || text.fontSize() <= 0) return;
  std::array<Vector2, 4> c = Corners(*text.rectTransform());
  Vector2 xAxis = c[3] - c[0];
  Vector2 yAxis = c[1] - c[0];
  Vector2 box{xAxis.Magnitude(), yAxis.Magnitude()};
  xAxis = box.x > 0.0f ? xAxis / box.x : Vector2{1, 0};
  yAxis = box.y > 0.0f ? yAxis / box.y : Vector2{0, 1};
  // Glyphs are rasterised at the size they cover on screen, so scaled canvases stay sharp.
  float scale = std::fabs(text.transform()->lossyScale().y);
  const TextLayout& layout = text.Layout(*font_, box, scale);
  const int pixelSize = text.layoutPixelSize();
  bool upright = std::fabs(xAxis.x - 1.0f) < 1e-4f && std::fabs(yAxis.y - 1.0f) < 1e-4f;
  for (const TextLayout::Glyph& g : layout.glyphs()) {
    const AtlasGlyph* ag = atlas_->Get(*font_, g.glyph, pixelSize);
    if (!ag || ag->texels.width <= 0.0f) continue;
    Vector2 at =
        c[0] + xAxis * (g.pen.x + static_cast<float>(ag->left)) + yAxis * (g.pen.y + static_cast<float>(ag->top));
    if (upright) at = {std::round(at.x), std::round(at.y)};  // whole pixels keep glyphs crisp
    Vector2 right = xAxis * ag->texels.width;
    Vector2 down = yAxis * -ag->texels.height;
    std::array<Vector2, 4> q = {at + down, at, at + right, at + right + down};
    const Rect& r = ag->texels;
    // Glyph coordinates are in atlas texels: the atlas may grow while the frame is built.
    std::array<Vector2, 4> uv = {Vector2{r.xMin(), r.yMax()}, Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()},
                                 Vector2{r.xMax(), r.yMax()}};
    mesh.AddQuad(q, uv, color, UISource::Glyphs);
  }
}

}  // namespace engine

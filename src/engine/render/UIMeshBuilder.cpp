#include "engine/render/UIMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

std::array<Vector2, 4> ScreenCorners(RectTransform& rt) {
  std::array<Vector3, 4> w = rt.GetWorldCorners();
  return {Vector2{w[0].x, w[0].y}, Vector2{w[1].x, w[1].y}, Vector2{w[2].x, w[2].y}, Vector2{w[3].x, w[3].y}};
}

Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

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

void UIMeshBuilder::AddTree(Transform* t, UIMesh& mesh) const {
  GameObject* go = t->gameObject();
  if (go->IsDestroyed() || !go->activeInHierarchy()) return;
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
    }
  }
  for (Transform* child : t->children()) AddTree(child, mesh);
}

void UIMeshBuilder::AddImage(Image& image, float alpha, UIMesh& mesh) const {
  Color color = WithAlpha(image.color(), alpha);
  float fill = image.fillAmount();
  if (color.a <= 0.0f || fill <= 0.0f) return;
  std::array<Vector2, 4> c = ScreenCorners(*image.rectTransform());
  // The fill keeps the left part: the right edge moves in, the texture is cut, not squeezed.
  c[2] = Lerp(c[1], c[2], fill);
  c[3] = Lerp(c[0], c[3], fill);
  std::array<Vector2, 4> uv = kFullUV;
  uv[2].x = uv[3].x = fill;
  const auto& sprite = image.sprite();
  mesh.AddQuad(c, uv, color, UISource::Texture, sprite ? sprite->texture : nullptr);
}

void UIMeshBuilder::AddRawImage(RawImage& image, float alpha, UIMesh& mesh) const {
  Color color = WithAlpha(image.color(), alpha);
  if (color.a <= 0.0f) return;
  mesh.AddQuad(ScreenCorners(*image.rectTransform()), kFullUV, color, UISource::Texture, image.texture());
}

void UIMeshBuilder::AddText(Text& text, float alpha, UIMesh& mesh) const {
  Color color = WithAlpha(text.color(), alpha);
  if (!font_ || !atlas_ || text.text().empty() || color.a <= 0.0f || text.fontSize() <= 0) return;
  std::array<Vector2, 4> c = ScreenCorners(*text.rectTransform());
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
    Vector2 at = c[0] + xAxis * (g.pen.x + static_cast<float>(ag->left)) + yAxis * (g.pen.y + static_cast<float>(ag->top));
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

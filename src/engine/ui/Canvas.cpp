/*
 * Sizes, places and scales root canvases to fit the screen or a camera, and combines group
 * settings up the hierarchy. Awake, OnEnable, LateUpdate and the setters that affect layout end in
 * Refresh, which derives the rectangle from scaleFactor, writes the transform, then lays out the
 * tree below if the layout stamp moved. Nested canvases skip that work and take their scale and
 * event camera from the root. Enabled canvases sit in a shared registry that All exposes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

uint64_t gLayoutPasses = 0;

// The squared limit means a distance of 1e-5; smaller differences are not written back, so
// rounding cannot cause a transform write every frame.
bool Near(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

// Visits enabled groups from go upwards and returns false once visit does. A group that ignores
// its parents ends the walk only after the other groups on its own object are visited. A null go
// visits nothing and returns true.
template <typename F>
bool WalkGroups(const GameObject* go, F&& visit) {
  for (const GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
    bool stop = false;
    for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!visit(*group)) return false;
      stop = stop || group->ignoreParentGroups();
    }
    if (stop) break;
  }
  return true;
}

}  // namespace

void Canvas::RegisterFields(FieldRegistry<Canvas>& f) {
  f.Field("renderMode", &Canvas::renderMode_)
      .Field("worldCamera", &Canvas::worldCamera_)
      .Field("planeDistance", &Canvas::planeDistance_)
      .Field("referenceResolution", &Canvas::referenceResolution_)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
      .Field("sortingOrder", &Canvas::sortingOrder_);
}

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  Refresh();
}

void Canvas::SetWorldCamera(Ref<Camera> camera) {
  worldCamera_ = camera;
  Refresh();
}

void Canvas::SetPlaneDistance(float d) {
  planeDistance_ = d;
  Refresh();
}

void Canvas::SetReferenceResolution(Vector2 r) {
  referenceResolution_ = r;
  Refresh();
}

void Canvas::SetMatchWidthOrHeight(float m) {
  matchWidthOrHeight_ = Mathf::Clamp01(m);
  Refresh();
}

// Only enabled canvases above count, so disabling a parent canvas can turn this one into a root.
bool Canvas::isRootCanvas() const {
  Transform* p = transform()->parent();
  for (; p; p = p->parent()) {
    for (Canvas* c : p->gameObject()->GetComponents<Canvas>()) {
      if (c->enabled()) return false;
    }
  }
  return true;
}

// Keeps overwriting root on the way up, so the topmost enabled canvas wins; with none above, the
// result is this canvas.
Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (Transform* p = transform()->parent(); p; p = p->parent()) {
    for (Canvas* c : p->gameObject()->GetComponents<Canvas>()) {
      if (c->enabled()) root = c;
    }
  }
  return const_cast<Canvas*>(root);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root != this) return root->scaleFactor();
  if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
  Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
  float w = static_cast<float>(cam ? cam->pixelWidth() : Screen::width());
  float h = static_cast<float>(cam ? cam->pixelHeight() : Screen::height());
  if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f || w <= 0.0f || h <= 0.0f) return 1.0f;
  // Blending logarithms lets a doubling and a halving cancel out. At 2160x1920 against 1080x1920
  // with m 0.5, logW is 1, logH is 0 and the factor is 2^0.5, about 1.41.
  float logW = std::log2(w / referenceResolution_.x);
  float logH = std::log2(h / referenceResolution_.y);
  float m = Mathf::Clamp01(matchWidthOrHeight_);
  return std::exp2(logW + (logH - logW) * m);
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return root->worldCamera_.Get();
    case RenderMode::WorldSpace: return root->worldCamera_ ? root->worldCamera_.Get() : Camera::main();
  }
  return nullptr;
}

void Canvas::Refresh() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) return;
  if (renderMode_ != RenderMode::WorldSpace) {
    Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
    float w = static_cast<float>(cam ? cam->pixelWidth() : Screen::width());
    float h = static_cast<float>(cam ? cam->pixelHeight() : Screen::height());
    float s = scaleFactor();
    Vector2 size{w / s, h / s};
    // Compared first, so that an unchanged frame writes nothing that could advance the layout
    // stamp.
    if (rt->anchorMin() != Vector2{0.5f, 0.5f} || rt->anchorMax() != Vector2{0.5f, 0.5f}) {
      rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    }
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);

    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    float worldScale = s;
    if (cam) {
      const Transform* ct = cam->transform();
      rotation = ct->rotation();
      position = ct->position() + ct->forward() * planeDistance_;
      // The canvas height is scaled to fill the view: at field of view 60 and distance 100 the
      // visible height is 2 * 100 * tan(30 degrees), about 115.5, so a 1920-unit canvas gets a
      // scale of about 0.06.
      float visibleHeight = cam->orthographic()
                                ? 2.0f * cam->orthographicSize()
                                : 2.0f * planeDistance_ * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
      worldScale = size.y > 0.0f ? visibleHeight / size.y : 1.0f;
    } else {
      // With the centred pivot this puts the lower-left corner at the world origin, so world units
      // match pixels.
      position = {w * 0.5f, h * 0.5f, 0.0f};
    }
    Transform* t = transform();
    Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::One();
    // Divides out the parent's scale so that the world scale comes out as computed; a zero parent
    // axis keeps the undivided value instead of producing infinity.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    Vector3 localScale{div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(worldScale, parentScale.z)};
    if (!Near(t->localScale(), localScale)) t->SetLocalScale(localScale);
    // q and -q are the same rotation, hence the absolute value of the dot product.
    if (std::fabs(Quaternion::Dot(t->rotation(), rotation)) < 1.0f - 1e-6f) t->SetRotation(rotation);
    if (!Near(t->position(), position)) t->SetPosition(position);
    // The rectangle keeps its bookkeeping in step with the position written above.
    rt->Refresh();
  }
  const uint64_t stamp = RectTransform::LayoutStamp();
  if (laidOutAt_ == stamp) return;  // nothing below changed: an idle frame lays out nothing
  rt->RefreshTree();
  // Read again instead of reusing stamp, so advances during the pass itself do not trigger another
  // one.
  laidOutAt_ = RectTransform::LayoutStamp();
  ++gLayoutPasses;
}

uint64_t Canvas::layoutPasses() { return gLayoutPasses; }

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::Awake() { Refresh(); }

void Canvas::OnEnable() {
  Registry().push_back(this);
  Refresh();
}

void Canvas::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void CanvasGroup::RegisterFields(FieldRegistry<CanvasGroup>& f) {
  f.Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

void CanvasGroup::SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  return WalkGroups(go, [](const CanvasGroup& g) { return g.interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  return WalkGroups(go, [](const CanvasGroup& g) { return g.blocksRaycasts(); });
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float alpha = 1.0f;
  // Returning true keeps the walk going, so 0.5 under 0.5 gives 0.25.
  WalkGroups(go, [&alpha](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

}  // namespace engine

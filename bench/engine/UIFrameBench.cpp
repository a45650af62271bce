// A HUD-sized UI under a screen canvas: the frame's layout, and the UI mesh the render phase builds
// from it, when nothing changed and when one label changes every frame.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UIMesh.h"
#include "engine/render/UIMeshBuilder.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRoot.h"

namespace {

using namespace engine;

RectTransform* Box(Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 at) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

/// Like the HUD: a top bar (money, level, experience), three corner buttons with red dots, a task
/// panel of five rows, a booster list of six timers, head buttons and the stick: 24 widgets with
/// a picture and a label each, nested three deep (about 100 rectangles).
struct Hud {
  Engine engine;
  GlyphAtlas atlas;
  UIMesh mesh;
  Text* changing = nullptr;

  Hud() {
    Screen::SetSize(1080, 1920);
    GameObject* root = UIRoot::Create(engine.scene());
    Transform* layer = root->transform()->Find("Layer");
    int n = 0;
    auto widget = [&](Transform* parent, Vector2 anchor, Vector2 at) {
      std::string name = "widget";  // appended, not concatenated: GCC 12 warns falsely on "W" + text
      name += std::to_string(n++);
      RectTransform* w = Box(parent, name, anchor, {220, 90}, at);
      w->gameObject()->AddComponent<Image>();
      w->gameObject()->AddComponent<Button>();
      RectTransform* icon = Box(w->transform(), "icon", {0, 0.5f}, {64, 64}, {40, 0});
      icon->gameObject()->AddComponent<Image>();
      RectTransform* label = Box(w->transform(), "text", {0.5f, 0.5f}, {140, 60}, {30, 0});
      auto* t = label->gameObject()->AddComponent<Text>();
      t->SetText("12345");
      t->SetFontSize(36);
      RectTransform* dot = Box(w->transform(), "reddot", {1, 1}, {24, 24}, {-8, -8});
      dot->gameObject()->AddComponent<Image>();
      return t;
    };
    RectTransform* top = Box(layer, "top", {0.5f, 1}, {1080, 200}, {0, -100});
    for (int i = 0; i < 6; ++i) widget(top->transform(), {0, 0.5f}, {130.0f + 160.0f * static_cast<float>(i), 0});
    RectTransform* tasks = Box(layer, "tasks", {0, 0.6f}, {400, 600}, {220, 0});
    for (int i = 0; i < 5; ++i) widget(tasks->transform(), {0.5f, 1}, {0, -60.0f - 110.0f * static_cast<float>(i)});
    RectTransform* buffs = Box(layer, "buffs", {1, 0.6f}, {260, 700}, {-140, 0});
    for (int i = 0; i < 6; ++i) widget(buffs->transform(), {0.5f, 1}, {0, -60.0f - 110.0f * static_cast<float>(i)});
    RectTransform* bottom = Box(layer, "bottom", {0.5f, 0}, {1080, 400}, {0, 200});
    for (int i = 0; i < 6; ++i) {
      Text* t = widget(bottom->transform(), {0, 0.5f}, {130.0f + 160.0f * static_cast<float>(i), 0});
      if (i == 0) changing = t;
    }
    RectTransform* stick = Box(layer, "stick", {0.5f, 0}, {600, 600}, {0, 500});
    Box(stick->transform(), "base", {0.5f, 0.5f}, {256, 256}, {})->gameObject()->AddComponent<Image>();
    engine.Frame();
  }
  void Frame() {
    engine.Frame();
    UIMeshBuilder(Font::UIFont(), &atlas).Build(mesh);  // what the window's render phase does
  }
};

void BM_HudIdleFrame(benchmark::State& state) {
  Hud hud;
  hud.Frame();
  for (auto _ : state) hud.Frame();
  state.counters["quads"] = static_cast<double>(hud.mesh.quadCount());
}
BENCHMARK(BM_HudIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_HudFrameWithAChangingLabel(benchmark::State& state) {
  Hud hud;
  hud.Frame();
  int value = 0;
  for (auto _ : state) {
    hud.changing->SetText(std::to_string(100000 + (value++ % 1000)));
    hud.Frame();
  }
}
BENCHMARK(BM_HudFrameWithAChangingLabel)->Unit(benchmark::kMicrosecond);

/// The headless frame alone (no render phase): what layout costs when nothing changed.
void BM_HudIdleHeadlessFrame(benchmark::State& state) {
  Hud hud;
  hud.Frame();
  for (auto _ : state) hud.engine.Frame();
}
BENCHMARK(BM_HudIdleHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

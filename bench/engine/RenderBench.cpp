// One rendered frame of a made-up scene shaped like a level, built from the engine's primitives
// alone, on the software rasteriser (SDL's offscreen driver with Mesa), at the phone's 720 x 1280:
// the ground, 9 rocks, 500 loose items, 4 robots, 8 buildings with their labels, blob shadows, a
// smoke effect and a HUD. It measures the renderer without the game; the shipped level itself is
// BM_LevelFrameRendered720x1280 in bench/app/LevelFrameBench.cpp. Targets: under 16 ms and under
// 150 draw calls (reported as the "draw_calls" counter).

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRoot.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

// Makes one primitive, as a child of parent or with no parent when that is null, so `at` is
// relative to the parent's origin. Only a part given a nonzero `shadow` asks for a blob shadow:
// the ore lumps, robot bodies and building bodies, 21 in all.
GameObject* Part(GameObject* parent, PrimitiveType shape, Vector3 at, Vector3 size, Color c, float shadow = 0) {
  GameObject* go = GameObject::Create("Part", parent ? parent->transform() : nullptr);
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalScale(size);
  // The number passed with the shape comes from x in tenths, cut toward zero: 0.14 gives 1 and
  // -0.3 gives -3. The 500 nuggets stand in 25 columns, so they pass at most 25 different numbers.
  go->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Primitive(shape, static_cast<int32_t>(at.x * 10)));
  auto* r = go->AddComponent<engine::MeshRenderer>();
  // The whole level uses six colours, so its parts ask for only six name and colour pairs.
  r->SetSharedMaterial(engine::Material::Shared("Lit", c));
  r->SetShadowRadius(shadow);
  return go;
}

// Lays out 578 primitive parts, then labels, smoke and the HUD. GameObject::Create and Find take
// no scene, so `scene` must belong to the current engine.
void BuildLevel(engine::Scene& scene) {
  const Color iron{0.56f, 0.50f, 0.46f, 1}, copper{0.91f, 0.52f, 0.22f, 1}, gold{0.99f, 0.80f, 0.18f, 1};
  const Color ground{0.38f, 0.29f, 0.22f, 1}, earth{0.66f, 0.49f, 0.31f, 1}, paint{0.96f, 0.95f, 0.91f, 1};
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();
  GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 14, -10});
  // The target is 14 below and 14 ahead, so the camera looks down at 45 degrees.
  cam->transform()->LookAt({0, 0, 4});
  cam->AddComponent<engine::Camera>()->SetFieldOfView(60);
  Part(nullptr, PrimitiveType::Plane, {0, 0, 0}, {40, 1, 60}, earth);
  // Raised by 0.01 because two planes at the same height would fight for the same depth.
  Part(nullptr, PrimitiveType::Plane, {0, 0.01f, 10}, {24, 1, 16}, ground);
  const Color ores[] = {iron, copper, gold};
  for (int i = 0; i < 9; ++i) {
    GameObject* rock = GameObject::Create("Rock");
    // A 3 x 3 grid; i / 3 must divide as integers before the cast. Rock 5 lands at x = 3, z = 11.
    rock->transform()->SetPosition({static_cast<float>(i % 3) * 3 - 3, 0, 8 + static_cast<float>(i / 3) * 3});
    for (int s = 0; s < 3; ++s) {
      Part(rock, PrimitiveType::Rock, {static_cast<float>(s) * 0.3f - 0.3f, 0.3f, 0.2f}, {0.45f, 0.4f, 0.45f}, ground);
    }
    Part(rock, PrimitiveType::Rock, {0, 0.35f, 0}, {0.7f, 0.7f, 0.7f}, ores[i % 3], 0.7f);
  }
  for (int i = 0; i < 500; ++i) {
    // Rows of 25, 0.4 apart: item 499 is at x = 4.6, z = 7.6 and is copper (499 % 3 = 1). As 25 is
    // no multiple of 3, the colours shift from row to row.
    Part(nullptr, PrimitiveType::Nugget,
         {static_cast<float>(i % 25) * 0.4f - 5, 0.12f, static_cast<float>(i / 25) * 0.4f}, {0.25f, 0.25f, 0.25f},
         ores[i % 3]);
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* robot = GameObject::Create("Robot");
    robot->transform()->SetPosition({static_cast<float>(i) * 2 - 3, 0, -2});
    Part(robot, PrimitiveType::Box, {0, 0.45f, 0}, {0.5f, 0.6f, 0.4f}, paint, 0.4f);
    Part(robot, PrimitiveType::Box, {0, 0.95f, 0}, {0.35f, 0.3f, 0.35f}, paint);
    for (float x : {-0.14f, 0.14f}) Part(robot, PrimitiveType::Box, {x, 0.1f, 0}, {0.14f, 0.22f, 0.14f}, iron);
    for (float x : {-0.32f, 0.32f}) Part(robot, PrimitiveType::Box, {x, 0.5f, 0}, {0.12f, 0.32f, 0.12f}, copper);
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* b = GameObject::Create("Building");
    // Two columns at x = -8 and 8, four rows from z = -4 to 11.
    b->transform()->SetPosition({static_cast<float>(i % 2) * 16.0f - 8, 0, static_cast<float>(i / 2) * 5 - 4});
    Part(b, PrimitiveType::Box, {0, 1, 0}, {3, 2, 3}, paint, 1.6f);
    Part(b, PrimitiveType::Wedge, {0, 2.4f, 0}, {3.2f, 0.8f, 3.2f}, copper);
    GameObject* label = GameObject::Create("Label", b->transform());
    label->transform()->SetLocalPosition({0, 3.4f, 0});
    label->AddComponent<engine::TextMesh>()->SetText("1250");
  }
  GameObject* smoke = GameObject::Create("Smoke");
  smoke->transform()->SetPosition({6, 2, 6});
  auto* ps = smoke->AddComponent<engine::ParticleSystem>();
  ps->SetRateOverTime(12);
  // At 12 a second for 1.6 s the effect levels off near 19 particles, so the earliest frames hold
  // fewer.
  ps->SetStartLifetime(1.6f);

  // The HUD: a top bar with money and level, six buttons and a joystick.
  GameObject* ui = engine::UIRoot::Create(scene);
  // Looked up by path, so the UI root must exist first; without the layer, widgets hang from the
  // root itself.
  GameObject* layerGo = GameObject::Find("UI/Layer");
  engine::Transform* layer = layerGo ? layerGo->transform() : nullptr;
  // Only x and y of both vectors are used.
  auto rect = [&](Vector3 at, Vector3 size) {
    GameObject* go = GameObject::Create("Widget", layer ? layer : ui->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchoredPosition({at.x, at.y});
    rt->SetSizeDelta({size.x, size.y});
    return go;
  };
  rect({0, 880, 0}, {1000, 120, 0})->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.4f});
  auto* money = rect({-200, 880, 0}, {400, 100, 0})->AddComponent<engine::Text>();
  money->SetText("12,450");
  money->SetFontSize(60);
  // Centres run from x = -450 to 450; 150 wide at a pitch of 180 leaves gaps of 30.
  for (int i = 0; i < 6; ++i)
    rect({-450 + static_cast<float>(i) * 180.0f, -700, 0}, {150, 150, 0})->AddComponent<engine::Image>();
  rect({0, -450, 0}, {300, 300, 0})->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.3f});
}

void BM_SyntheticSceneFrame720x1280(benchmark::State& state) {
  // Set before the window opens, since SDL picks its driver when video starts; the 1 replaces a
  // value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Engine engine(engine::EngineOptions{});
  std::unique_ptr<engine::Window> window = engine::Window::TryOpen("bench", 720, 1280);
  if (!window) {
    state.SkipWithError("no OpenGL window under SDL's offscreen driver");
    return;
  }
  engine::RegisterUIComponents();
  window->Attach(engine);
  BuildLevel(engine.scene());
  engine.Frame();  // uploads
  for (auto _ : state) {
    engine.Frame();
    glFinish();  // the rasteriser's work is done inside the frame it belongs to
  }
  state.counters["draw_calls"] = window->worldStats().drawCalls;
  state.counters["instances"] = window->worldStats().instances;
  // The counters above read from the window, so they must be taken before it goes; it also goes
  // before the engine it was attached to.
  window.reset();
}
// Wall time counts rasteriser work done on other threads, which the main thread's CPU time would
// miss.
BENCHMARK(BM_SyntheticSceneFrame720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

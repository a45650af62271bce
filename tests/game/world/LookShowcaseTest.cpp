/*
 * Places every listed template in one scene, draws it once into an offscreen window, and fails
 * when a template has nothing to draw or when an error mentions a material or a mesh shape. The
 * rows and spacing serve the picture, which is written to a file only when OREFIELD_LOOK_SHOT
 * names one. No game frames run, so bodies are frozen and effects are advanced by hand before the
 * shot.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "game/RegisterGameComponents.h"
#include "resources/RegisterComponents.h"
#include "support/OffscreenWindow.h"
#include "support/TestEngine.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Every pooled kind, prop and robot, in rows, as docs/look.png shows them.
const std::vector<std::vector<std::string>> kRows = {
    {"Ore/Rocks/OreIron", "Ore/Rocks/OreCopper", "Ore/Rocks/OreGold", "Ore/Rocks/Stone4", "Ore/Rocks/Stone5",
     "Ore/Rocks/Stone6", "Ore/Rocks/Stone7", "Ore/Rocks/Stone8", "Ore/Rocks/Stone9"},
    {"Ore/Items/OreIronItem", "Ore/Items/OreCopperItem", "Ore/Items/OreGoldItem", "Ore/Items/Stone4Item",
     "Ore/Items/Stone5Item", "Ore/Items/Stone6Item", "Ore/Items/Stone7Item", "Ore/Items/Stone8Item",
     "Ore/Items/Stone9Item", "Ore/Items/IronProcessItem", "Ore/Items/CopperProcessItem", "Ore/Items/GoldProcessItem",
     "Item/MoneyItem"},
    {"Prop/Prop1", "Prop/Prop2", "Prop/Prop3", "Prop/Prop4", "Prop/Prop5", "Prop/Prop6", "Prop/Prop7", "Prop/Prop8",
     "Prop/Prop9", "Prop/Prop10", "Prop/Prop11"},
    {"Robot/Robot1", "Robot/Robot2", "Robot/Robot3", "Robot/Robot4", "Robot/SuperRobot", "Eft/EftGetMoney",
     "Eft/EftOreBroken", "Eft/EfLGSmoke"},
};

TEST(LookShowcase, EveryTemplateShowsItsLook) {
  // All component types are registered before the first template is read, since a template can
  // only be built from types that are already known.
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  resources::RegisterComponentTypes();
  RegisterGameComponents();
  // Declared ahead of the engine and the window, so it is there when the window opens and, locals
  // being destroyed in reverse order, is still there when the window closes.
  engine::rendertest::OffscreenDriver driver;
  // Works by its lifetime alone and is not used again, hence the attribute.
  [[maybe_unused]] engine::rendertest::DriverLeakPause pause;
  orefield::test::TestEngine te;
  std::unique_ptr<engine::Window> window = engine::Window::TryOpen("look", 1280, 720);
  // Without a window there is nothing to draw into, so the test counts as skipped and not as
  // failed.
  if (!window) GTEST_SKIP() << "SDL's offscreen driver gives no OpenGL window here";

  GameObject* sun = te.scene().CreateGameObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<engine::Light>();
  GameObject* camGo = te.scene().CreateGameObject("Camera");
  // Stands at negative z and looks toward positive z, so the first row, at z 4.2, is the farthest
  // and the last, at -2.2, the nearest.
  camGo->transform()->SetPosition({0, 6.5f, -9.5f});
  camGo->transform()->LookAt({0, 0, 1.0f});
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->SetFieldOfView(42);
  GameObject* ground = te.scene().CreateGameObject("Ground");
  ground->transform()->SetLocalScale({40, 1, 40});
  ground->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Primitive(engine::PrimitiveType::Plane));
  ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
      engine::Material::Shared("Lit", {0.38f, 0.29f, 0.22f, 1}));

  struct Placed {
    std::string path;
    // Points to an object that lives in the scene.
    GameObject* go;
  };
  std::vector<Placed> placed;
  // Both arrays are read by row number and hold one entry per row of kRows; a new row needs an
  // entry in each, or the loop reads past their ends.
  const float rowZ[] = {4.2f, 2.2f, 0.2f, -2.2f};
  const float spacing[] = {1.5f, 0.95f, 1.2f, 1.3f};
  for (size_t r = 0; r < kRows.size(); ++r) {
    const auto& row = kRows[r];
    for (size_t i = 0; i < row.size(); ++i) {
      auto file = std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / (row[i] + ".template.json");
      GameObject* go = te.InstantiateFile(file);
      ASSERT_NE(go, nullptr) << row[i];
      // Centres the row on x 0. Nine rocks at 1.5 run from (0 - 4) * 1.5 = -6 to 6; eight entries
      // at 1.3 start at (0 - 3.5) * 1.3 = -4.55. Both counts become floats before the subtraction,
      // because an unsigned result would wrap for everything left of the centre.
      float x = (static_cast<float>(i) - static_cast<float>(row.size() - 1) / 2.0f) * spacing[r];
      go->transform()->SetPosition({x, 0, rowZ[r]});
      go->transform()->SetEulerAngles({0, 180, 0});  // facing the camera
      // Loose items are small on the ground; the picture shows them at twice their size.
      if (r == 1) go->transform()->SetLocalScale({2, 2, 2});
      // Items and robots stand still for the picture.
      for (auto* body : go->GetComponentsInChildren<engine::Rigidbody>()) body->SetIsKinematic(true);
      placed.push_back({row[i], go});
    }
  }
  // Effects mid-flight.
  for (const Placed& p : placed) {
    for (auto* ps : p.go->GetComponentsInChildren<engine::ParticleSystem>()) {
      ps->Play();
      // 12 steps of 0.025 bring each effect to 0.3 of its running time, when particles are in the
      // air.
      for (int i = 0; i < 12; ++i) ps->Simulate(0.025f);
    }
  }
  // Taken before the errors are read, so that anything reported while drawing is among them.
  std::vector<uint8_t> shot = window->Screenshot();
  for (const Placed& p : placed) {
    // Either kind is enough, because an effect can consist of particles alone.
    bool drawn = !p.go->GetComponentsInChildren<engine::MeshRenderer>().empty() ||
                 !p.go->GetComponentsInChildren<engine::ParticleSystem>().empty();
    EXPECT_TRUE(drawn) << p.path << " has no look";
  }
  // Only errors about looks count here; other messages are let through.
  for (const std::string& e : te.Errors()) {
    EXPECT_EQ(e.find("material"), std::string::npos) << e;
    EXPECT_EQ(e.find("mesh shape"), std::string::npos) << e;
  }
  if (const char* out = std::getenv("OREFIELD_LOOK_SHOT")) {
    EXPECT_TRUE(window->SaveScreenshot(out)) << out;
  }
}

}  // namespace
}  // namespace game

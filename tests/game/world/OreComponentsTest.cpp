/*
 * Pins down the starting values of Ore and OreItem and the field names by which JSON templates set
 * them. One test adds the components in code and reads the defaults; the other instantiates
 * templates and compares the fields, including references to objects and components. A renamed
 * field or a changed default shows up here before it reaches the templates that depend on it.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "game/RegisterGameComponents.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "support/TestEngine.h"

namespace game {
namespace {

class OreComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    RegisterGameComponents();
  }
  // GoogleTest makes a new fixture object for each test, so each one gets its own engine and
  // scene.
  orefield::test::TestEngine te;
};

TEST_F(OreComponentsTest, ANewRockAndItemStartWithTheirDefaults) {
  // Both components go on one object that has no collider or body, which is why the reference
  // fields are expected to be empty.
  engine::GameObject* go = te.scene().CreateGameObject("Rock");
  const Ore& ore = *go->AddComponent<Ore>();
  EXPECT_EQ(ore.id, 0);
  EXPECT_EQ(ore.oreType, OreType::None);
  EXPECT_EQ(ore.triggerStayTime, 1.0f);
  EXPECT_EQ(ore.maxTriggerTimes, 4);
  EXPECT_EQ(ore.hp, 100.0f);
  EXPECT_EQ(ore.curHp, 100.0f);
  EXPECT_EQ(ore.drillTag, "Drill");
  EXPECT_EQ(ore.curTriggerTimes, 0);
  EXPECT_FALSE(ore.isCrystal || ore.showDebugInfo || ore.isPlayerInside);
  EXPECT_FALSE(ore.modelParent || ore.oreItemBirth || ore.playerCollider);

  const OreItem& item = *go->AddComponent<OreItem>();
  EXPECT_EQ(item.oreType, OreType::None);
  EXPECT_EQ(item.processOut, OreType::None);
  EXPECT_EQ(item.stopThreshold, 0.05f);
  EXPECT_EQ(item.requiredStopTime, 0.5f);
  EXPECT_EQ(item.salePrice, 1);
  EXPECT_FALSE(item.isCheckingStop);
  EXPECT_FALSE(item.rb || item.collider);
}

TEST_F(OreComponentsTest, TemplatesSetEveryFieldByItsName) {
  // Where the test above states a default, the value here differs from it, so a field that was
  // silently skipped would be noticed. For example, hp is 150 and curHp 75, against 100 for both
  // by default, which also shows that neither is copied from the other.
  engine::GameObject* rock = te.Instantiate(R"({"name": "Rock",
    "components": [{"type": "Ore", "fields": {"id": 3004, "oreType": 8, "isCrystal": true,
        "oreItemBirth": {"ref": "Birth"}, "modelParent": {"ref": "Model"}, "triggerStayTime": 0.5,
        "maxTriggerTimes": 5, "hp": 150, "drillTag": "Bit", "showDebugInfo": true, "currentStayTime": 0.25,
        "curTriggerTimes": 2, "isPlayerInside": true, "playerCollider": {"ref": "Model"}, "curHp": 75}},
      {"type": "SphereCollider", "fields": {"isTrigger": true}}],
    "children": [{"name": "Model", "components": [{"type": "BoxCollider"}]}, {"name": "Birth"}]})");
  const Ore& ore = *rock->GetComponent<Ore>();
  EXPECT_EQ(ore.id, 3004);
  EXPECT_EQ(ore.oreType, OreType::Stone8);
  EXPECT_TRUE(ore.isCrystal);
  EXPECT_EQ(ore.oreItemBirth.Get(), rock->transform()->Find("Birth"));
  EXPECT_EQ(ore.modelParent.Get(), rock->transform()->Find("Model"));
  EXPECT_EQ(ore.triggerStayTime, 0.5f);
  EXPECT_EQ(ore.maxTriggerTimes, 5);
  EXPECT_EQ(ore.hp, 150.0f);
  EXPECT_EQ(ore.drillTag, "Bit");
  EXPECT_TRUE(ore.showDebugInfo);
  EXPECT_EQ(ore.currentStayTime, 0.25f);
  EXPECT_EQ(ore.curTriggerTimes, 2);
  EXPECT_TRUE(ore.isPlayerInside);
  // The same reference "Model" gives a transform for modelParent but a collider here, since the
  // field's type decides what is taken from the named object. The rock's own SphereCollider must
  // not be picked.
  EXPECT_EQ(ore.playerCollider.Get(), rock->transform()->Find("Model")->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(ore.curHp, 75.0f);

  engine::GameObject* piece = te.Instantiate(R"({"name": "Piece",
    "components": [{"type": "OreItem", "fields": {"id": 77, "oreType": 2, "processOut": 11, "isCheckingStop": true,
        "stopThreshold": 0.1, "stopTime": 0.2, "requiredStopTime": 0.75, "rb": {"ref": ""}, "collider": {"ref": ""},
        "salePrice": 3}},
      {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider"}]})");
  const OreItem& item = *piece->GetComponent<OreItem>();
  EXPECT_EQ(item.id, 77);
  EXPECT_EQ(item.oreType, OreType::Copper);
  // The number 11 in the template is the enum value of CopperProcess; enums are written as plain
  // integers.
  EXPECT_EQ(item.processOut, OreType::CopperProcess);
  EXPECT_TRUE(item.isCheckingStop);
  // Compared with float literals because 0.1 has no exact binary form: a float field would not
  // equal the double 0.1.
  EXPECT_EQ(item.stopThreshold, 0.1f);
  EXPECT_EQ(item.stopTime, 0.2f);
  EXPECT_EQ(item.requiredStopTime, 0.75f);
  // Both references must end up at the components on the piece itself, although these are listed
  // after OreItem in the template.
  EXPECT_EQ(item.rb.Get(), piece->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(item.collider.Get(), piece->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(item.salePrice, 3);
}

}  // namespace
}  // namespace game

/*
 * Checks the object pools filled from the shipped package. Some tests read the free objects in
 * place and compare their components with the design tables in the source assets, so a template
 * that drifts from its table is caught. The others take an object out of its pool and run real
 * physics on it, to see an item settle on the ground and a rock's trigger notice a drill. The
 * fixture fills the pools anew for each test and resets the asset manager afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetPaths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "game/RegisterGameComponents.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "resources/FileOffsetDecryption.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"
#include "resources/RegisterComponents.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"
#include "../ShippedPools.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;
using resources::ObjectPoolMgr;

// One row of a shipped design table, by its "ID".
std::map<int, nlohmann::json> TableById(const char* file) {
  // Reads the table from the source tree, not from the package. A row without "ID" throws, and if
  // two rows share an ID the later one replaces the earlier.
  auto path = std::filesystem::path(OREFIELD_ASSETS_SOURCE_DIR) / "Config" / file;
  std::map<int, nlohmann::json> rows;
  for (const auto& row : nlohmann::json::parse(orefield::test::ReadFile(path))) rows[row.at("ID").get<int>()] = row;
  return rows;
}

/// The pools filled from the package the build makes of assets/.
class PooledTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr = test::FillShippedPools(te);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use mgr
    // without checking it again.
    ASSERT_NE(mgr, nullptr);
  }
  // The asset manager is reached through static calls and outlives the fixture, so it is reset
  // here to keep one test's package out of the next.
  void TearDown() override { engine::AssetManager::Reset(); }

  orefield::test::TestEngine te;
  ObjectPoolMgr* mgr = nullptr;
};

TEST_F(PooledTemplatesTest, EveryShippedKindFillsItsPool) {
  EXPECT_TRUE(te.Errors().empty());
  for (const resources::PoolKindInfo& kind : resources::PooledKinds()) {
    // Looks the pool up by the kind's runtime type. Each free list must hold exactly five inactive
    // objects that carry the kind's name.
    const ObjectPoolMgr::FreeList* list = mgr->FreeObjects(kind.type);
    ASSERT_NE(list, nullptr) << kind.name;
    ASSERT_EQ(list->size(), 5u) << kind.name;
    for (const auto& obj : *list) {
      EXPECT_EQ(obj->name(), kind.name);
      EXPECT_FALSE(obj->activeSelf());
    }
  }
}

// Ties a pool's type to the ore type its rock must report; the number behind that ore type is also
// the row's ID in OreConfig.json.
struct RockCase {
  std::type_index kind;
  OreType type;
  bool crystal;
};

TEST_F(PooledTemplatesTest, RocksCarryTheirKindAModelPerStageAndADrillTrigger) {
  const RockCase cases[] = {
      {typeid(resources::OreIron), OreType::Iron, false},  {typeid(resources::OreCopper), OreType::Copper, false},
      {typeid(resources::OreGold), OreType::Gold, false},  {typeid(resources::Stone4), OreType::Stone4, false},
      {typeid(resources::Stone5), OreType::Stone5, false}, {typeid(resources::Stone6), OreType::Stone6, false},
      {typeid(resources::Stone7), OreType::Stone7, true},  {typeid(resources::Stone8), OreType::Stone8, true},
      {typeid(resources::Stone9), OreType::Stone9, true},
  };
  auto oreTable = TableById("OreConfig.json");
  for (const RockCase& c : cases) {
    // Only looks at the last free object and leaves it in the pool, so the free lists stay as they
    // were filled.
    GameObject* rock = mgr->FreeObjects(c.kind)->back().Get();
    SCOPED_TRACE(rock->name());
    const Ore* ore = rock->GetComponent<Ore>();
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->oreType, c.type);
    EXPECT_EQ(ore->isCrystal, c.crystal);
    // The rock table's numbers, kept in the templates: hit points and steps.
    const auto& row = oreTable.at(static_cast<int>(c.type));
    EXPECT_EQ(ore->hp, row.at("HP").get<float>());
    // A rock waiting in the pool must have full hit points, so the template has to keep hp and
    // curHp equal.
    EXPECT_EQ(ore->curHp, ore->hp);
    EXPECT_EQ(ore->maxTriggerTimes, row.at("Statuses").get<int>());
    EXPECT_EQ(ore->triggerStayTime, 1.0f);
    EXPECT_EQ(ore->drillTag, "Drill");

    ASSERT_TRUE(ore->modelParent);
    EXPECT_TRUE(ore->modelParent->IsChildOf(rock->transform()));
    // The models may number one fewer than the steps: with maxTriggerTimes at 4, three children
    // are enough.
    EXPECT_GE(ore->modelParent->childCount(), ore->maxTriggerTimes - 1);
    ASSERT_TRUE(ore->oreItemBirth);
    EXPECT_TRUE(ore->oreItemBirth->IsChildOf(rock->transform()));
    // The point where items appear has to lie above the rock's own origin.
    EXPECT_GT(ore->oreItemBirth->localPosition().y, 0.0f);

    // Asks for the base class, so the trigger may have whatever collider shape suits the rock.
    const auto* trigger = rock->GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
  }
}

// The processed flag picks the grid spacing that the collider's width is measured against.
struct ItemCase {
  std::type_index kind;
  OreType type;
  bool processed;
};

TEST_F(PooledTemplatesTest, ItemsCarryTheirKindPriceBodyAndAColliderThatFitsTheStackGrid) {
  const ItemCase cases[] = {
      {typeid(resources::OreIronItem), OreType::Iron, false},
      {typeid(resources::OreCopperItem), OreType::Copper, false},
      {typeid(resources::OreGoldItem), OreType::Gold, false},
      {typeid(resources::Stone4Item), OreType::Stone4, false},
      {typeid(resources::Stone5Item), OreType::Stone5, false},
      {typeid(resources::Stone6Item), OreType::Stone6, false},
      {typeid(resources::Stone7Item), OreType::Stone7, false},
      {typeid(resources::Stone8Item), OreType::Stone8, false},
      {typeid(resources::Stone9Item), OreType::Stone9, false},
      {typeid(resources::IronProcessItem), OreType::IronProcess, true},
      {typeid(resources::CopperProcessItem), OreType::CopperProcess, true},
      {typeid(resources::GoldProcessItem), OreType::GoldProcess, true},
  };
  auto blockTable = TableById("OreBlockConfig.json");
  for (const ItemCase& c : cases) {
    GameObject* piece = mgr->FreeObjects(c.kind)->back().Get();
    SCOPED_TRACE(piece->name());
    const OreItem* item = piece->GetComponent<OreItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->oreType, c.type);
    const auto& row = blockTable.at(static_cast<int>(c.type));
    EXPECT_EQ(item->salePrice, row.at("SalesPrice").get<int>());
    // Both sides are compared as integers: processOut holds the ore type this item turns into, and
    // the table stores that as a block ID.
    EXPECT_EQ(static_cast<int>(item->processOut), row.at("ConvertBlockID").get<int>());

    EXPECT_EQ(item->rb.Get(), piece->GetComponent<engine::Rigidbody>());
    ASSERT_TRUE(item->rb);
    // Unlike an item at rest, a pooled one is ready to fall: not kinematic, and with gravity on.
    EXPECT_FALSE(item->rb->isKinematic());
    EXPECT_TRUE(item->rb->useGravity());
    const auto* box = piece->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(item->collider.Get(), box);
    EXPECT_FALSE(box->isTrigger());
    // Stacks lay raw ore 0.32 apart and processed ore 0.6 apart, in layers 0.19 high and rows 0.24 deep.
    const Vector3 size = box->size();
    // Width is bounded on both sides, so that neighbours don't overlap and the stack shows no wide
    // gaps. Raw ore must be 0.24 to 0.32 wide, processed ore 0.45 to 0.6. Height and depth have
    // only an upper limit.
    const float spacingX = c.processed ? 0.6f : 0.32f;
    EXPECT_LE(size.x, spacingX);
    EXPECT_GE(size.x, spacingX * 0.75f);
    EXPECT_LE(size.y, 0.19f);
    EXPECT_LE(size.z, 0.24f);
  }
}

// Reports the trigger contacts its object hears.
struct ContactRecorder : engine::Component {
  std::vector<std::string> enters;
  void OnTriggerEnter(engine::Collider* other) override { enters.push_back(other->tag()); }
};

TEST_F(PooledTemplatesTest, APooledItemFallsAndComesToRestOnTheGround) {
  GameObject* ground = te.scene().CreateGameObject("Ground");
  // The box is 1 high and centred at -0.5, which puts its top face at y = 0, so the item's resting
  // height can be read directly from its position.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});

  GameObject* piece = mgr->Get<resources::OreGoldItem>(nullptr, Vector3{0, 1, 0});
  ASSERT_NE(piece, nullptr);
  te.Seconds(2.0);
  const Vector3 p = piece->transform()->position();
  // Shows that the item neither sank into the ground nor floats, with its origin at the middle of
  // its height. The checks below add that it did not slide away and has a speed under 0.05, the
  // default stopThreshold of OreItem.
  EXPECT_NEAR(p.y, 0.09f, 0.02f);  // half the item's height above the ground
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  EXPECT_LT(piece->GetComponent<engine::Rigidbody>()->velocity().Magnitude(), 0.05f);
}

TEST_F(PooledTemplatesTest, ADrillReachesTheTriggerOfARockTakenFromItsPool) {
  GameObject* rock = mgr->Get<resources::Stone5>(nullptr, Vector3{4, 0, 2});
  ASSERT_NE(rock, nullptr);
  auto* recorder = rock->AddComponent<ContactRecorder>();

  // A drilling head: a "Drill" collider under a kinematic body, pushed into the rock's side.
  GameObject* car = te.scene().CreateGameObject("Car");
  car->transform()->SetPosition({6, 0.5f, 2});
  car->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  // The collider and the tag sit on the child while the body sits on the car, so moving the car
  // carries the drill along. The recorded tag must be that of the collider's object.
  GameObject* drill = te.scene().CreateGameObject("DrillHead", car->transform());
  drill->SetTag("Drill");
  drill->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
  // At x = 6 the head spans 5.8 to 6.2, well away from the rock at x = 4. This proves that the
  // later contact comes from the move.
  te.Frames(5);
  EXPECT_TRUE(recorder->enters.empty());

  // The head now spans 4.5 to 4.9, so its near face is 0.5 from the rock's centre line, inside the
  // trigger.
  car->transform()->SetPosition({4.7f, 0.5f, 2});
  te.Frames(5);
  // Exactly one entry after five frames: staying inside the trigger must not count as entering
  // again.
  EXPECT_EQ(recorder->enters, (std::vector<std::string>{"Drill"}));
}

}  // namespace
}  // namespace game

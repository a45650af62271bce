/*
 * Runs ore creation, return and conversion against real object pools filled from the built
 * package. The fixture fills the pools on top of the transfer fixture, and IsFree looks into a
 * pool's free list to tell a returned object from a destroyed one. The tests create objects
 * through the model, hand them back or convert them, and then compare the pools, stacks, save
 * marks and logged messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>

#include "TransferFixture.h"
#include "engine/assets/AssetManager.h"
#include "game/models/DailyQuestModel.h"
#include "game/support/GamePools.h"
#include "game/world/Ore.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"

namespace game::test {
namespace {

using engine::Vector3;
using resources::ObjectPoolMgr;
using Marks = std::set<SaveTriggerType>;

/// The transfers over the pools filled from the package the build makes of assets/.
class PooledTransferTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    // The pools are filled after the base set-up, which provides the engine they are given. If
    // this fails, the assertion below keeps the test body from running.
    pools = FillPoolsFromPackage(te);
    ASSERT_NE(pools, nullptr);
  }
  void TearDown() override {
    // The base fixture is taken down while the assets are still loaded; the asset manager is reset
    // last.
    TransferTest::TearDown();
    engine::AssetManager::Reset();
  }

  bool IsFree(std::type_index kind, const engine::GameObject* obj) const {
    // A kind without a free list yields null, which counts as not free.
    const auto* list = pools->FreeObjects(kind);
    return list && std::any_of(list->begin(), list->end(), [obj](const auto& r) { return r.Get() == obj; });
  }

  ObjectPoolMgr* pools = nullptr;
};

TEST_F(PooledTransferTest, EveryOreTypeHasItsPools) {
  using namespace resources;
  struct Case {
    int type;
    std::type_index rock;
    std::type_index item;
    bool rockPooledBack;  // a returned rock of this type goes back to its kind, else it is destroyed
    bool itemPooledBack;
  };
  // Creation and return follow different rules. Types 0 and 99 are created as iron but have no
  // kind to return to, so both objects are destroyed. Types 10 to 12 have item pools of their own
  // but borrow the iron rock, which is destroyed when returned under such a type.
  const Case cases[] = {
      {0, typeid(OreIron), typeid(OreIronItem), false, false},
      {1, typeid(OreIron), typeid(OreIronItem), true, true},
      {2, typeid(OreCopper), typeid(OreCopperItem), true, true},
      {3, typeid(OreGold), typeid(OreGoldItem), true, true},
      {4, typeid(Stone4), typeid(Stone4Item), true, true},
      {5, typeid(Stone5), typeid(Stone5Item), true, true},
      {6, typeid(Stone6), typeid(Stone6Item), true, true},
      {7, typeid(Stone7), typeid(Stone7Item), true, true},
      {8, typeid(Stone8), typeid(Stone8Item), true, true},
      {9, typeid(Stone9), typeid(Stone9Item), true, true},
      {10, typeid(OreIron), typeid(IronProcessItem), false, true},
      {11, typeid(OreIron), typeid(CopperProcessItem), false, true},
      {12, typeid(OreIron), typeid(GoldProcessItem), false, true},
      {99, typeid(OreIron), typeid(OreIronItem), false, false},
  };
  auto kindName = [](std::type_index kind) {
    for (const auto& k : PooledKinds())
      if (k.type == kind) return std::string(k.name);
    return std::string("?");
  };
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = static_cast<OreType>(c.type);
    OreItem* item = g.GenerateOreItem(type);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->gameObject()->name(), kindName(c.item));
    Ore* rock = g.GenerateOre(type);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->gameObject()->name(), kindName(c.rock));
    EXPECT_EQ(std::count(g.Ores.begin(), g.Ores.end(), engine::Ref<Ore>(rock)), 1);

    // Returned by their own type: the kind of that type, or destroyed for a type without one.
    item->oreType = type;
    rock->oreType = type;
    const engine::Ref<OreItem> itemRef(item);
    const engine::Ref<Ore> rockRef(rock);
    g.ReleaseOreItem(item);
    g.ReleaseOre(rock);
    EXPECT_TRUE(g.Ores.empty());
    // A destroyed object clears its handles by the end of this frame, while a pooled one stays
    // alive; the raw pointers are therefore used below only for pooled objects.
    te.Frames(1);
    EXPECT_EQ(static_cast<bool>(itemRef), c.itemPooledBack);
    EXPECT_EQ(static_cast<bool>(rockRef), c.rockPooledBack);
    if (c.itemPooledBack) {
      EXPECT_TRUE(IsFree(c.item, item->gameObject()));
    }
    if (c.rockPooledBack) {
      EXPECT_TRUE(IsFree(c.rock, rock->gameObject()));
    }
  }
}

TEST_F(PooledTransferTest, AConversionStepTurnsTheTopInputItemIntoOneOutputItem) {
  auto& g = Models().Game();
  OreItem* copper = g.GenerateOreItem(OreType::Copper);
  OreItem* iron = g.GenerateOreItem(OreType::Iron);
  ASSERT_EQ(iron->processOut, OreType::IronProcess);  // from the item template
  g.processInputOres.emplace_back(copper);
  g.processInputOres.emplace_back(iron);
  // Empties the log, so the later Take returns just what the conversion reports.
  Take();

  // Iron was added last and is on top, so it is converted and copper stays behind.
  g.converProcessInputOres();

  ASSERT_EQ(g.processOutOres.size(), 1u);
  OreItem* made = g.processOutOres[0].Get();
  EXPECT_EQ(made->oreType, OreType::IronProcess);
  EXPECT_EQ(made->transform()->parent(), output->oresParent.Get());
  ExpectNearV(made->transform()->localPosition(),
              GameModel::GridSlot(0, {6, 6, GameModel::kOreItemScale, GameModel::kProcessedOreSpacing}));
  EXPECT_EQ(Ids(g.processInputOres), (std::vector<int32_t>{copper->id}));
  EXPECT_EQ(g.processInputOres[0].Get(), copper);
  EXPECT_FALSE(iron->gameObject()->activeSelf());
  EXPECT_TRUE(IsFree(typeid(resources::OreIronItem), iron->gameObject()));
  EXPECT_EQ(g.saves.dirtyCollectTypes, (Marks{SaveTriggerType::ProcessInput, SaveTriggerType::ProcessOut}));
  // One item left in the input, against a capacity of 60.
  EXPECT_EQ(input->progressText, "1/60");
  const auto* quest = Models().DailyQuest().GetDailyQuestSaveModel(4);
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->DoNum, 1);
  EXPECT_EQ(Lines(Take(), "msg"), (std::vector<std::string>{"msg daily_quest_change"}));
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(PooledTransferTest, AnItemConvertedInFlightLandsFirst) {
  auto& g = Models().Game();
  OreItem* gold = g.GenerateOreItem(OreType::Gold);
  GameModel::OreStack source{engine::Ref<OreItem>(gold)};
  std::vector<std::string> calls;
  // The list changes at once, so the gold item already counts as input while it is still flying
  // and can be picked for conversion.
  g.TransferOres(
      {6, 6, GameModel::kOreItemScale, GameModel::kRawOreSpacing}, source, g.processInputOres, input->oresParent.Get(),
      1, 0, [&](bool) { calls.push_back("landed"); }, nullptr);
  // Three frames are 0.05 s of a 0.4 s flight, so the landing has not been reported yet.
  te.Frames(3);
  EXPECT_TRUE(calls.empty());
  g.converProcessInputOres();
  // The landing callback runs inside the conversion call, before the item goes back to its pool.
  EXPECT_EQ(calls, (std::vector<std::string>{"landed"}));
  EXPECT_TRUE(IsFree(typeid(resources::OreGoldItem), gold->gameObject()));
  ASSERT_EQ(g.processOutOres.size(), 1u);
  EXPECT_EQ(g.processOutOres[0]->oreType, OreType::GoldProcess);
  // The returned item stays where the pool keeps it: the finished flight moves it no more.
  const Vector3 parked = gold->transform()->position();
  te.Seconds(1.0);
  ExpectNearV(gold->transform()->position(), parked);
}

}  // namespace
}  // namespace game::test

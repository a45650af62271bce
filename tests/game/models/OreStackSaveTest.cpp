/*
 * Checks how stacks of ore items are laid out, queued and stored, first through plain calls and
 * then through a model with storage behind it. The slot, stack and record tests pass values
 * straight to GridSlot, OreStacks and BuildOreItemRecords and need no fixture. OreStackTest fills
 * the model's stacks by hand and drives the visibility re-lay, the save marks and the flush.
 * Saving takes two steps here: marks and queues record what changed, and FlushOreSaves turns them
 * into stored lists that a relaunch reads back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/models/OreStacks.h"
#include "game/world/GameBoard.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;
// Written out as numbers, so the expected slots below stay fixed if the model's own constants
// change.
constexpr Vector3 kScale{0.6f, 0.19f, 0.24f};
constexpr Vector3 kRaw{0.32f, 0.19f, 0.24f};
constexpr Vector3 kProcessed{0.6f, 0.19f, 0.24f};

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// A slot is centred on the grid: columns run along x, rows along z, and a new layer starts after
// 36 items. Index 71 is layer 1, row 5, column 5, which gives x = 2.5 * 0.32 = 0.8, y = 0.095 +
// 0.19 = 0.285 and z = 2.5 * 0.24 = 0.6. With the processed spacing the first column moves out to
// -2.5 * 0.6 = -1.5.
TEST(GridSlot, WorkedValuesOnASixBySixGrid) {
  struct Case {
    int index;
    Vector3 spacing;
    Vector3 expected;
  };
  const Case cases[] = {{0, kRaw, {-0.8f, 0.095f, -0.6f}},      {5, kRaw, {0.8f, 0.095f, -0.6f}},
                        {6, kRaw, {-0.8f, 0.095f, -0.36f}},     {35, kRaw, {0.8f, 0.095f, 0.6f}},
                        {36, kRaw, {-0.8f, 0.285f, -0.6f}},     {71, kRaw, {0.8f, 0.285f, 0.6f}},
                        {0, kProcessed, {-1.5f, 0.095f, -0.6f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ExpectNear(GameModel::GridSlot(c.index, {6, 6, kScale, c.spacing}), c.expected);
  }
  // With the last argument true the index no longer matters: the slot is a fixed point far below
  // the ground.
  ExpectNear(GameModel::GridSlot(3, {6, 6, kScale, kRaw}, true), {0.0f, -100.0f, 0.0f});
}

// The stacks part alone: each save type has a stack of its own, Clear empties all seven, and only
// a move touching the collect area asks for its re-lay.
TEST(OreStacks, EverySaveTypeHasItsOwnStackAndClearEmptiesThemAll) {
  OreStacks stacks;
  // Collects addresses, so two save types sharing one stack would leave fewer than seven entries.
  std::set<const OreStacks::OreStack*> seen;
  for (int t = 1; t <= 7; ++t) {
    OreStacks::OreStack* stack = stacks.StackOf(static_cast<SaveTriggerType>(t));
    ASSERT_NE(stack, nullptr) << t;
    seen.insert(stack);
    stack->emplace_back();  // an empty handle stands for an item
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(stacks.StackOf(static_cast<SaveTriggerType>(0)), nullptr);
  EXPECT_EQ(stacks.StackOf(static_cast<SaveTriggerType>(8)), nullptr);
  EXPECT_EQ(stacks.StackOf(SaveTriggerType::Collect), &stacks.collectAreaOres);
  stacks.Clear();
  for (int t = 1; t <= 7; ++t) EXPECT_TRUE(stacks.StackOf(static_cast<SaveTriggerType>(t))->empty()) << t;
}

TEST(OreStacks, AMoveOfNothingRunsBothCallbacksAtOnceAndAsksForNoReLay) {
  OreStacks stacks;
  OreStacks::OreStack source(3);  // destroyed entries only: dropped, not counted
  std::vector<std::string> calls;
  // The return value tells the caller to re-lay the collect area. The collect area is the target
  // here, yet nothing reaches it, so the answer is false.
  const bool relay = stacks.TransferOres(
      OreStacks::Raw(6, 6), source, stacks.collectAreaOres, nullptr, 5, 0,
      [&](bool ok) { calls.push_back(ok ? "finish true" : "finish false"); }, [&] { calls.push_back("start"); });
  EXPECT_FALSE(relay);
  EXPECT_TRUE(source.empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "finish true"}));
}

TEST(OreItemRecords, MergeRoundingAndTheZLine) {
  using persistence::OreItemInfo;
  using persistence::XYZ;
  auto rec = [](int id, double z) {
    OreItemInfo r;
    r.Id = id;
    r.OreType = 1;
    r.Position = XYZ{0, 0, z};
    r.Rotate = XYZ{0, 0, 0};
    return r;
  };
  std::vector<OreItemInfo> current = {rec(1, 3.0), rec(2, 3.0), rec(3, 2.3f), rec(4, 2.29)};
  std::vector<GameModel::OreSaveData> adds = {
      {5, 2, {1.125f, 0.5f, 3.375f}, {0.125f, 0.0f, 0.0f}},  // new, rounded half to even
      {6, 2, {0.0f, 0.0f, 2.2999f}, {}},                     // new below the line: not added
      {2, 1, {0.0f, 0.0f, 2.29f}, {}},                       // existing moved below the line: dropped
      {1, 1, {0.375f, 0.0f, 4.0f}, {}},                      // existing updated in place
  };
  // Records 3 and 99 are asked to be removed: 3 goes, and 99 matches nothing and is ignored.
  // Record 4 is dropped by its z of 2.29 although no queue names it. What survives keeps its
  // order, with new records after it.
  const auto out = GameModel::BuildOreItemRecords(current, adds, {3, 99});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Id, 1);
  // These inputs are exact in binary, so the ties are real: 0.375 goes up to 0.38 because 38 is
  // even, while 1.125 goes down to 1.12 because 112 is even.
  EXPECT_DOUBLE_EQ(out[0].Position->X, 0.38);
  EXPECT_DOUBLE_EQ(out[0].Position->Z, 4.0);
  EXPECT_EQ(out[1].Id, 5);
  EXPECT_EQ(out[1].OreType, 2);
  EXPECT_DOUBLE_EQ(out[1].Position->X, 1.12);
  EXPECT_DOUBLE_EQ(out[1].Position->Y, 0.5);
  EXPECT_DOUBLE_EQ(out[1].Position->Z, 3.38);
  EXPECT_DOUBLE_EQ(out[1].Rotate->X, 0.12);
  // The stored 2.3 (single precision widened) stays when only the line decides.
  const auto kept = GameModel::BuildOreItemRecords({rec(3, 2.3f), rec(4, 2.29)}, {}, {});
  // Widened to double, 2.3f is slightly less than 2.3, so a line compared as the double 2.3 would
  // wrongly drop this record.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Id, 3);
}

class OreStackTest : public ModelTest {
 protected:
  OreItem* MakeItem(OreType type, int id = 0) {
    auto* go = engine::GameObject::Create("item");
    auto* item = go->AddComponent<OreItem>();
    item->oreType = type;
    item->id = id;
    return item;
  }
  GameBoard* MakeBoard() {
    // Inactive: the board holds references only and rebuilds nothing.
    auto* boardObject = engine::GameObject::Create("board");
    // Deactivated before the component is added, so the board component starts out on an inactive
    // object.
    boardObject->SetActive(false);
    auto* board = boardObject->AddComponent<GameBoard>();
    auto* area = engine::GameObject::Create("collect")->AddComponent<CollectCollider>();
    // The area serves as its own item parent, so the local positions checked below are relative to
    // it.
    area->node_collects = area->transform();
    board->CollectArea = area;
    Models().Game().gameBoard = board;
    return board;
  }
};

TEST_F(OreStackTest, CollectAreaHidesSlotsPastTheDisplayLimitAndReLaysAfterALoss) {
  auto& g = Models().Game();
  MakeBoard();
  g.stacks.collectAreaShowMax = 72;
  // One item more than the limit: index 71 is the last to get a grid slot and index 72 is the
  // first to be hidden. Hiding is done by position alone, so the item stays active.
  for (int i = 0; i < 73; ++i) g.collectAreaOres.emplace_back(MakeItem(OreType::Iron));
  g.RefreshOresVisibility(&g.collectAreaOres, 0);
  ExpectNear(g.collectAreaOres[71]->transform()->localPosition(), {0.8f, 0.285f, 0.6f});
  ExpectNear(g.collectAreaOres[72]->transform()->localPosition(), {0.0f, -100.0f, 0.0f});
  EXPECT_TRUE(g.collectAreaOres[72]->gameObject()->activeSelf());

  // Another stack is ignored by RefreshOresVisibility.
  g.onSaleOres.emplace_back(MakeItem(OreType::Iron));
  g.onSaleOres[0]->transform()->SetLocalPosition({5, 5, 5});
  g.RefreshOresVisibility(&g.onSaleOres, 0);
  ExpectNear(g.onSaleOres[0]->transform()->localPosition(), {5, 5, 5});

  // A destroyed entry between live ones: the upper item moves down into the freed slot.
  OreItem* upper = g.collectAreaOres[2].Get();
  g.collectAreaOres[1]->gameObject()->scene()->Destroy(g.collectAreaOres[1]->gameObject());
  // The handle reads as empty once the destruction has taken effect, and the re-lay can then drop
  // it: 73 entries become 72.
  h.te().Frames(1);
  g.RefreshOresVisibility(&g.collectAreaOres, 0);
  ASSERT_EQ(g.collectAreaOres.size(), 72u);
  EXPECT_EQ(g.collectAreaOres[1].Get(), upper);
  ExpectNear(upper->transform()->localPosition(), GameModel::GridSlot(1, {6, 6, kScale, kRaw}));
  g.collectAreaOres.clear();
  g.onSaleOres.clear();
}

TEST_F(OreStackTest, MarksAndQueuesHoldEachEntryOnce) {
  auto& g = Models().Game();
  g.SaveCollect(SaveTriggerType::Sale);
  g.SaveCollect(SaveTriggerType::Sale);
  EXPECT_EQ(g.saves.dirtyCollectTypes.size(), 1u);
  OreItem* item = MakeItem(OreType::Gold, 7);
  g.AddSaveOreItem(item);
  g.AddSaveOreItem(item);
  EXPECT_EQ(g.saves.saveAddOreItems.size(), 1u);
  EXPECT_TRUE(g.saves.needSaveOre);
  // The removal keeps the id read when queued, whatever the pooled object becomes later.
  g.RemoveSaveOreItem(item);
  // Same object, new id: the removal queue compares ids and not pointers, so the second call adds
  // 8 beside the 7 it already holds.
  item->id = 8;
  g.RemoveSaveOreItem(item);
  EXPECT_EQ(g.saves.saveRemoveOreItems, (std::vector<int32_t>{7, 8}));
  // A count of zero or less makes no items and leaves the target stack as it was.
  g.GeneratorOres(OreType::Iron, 0, {6, 6, kScale, kRaw}, nullptr, g.onSaleOres);
  g.GeneratorOres(OreType::Iron, -3, {6, 6, kScale, kRaw}, nullptr, g.onSaleOres);
  EXPECT_TRUE(g.onSaleOres.empty());
  g.saves.saveAddOreItems.clear();
  g.saves.saveRemoveOreItems.clear();
  g.saves.dirtyCollectTypes.clear();
}

TEST_F(OreStackTest, FlushStoresMarkedStacksAndTheGroundQueueAtOnce) {
  auto& g = Models().Game();
  // Stored lists hold the type numbers from the bottom of the stack up, so Copper then Gold must
  // come back as 2, 3.
  g.processInputOres.emplace_back(MakeItem(OreType::Copper));
  g.processInputOres.emplace_back(MakeItem(OreType::Gold));
  g.SaveCollect(SaveTriggerType::ProcessInput);
  g.SaveCollect(SaveTriggerType::Sale);  // empty stack: stored as an empty list
  OreItem* item = MakeItem(OreType::Iron, 42);
  item->transform()->SetPosition({1.125f, 0.0f, 3.0f});
  g.AddSaveOreItem(item);
  // Stores within the call, with no frame run in between, and also clears the marks and the ground
  // flag, so a later turn finds nothing left to do.
  g.FlushOreSaves();
  auto& s = Models().Storage();
  EXPECT_EQ(s.Trigger_ProcessInput_OreList(),
            (std::vector<persistence::TriggerOre>{persistence::TriggerOre(2), persistence::TriggerOre(3)}));
  EXPECT_TRUE(s.Trigger_Sale_OreList().empty());
  ASSERT_EQ(s.OreItemList().size(), 1u);
  EXPECT_EQ(s.OreItemList()[0].Id, 42);
  EXPECT_DOUBLE_EQ(s.OreItemList()[0].Position->X, 1.12);
  EXPECT_TRUE(g.saves.dirtyCollectTypes.empty());
  EXPECT_FALSE(g.saves.needSaveOre);
  // After a relaunch the stored lists read back.
  g.processInputOres.clear();
  Relaunch();
  EXPECT_EQ(Models().Storage().Trigger_ProcessInput_OreList().size(), 2u);
  EXPECT_EQ(Models().Storage().OreItemList().size(), 1u);
}

}  // namespace
}  // namespace game::test

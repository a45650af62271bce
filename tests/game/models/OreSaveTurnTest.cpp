// The two debounced ore saves driven frame by frame, as the level board drives them: their
// timing, what a turn takes, failed writes, flushes that supersede a turn in flight, and results
// that come back after the model is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ModelFixture.h"
#include "engine/assets/AssetManager.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/models/GameModel.h"
#include "game/support/GamePools.h"
#include "game/world/OreItem.h"
#include "persistence/CustomPrefes.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/StorageModel.h"
#include "persistence/crypto/MD5Utils.h"

namespace game::test {
namespace {

using persistence::TriggerOre;

constexpr double kFrame = 1.0 / 60.0;

std::vector<int32_t> Ids(const std::vector<persistence::OreItemInfo>& list) {
  std::vector<int32_t> ids;
  for (const auto& r : list) ids.push_back(r.Id);
  return ids;
}

class OreSaveTurnTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The level board's per-frame step: the ground-ore pump, then the stack pump.
    hook_ = te.engine().AddPhaseHook(engine::FramePhase::Update, [this] {
      auto& m = Models().Game();
      m.UpdateSaveOreItems();
      m.UpdateSaveCollect();
      if (afterPumps) afterPumps();
    });
  }
  void TearDown() override {
    te.engine().RemovePhaseHook(hook_);
    g().saves.saveAddOreItems.clear();
    for (auto* s : {&g().collectAreaOres, &g().onSaleOres, &g().processInputOres}) s->clear();
    ModelTest::TearDown();
  }

  GameModel& g() { return Models().Game(); }

  OreItem* Item(int32_t id, engine::Vector3 pos, OreType type = OreType::Iron) {
    auto* item = engine::GameObject::Create("item")->AddComponent<OreItem>();
    item->id = id;
    item->oreType = type;
    item->transform()->SetPosition(pos);
    return item;
  }

  bool InFlight() {
    if (g().oreSaveInFlight()) return true;
    for (int t = 1; t <= 7; ++t)
      if (g().collectSaveInFlight(static_cast<SaveTriggerType>(t))) return true;
    return false;
  }
  /// Run frames until no save is on a worker (the workers take real time).
  void Settle() {
    for (int i = 0; i < 5000 && InFlight(); ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      te.Frames(1);
    }
    ASSERT_FALSE(InFlight());
  }
  /// Run frames until `turnTime` moves; returns the new value (or the old one after 10 s).
  float FramesUntilTurn(const float& turnTime) {
    const float before = turnTime;
    for (int i = 0; i < 600 && turnTime == before; ++i) te.Frames(1);
    return turnTime;
  }
  /// Run frames until game time reaches `t`.
  void RunTo(double t) {
    while (engine::Time::timeAsDouble() < t - 1e-9) te.Frames(1);
  }

  int hook_ = 0;
  std::function<void()> afterPumps;
};

struct TimingCase {
  const char* name;
  bool stack;                 // the stack save, else the ground save
  double lastTurn;            // game time of the previous turn of that kind
  std::vector<double> marks;  // game times at which something is queued or marked
  double dueAfter;            // the turn runs on the first frame after this time
};

class SaveTiming : public OreSaveTurnTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SaveTiming, ATurnRunsOnTheFirstFrameMoreThanTwoSecondsAfterThePreviousOne) {
  const TimingCase& c = GetParam();
  RunTo(c.lastTurn);
  float& turn = c.stack ? g().saves.lastSaveCollectTime : g().saves.lastSaveOreTime;
  turn = static_cast<float>(c.lastTurn);
  for (size_t i = 0; i < c.marks.size(); ++i) {
    RunTo(c.marks[i]);
    OreItem* item = Item(static_cast<int32_t>(i + 1), {0.5f, 0.0f, 3.0f});
    if (c.stack) {
      g().onSaleOres.emplace_back(item);
      g().SaveCollect(SaveTriggerType::Sale);
    } else {
      g().AddSaveOreItem(item);
    }
  }
  const float ran = FramesUntilTurn(turn);
  EXPECT_GT(ran, c.dueAfter);
  EXPECT_LE(ran, c.dueAfter + kFrame + 1e-4);
  Settle();
  // Everything queued before the turn went into it.
  if (c.stack) {
    EXPECT_EQ(Models().Storage().Trigger_Sale_OreList().size(), c.marks.size());
  } else {
    std::vector<int32_t> expected;
    for (size_t i = 0; i < c.marks.size(); ++i) expected.push_back(static_cast<int32_t>(i + 1));
    EXPECT_EQ(Ids(Models().Storage().OreItemList()), expected);
  }
  EXPECT_TRUE(te.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SaveTiming,
                         ::testing::Values(TimingCase{"GroundFirstTurnAfterTwoSeconds", false, 0.0, {1.0}, 2.0},
                                           TimingCase{"GroundTwoItemsOneTurn", false, 10.0, {10.5, 11.9}, 12.0},
                                           TimingCase{"GroundLongIdleRunsAtOnce", false, 10.0, {12.5}, 12.5},
                                           TimingCase{"StackFirstTurnAfterTwoSeconds", true, 0.0, {1.0}, 2.0},
                                           TimingCase{"StackMarksWaitForTheGate", true, 10.0, {10.5}, 12.0}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(OreSaveTurnTest, WhatArrivesWhileATurnIsUnderWayBelongsToTheNextTurn) {
  RunTo(2.5);
  OreItem* first = Item(1, {0.0f, 0.0f, 3.0f});
  g().AddSaveOreItem(first);
  g().onSaleOres.emplace_back(Item(0, {}, OreType::Copper));
  g().SaveCollect(SaveTriggerType::Sale);
  OreItem* late = Item(2, {0.0f, 0.0f, 4.0f});
  bool added = false;
  // Right after the pumps took their snapshots, in the same frame, before any store.
  afterPumps = [&] {
    if (added || !g().oreSaveInFlight()) return;
    added = true;
    g().AddSaveOreItem(late);
    g().onSaleOres.emplace_back(Item(0, {}, OreType::Gold));
    g().SaveCollect(SaveTriggerType::Sale);
  };
  te.Frames(1);
  ASSERT_TRUE(added);
  Settle();
  EXPECT_EQ(Ids(Models().Storage().OreItemList()), (std::vector<int32_t>{1}));
  EXPECT_EQ(Models().Storage().Trigger_Sale_OreList(), (std::vector<TriggerOre>{TriggerOre(2)}));
  EXPECT_TRUE(g().saves.needSaveOre);
  EXPECT_EQ(g().saves.dirtyCollectTypes.count(SaveTriggerType::Sale), 1u);
  // The next turn, two seconds later, takes them.
  RunTo(4.6);
  Settle();
  EXPECT_EQ(Ids(Models().Storage().OreItemList()), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Models().Storage().Trigger_Sale_OreList(), (std::vector<TriggerOre>{TriggerOre(2), TriggerOre(3)}));
}

TEST_F(OreSaveTurnTest, AFailedWriteIsTriedAgainOnALaterTurn) {
  namespace fs = std::filesystem;
  // A folder where a list file belongs: the store cannot replace it.
  const fs::path groundFile = persistence::CustomPrefes::BinaryFilePath(dir_.string(), "OreItemList");
  const fs::path saleFile = persistence::CustomPrefes::BinaryFilePath(dir_.string(), "Trigger_Sale_OreList");
  (void)Models().Storage().OreItemList();  // cached while the level was built
  fs::create_directories(groundFile);
  fs::create_directories(saleFile);
  RunTo(2.5);
  g().AddSaveOreItem(Item(5, {1.0f, 0.0f, 3.0f}));
  g().onSaleOres.emplace_back(Item(0, {}, OreType::Gold));
  g().SaveCollect(SaveTriggerType::Sale);
  te.Frames(1);
  Settle();
  const auto errors = te.Errors();
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& e : errors) EXPECT_EQ(e.rfind("SaveBinary", 0), 0u) << e;
  EXPECT_TRUE(g().saves.needSaveOre);
  EXPECT_EQ(g().saves.dirtyCollectTypes.count(SaveTriggerType::Sale), 1u);

  // The disk recovers; the next turn writes both files, and a new launch reads them.
  fs::remove_all(groundFile);
  fs::remove_all(saleFile);
  RunTo(4.6);
  Settle();
  EXPECT_FALSE(g().saves.needSaveOre);
  EXPECT_TRUE(g().saves.dirtyCollectTypes.empty());
  g().onSaleOres.clear();
  Relaunch();
  EXPECT_EQ(Ids(Models().Storage().OreItemList()), (std::vector<int32_t>{5}));
  EXPECT_EQ(Models().Storage().Trigger_Sale_OreList(), (std::vector<TriggerOre>{TriggerOre(3)}));
  EXPECT_EQ(te.Errors().size(), 2u);
}

TEST_F(OreSaveTurnTest, AFlushSupersedesATurnInFlightAndItsResultIsDropped) {
  RunTo(2.5);
  g().processInputOres.emplace_back(Item(0, {}, OreType::Iron));
  g().SaveCollect(SaveTriggerType::ProcessInput);
  OreItem* ground = Item(9, {0.0f, 0.0f, 3.0f});
  g().AddSaveOreItem(ground);
  bool flushed = false;
  afterPumps = [&] {
    if (flushed || !g().collectSaveInFlight(SaveTriggerType::ProcessInput)) return;
    flushed = true;
    // The stack grows and an item moves after the snapshots; the flush stores what is there now.
    g().processInputOres.emplace_back(Item(0, {}, OreType::Gold));
    g().SaveCollect(SaveTriggerType::ProcessInput);
    ground->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    g().AddSaveOreItem(ground);
    g().FlushOreSaves();
  };
  te.Frames(1);
  ASSERT_TRUE(flushed);
  EXPECT_FALSE(InFlight());
  // Frames later the superseded workers' lists would be older; they never land.
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    te.Frames(1);
  }
  Relaunch();
  EXPECT_EQ(Models().Storage().Trigger_ProcessInput_OreList(), (std::vector<TriggerOre>{TriggerOre(1), TriggerOre(3)}));
  ASSERT_EQ(Models().Storage().OreItemList().size(), 1u);
  EXPECT_DOUBLE_EQ(Models().Storage().OreItemList()[0].Position->Z, 5.0);
}

TEST_F(OreSaveTurnTest, AResultThatComesBackAfterTheModelIsGoneIsDropped) {
  RunTo(2.5);
  g().onSaleOres.emplace_back(Item(0, {}, OreType::Gold));
  g().SaveCollect(SaveTriggerType::Sale);
  g().AddSaveOreItem(Item(3, {0.0f, 0.0f, 3.0f}));
  bool reset = false;
  afterPumps = [&] {
    if (reset || !g().oreSaveInFlight()) return;
    reset = true;
    g().onSaleOres.clear();
    Relaunch();  // the hub and its models made again while both saves are on workers
  };
  te.Frames(1);
  ASSERT_TRUE(reset);
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    te.Frames(1);
  }
  EXPECT_TRUE(Models().Storage().OreItemList().empty());
  EXPECT_TRUE(Models().Storage().Trigger_Sale_OreList().empty());
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(OreSaveTurnTest, PauseOrQuitStoresEverythingNowAndWritesThePreferences) {
  g().onSaleOres.emplace_back(Item(0, {}, OreType::Copper));
  g().SaveCollect(SaveTriggerType::Sale);
  g().AddSaveOreItem(Item(4, {0.0f, 0.0f, 3.0f}));
  persistence::CustomPrefesUtil::SaveCommonData<int32_t>("play_level", 3);  // waits for the 60-second flush
  g().FlushSavesForPauseOrQuit();                                           // game time 0: no gate would let a turn run
  engine::Preferences onDisk(engine::Preferences::Shared().filePath());
  ASSERT_TRUE(onDisk.Load());
  EXPECT_NE(onDisk.GetString(persistence::crypto::MD5Utils::Md5Encript("play_level"), ""), "");
  g().onSaleOres.clear();
  Relaunch();
  EXPECT_EQ(Ids(Models().Storage().OreItemList()), (std::vector<int32_t>{4}));
  EXPECT_EQ(Models().Storage().Trigger_Sale_OreList(), (std::vector<TriggerOre>{TriggerOre(2)}));
}

/// The loose items from the pools the build fills from the shipped package.
class PooledOreSaveTest : public OreSaveTurnTest {
 protected:
  void SetUp() override {
    OreSaveTurnTest::SetUp();
    ASSERT_NE(FillPoolsFromPackage(te), nullptr);
  }
  void TearDown() override {
    OreSaveTurnTest::TearDown();
    engine::AssetManager::Reset();
  }

  OreItem* Rest(int32_t id, engine::Vector3 pos) {
    OreItem* item = g().GenerateOreItem(OreType::Iron, nullptr, pos);
    GameModel::DisableItemPhysics(item);
    item->id = id;
    g().AddOreItem(item);
    g().AddSaveOreItem(item);
    return item;
  }
};

TEST_F(PooledOreSaveTest, ARemovalQueuedBeforeThePoolReusesTheItemRemovesTheOldRecordOnly) {
  RunTo(2.5);
  OreItem* item = Rest(7, {1.0f, 0.0f, 3.0f});
  RunTo(5.0);
  Settle();
  ASSERT_EQ(Ids(Models().Storage().OreItemList()), (std::vector<int32_t>{7}));

  // The vacuum swallows it; before the next turn the pool hands the same object out again as a
  // new item that comes to rest elsewhere.
  g().RemoveOreItem(item);
  g().RemoveSaveOreItem(item);
  g().ReleaseOreItem(item);
  OreItem* again = Rest(8, {2.0f, 0.0f, 4.0f});
  ASSERT_EQ(again, item);
  RunTo(7.5);
  Settle();
  EXPECT_EQ(Ids(Models().Storage().OreItemList()), (std::vector<int32_t>{8}));
  g().RemoveOreItem(again);
  Relaunch();
  const auto& saved = Models().Storage().OreItemList();
  ASSERT_EQ(Ids(saved), (std::vector<int32_t>{8}));
  EXPECT_DOUBLE_EQ(saved[0].Position->X, 2.0);
  EXPECT_DOUBLE_EQ(saved[0].Position->Z, 4.0);
  EXPECT_TRUE(te.Errors().empty());
}

}  // namespace
}  // namespace game::test

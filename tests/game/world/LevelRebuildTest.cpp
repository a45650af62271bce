/*
 * Checks what a level rebuild leaves in the game model, the storage and the scene: after a first
 * launch, from a full save, with pieces cut out of the site, and with a robot package that does
 * not open. Saved data and a changed site must be in place before the fixture's Build runs,
 * because the rebuild reads them on its way. The names of the steps it reached gather in `steps`,
 * which tests compare with kRebuildSteps or read from the end. Robots and error reports arrive on
 * later frames, so tests run frames before they look for those.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "framework/message/MessageManager.h"
#include "game/world/LevelFixture.h"
#include "game/world/LevelOres.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/zones/RobotCtrl.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;
using persistence::OreInfo;
using persistence::OreItemInfo;
using persistence::TriggerOre;
using persistence::XYZ;

// Sorted, so that comparisons do not depend on the order of the live list. An empty reference
// becomes -1 and sorts first: {1007, empty, 1002} gives {-1, 1002, 1007}, which fails a comparison
// instead of crashing the test.
std::vector<int32_t> Ids(const std::vector<engine::Ref<Ore>>& ores) {
  std::vector<int32_t> ids;
  for (const auto& o : ores) ids.push_back(o ? o->id : -1);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The null check ends only this helper, not the calling test. Each axis may be off by 1e-4, and
// the position is the world one, so the node's parent does not matter.
void ExpectAt(const engine::Transform* t, Vector3 want) {
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->position().x, want.x, 1e-4f);
  EXPECT_NEAR(t->position().y, want.y, 1e-4f);
  EXPECT_NEAR(t->position().z, want.z, 1e-4f);
}

// True while nothing waits to be written: three pending collections and one flag. A rebuild puts
// back what is already stored, so it must not look like a change made by play.
bool NothingMarked(const GameModel& g) {
  return g.saves.dirtyCollectTypes.empty() && g.saves.saveAddOreItems.empty() && g.saves.saveRemoveOreItems.empty() &&
         !g.saves.needSaveOre;
}

using LevelRebuildTest = LevelTest;

TEST_F(LevelRebuildTest, AFirstLaunchRunsEveryStepAndSavesFieldOnesRocks) {
  GameBoard* board = Build();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(steps, kRebuildSteps);
  EXPECT_EQ(GameBoard::Instance.Get(), board);
  EXPECT_EQ(game().gameBoard.Get(), board);

  // Field 1 is open at depth 1: its authored rocks are the live rocks and the first saved layout.
  auto& storage = Models().Storage();
  // Taken in storage order and left unsorted, so the comparison pins the order of the saved layout
  // too; the live rocks are compared sorted.
  std::vector<int32_t> saved;
  for (const OreInfo& o : storage.OreList()) saved.push_back(o.Id);
  EXPECT_EQ(saved, Range(1000, 15));
  EXPECT_EQ(Ids(game().Ores), Range(1000, 15));
  EXPECT_FALSE(storage.firstSaveOre());
  ASSERT_EQ(game().LevelOres.size(), 4u);
  // Field ids count from 1 while LevelOres counts from 0, so field 1 is entry 0, and it is the one
  // field that must be unlocked.
  for (int32_t field = 1; field <= 4; ++field) {
    SCOPED_TRACE(field);
    EXPECT_EQ(game().OreLevelsOrigin[field].size(), 15u);
    EXPECT_EQ(game().LevelOres[static_cast<size_t>(field - 1)]->isLock, field > 1);
  }
  EXPECT_TRUE(At("OreLevels/Field2/Lock")->gameObject()->activeSelf());

  // No items, no stacks, no robots; both piles empty; the entry zone on, the exit zone off.
  EXPECT_TRUE(game().oreItems.empty());
  for (const auto* stack :
       {&game().collectAreaOres, &game().onSaleOres, &game().onSaleRemainOres, &game().processInputOres,
        &game().processOutOres, &game().onProcessSaleOres, &game().onProcessSaleRemainOres})
    EXPECT_TRUE(stack->empty());
  EXPECT_TRUE(game().Robots.empty());
  EXPECT_TRUE(board->CarInTrigger->gameObject()->activeSelf());
  EXPECT_FALSE(board->CarOutTrigger->gameObject()->activeSelf());
  // Four layers of 6 x 6, 144 in all; the full-save test lowers parameter 10 and gets a single
  // layer of 36.
  EXPECT_EQ(game().stacks.collectAreaShowMax, 6 * 6 * 4);
  ExpectAt(board->PlayerCar->transform(), At("playerCarBirth")->position());
  ExpectAt(board->PlayerCtrl->transform(), At("playerBirth")->position());
  EXPECT_TRUE(NothingMarked(game()));

  // Errors can surface a few frames after Build. The streamed front() is evaluated only when the
  // check fails, so it is not called on an empty list.
  te.Frames(3);
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  // The destruction gets one frame to take effect; after it Instance must no longer lead to the
  // board.
  te.scene().Destroy(level);
  te.Frames(1);
  EXPECT_FALSE(GameBoard::Instance);
}

TEST_F(LevelRebuildTest, AFullSaveComesBackAsSaved) {
  auto& storage = Models().Storage();
  // Parameter 10 at 1: the collect area shows one 6 x 6 layer.
  for (auto& row : config::ConfigManager::Instance().ParameterConfig)
    if (row.ParameterType == 10) row.ParameterValue = {1};
  // As a double, 2.3f is about 2.29999995, a little under 2.3. Item 9 sits exactly on it and must
  // stay, which a comparison with the double 2.3 would refuse. Item 10 sits one double step lower
  // and must go, although narrowing its z to float first would round it back onto the line and
  // keep it.
  const double line = static_cast<double>(2.3f);
  // The last number of an entry returns as the rock's curTriggerTimes, 2 for rock 1002.
  storage.SetOreList({OreInfo{1002, XYZ(1, 0, 12), XYZ(0, 90, 0), 1, 2},
                      OreInfo{1007, XYZ(-1, 0, 13), XYZ(0, 0, 0), 1, 0},
                      // Field 2 is locked at depth 1: its saved rock stays out.
                      OreInfo{2001, XYZ(0, 0, 30), XYZ(0, 0, 0), 2, 1}});
  storage.SetOreItemList({OreItemInfo{7, XYZ(0, 0.2, 2.29), XYZ(0, 0, 0), 1},
                          OreItemInfo{8, XYZ(1, 0.2, 2.31), XYZ(0, 45, 0), 1},
                          OreItemInfo{9, XYZ(2, 0.2, line), XYZ(0, 0, 0), 2},
                          OreItemInfo{10, XYZ(3, 0.2, std::nextafter(line, 0.0)), XYZ(0, 0, 0), 2},
                          OreItemInfo{5000, XYZ(4, 0.2, 6), XYZ(0, 0, 0), 3}});
  // Four more than the 36 that one layer shows, so the restore has to deal with ores beyond the
  // visible limit.
  storage.SetTrigger_CollectArea_OreList(std::vector<TriggerOre>(40, TriggerOre(1)));
  storage.SetTrigger_Sale_OreList(std::vector<TriggerOre>(3, TriggerOre(2)));
  storage.SetTrigger_SaleRemain_OreList(std::vector<TriggerOre>(2, TriggerOre(1)));
  storage.SetTrigger_ProcessSale_OreList({TriggerOre(10)});
  storage.SetTrigger_ProcessSaleRemain_OreList({TriggerOre(11), TriggerOre(12)});
  storage.SetTrigger_ProcessInput_OreList({TriggerOre(1), TriggerOre(2)});
  storage.SetTrigger_ProcessOut_OreList({TriggerOre(10)});
  // The gap at robot 2 matters: birth points go by id, so robot 3 belongs at child 2. Handing them
  // out in order of arrival would put it at child 1.
  storage.SetRobotProperty(1, {true, 1, 1});
  storage.SetRobotProperty(3, {true, 1, 1});
  // Lower than the largest saved item id, so the restore has to lift the counter from 12 to 5000.
  // Left at 12, it would in time hand out 5000 a second time.
  storage.SetgeneratorOreItemCounter(12);

  GameBoard* board = Build();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(steps, kRebuildSteps);

  // Rocks: only those of open fields, with their steps; the authored rocks of field 1 went back.
  EXPECT_EQ(Ids(game().Ores), (std::vector<int32_t>{1002, 1007}));
  // The order of the live rocks is not promised, so rock 1002 is picked by its id.
  Ore* rock = game().Ores[0]->id == 1002 ? game().Ores[0].Get() : game().Ores[1].Get();
  EXPECT_EQ(rock->curTriggerTimes, 2);
  // Steps already taken do not lower the hit points: the rock comes back with 2 steps behind it
  // and full hp.
  EXPECT_EQ(rock->curHp, rock->hp);
  ExpectAt(rock->transform(), {1, 0, 12});
  EXPECT_NEAR(rock->transform()->eulerAngles().y, 90.0f, 1e-3f);
  ASSERT_GE(rock->modelParent->childCount(), 4);
  // Each step taken hides one more piece from the front: with 2 steps, children 0 and 1 are off
  // while 2 and 3 stay on.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rock->modelParent->GetChild(k)->gameObject()->activeSelf(), k >= 2) << k;
  // All three saved entries stay in storage, including rock 2001, which is not live because its
  // field is locked.
  EXPECT_EQ(storage.OreList().size(), 3u) << "the field's authored rocks are not saved again";

  // Loose items: at or above the single-precision line, frozen at scale 0.6 under the item parent.
  std::vector<int32_t> items;
  for (const auto& item : game().oreItems) {
    items.push_back(item->id);
    EXPECT_EQ(item->transform()->parent(), board->OreItemParent.Get());
    EXPECT_NEAR(item->transform()->localScale().x, 0.6f, 1e-6f);
    EXPECT_TRUE(item->rb->isKinematic());
  }
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<int32_t>{8, 9, 5000}));
  EXPECT_EQ(storage.generatorOreItemCounter(), 5000) << "new items must not take a saved number";

  // Stacks: every saved list, the collect area showing 36 of its 40.
  EXPECT_EQ(game().stacks.collectAreaShowMax, 36);
  ASSERT_EQ(game().collectAreaOres.size(), 40u);
  // Ores beyond the limit exist and count, but lie far below the ground: indexes 0 to 35 are in
  // view, 36 to 39 have a local y under -50.
  for (size_t i = 0; i < 40; ++i)
    EXPECT_EQ(game().collectAreaOres[i]->transform()->localPosition().y < -50.0f, i >= 36) << i;
  EXPECT_EQ(game().onSaleOres.size(), 3u);
  EXPECT_EQ(game().onSaleOres[0]->transform()->parent(), board->SaleTrigger->saleOreParent.Get());
  EXPECT_EQ(game().onSaleRemainOres.size(), 2u);
  EXPECT_EQ(game().onProcessSaleOres.size(), 1u);
  EXPECT_EQ(game().onProcessSaleRemainOres.size(), 2u);
  EXPECT_EQ(game().processInputOres.size(), 2u);
  EXPECT_EQ(game().processOutOres.size(), 1u);
  // Restoring marks and queues nothing.
  EXPECT_TRUE(NothingMarked(game()));

  // Robots 1 and 3 arrive on later frames at birth points 0 and 2.
  EXPECT_TRUE(game().Robots.empty());
  ASSERT_TRUE(PumpUntil([&] { return game().Robots.size() == 2; }));
  for (const auto& robot : game().Robots) {
    const int32_t id = robot->id;
    EXPECT_TRUE(id == 1 || id == 3) << id;
    const engine::Transform* birth = board->robotsBirths->GetChild(id - 1);
    // Frames have already run by the time both robots exist, so x and z get 0.3 of room and the
    // height is not compared.
    EXPECT_NEAR(robot->transform()->position().x, birth->position().x, 0.3f);
    EXPECT_NEAR(robot->transform()->position().z, birth->position().z, 0.3f);
  }
  // Asked again because the robots are restored after Build has returned, and that late part must
  // mark nothing either.
  EXPECT_TRUE(NothingMarked(game()));
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

// Calls initPlayerCarPos directly, several times on one board. It has to read the stored state on
// each call, since every case replaces that state after the rebuild is over.
TEST_F(LevelRebuildTest, TheVehicleStandsAtItsSavedPoseOrAtItsBirthPoint) {
  GameBoard* board = Build();
  ASSERT_NE(board, nullptr);
  const Vector3 birth = At("playerCarBirth")->position();
  struct Case {
    const char* name;
    persistence::PlayerCarStateProperty saved;
    bool atBirth;
    Vector3 want;
  };
  // Asking for the birth point wins over a saved pose, and a save without a position counts as no
  // pose even when its rotation is there.
  const Case cases[] = {
      {"saved", {XYZ(3, 0, 4), XYZ(0, 90, 0), 1}, false, {3, 0, 4}},
      {"saved, asked for the birth point", {XYZ(3, 0, 4), XYZ(0, 90, 0), 1}, true, birth},
      {"not saved", {}, false, birth},
      {"a null position", {std::nullopt, XYZ(0, 90, 0), 2}, false, birth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Models().Storage().Setcar_state(c.saved);
    // A moving body shows whether the placement also stops it. If this velocity survived, the
    // speed would read about 1.41 against a limit of 0.2, and the next frame would carry the
    // vehicle off its pose.
    board->PlayerCar->rigidbody->SetVelocity({1, 0, 1});
    board->initPlayerCarPos(c.atBirth);
    te.Frames(1);
    ExpectAt(board->PlayerCar->transform(), c.want);
    EXPECT_NEAR(board->PlayerCar->rigidbody->velocity().Magnitude(), 0.0f, 0.2f);
  }
}

// A child of a node by name; null when there is none.
nlohmann::json* Child(nlohmann::json& node, const std::string& name) {
  // Looks at direct children only. On a node without "children" the non-const lookup adds a null
  // member, which iterates as empty, so the search ends with null. The returned pointer leads into
  // the tree and holds until that array changes.
  for (auto& c : node["children"])
    if (c["name"] == name) return &c;
  return nullptr;
}

TEST_F(LevelRebuildTest, AMissingBirthPointOrFieldStopsTheRebuildAtItsStep) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> cut;
    // The step that meets the missing piece is itself recorded, so it is expected as the last
    // entry of `steps`.
    const char* lastStep;
  };
  // Builds a cut that removes the first direct child of that name. It returns right after the
  // erase, because erasing invalidates the iterator the loop would go on with.
  auto dropChild = [](const char* name) {
    return [name](nlohmann::json& site) {
      auto& children = site["children"];
      for (auto it = children.begin(); it != children.end(); ++it)
        if ((*it)["name"] == name) {
          children.erase(it);
          return;
        }
    };
  };
  const Case cases[] = {
      {"no playerBirth", dropChild("playerBirth"), "worker"},
      {"no playerCarBirth", dropChild("playerCarBirth"), "vehicle"},
      {"a field without its LevelOres",
       [](nlohmann::json& site) {
         (*Child(*Child(site, "OreLevels"), "Field3"))["components"] = nlohmann::json::array();
       },
       "rocks"},
  };
  // The models' own listener of "Update_Money" goes, so that only the board's is left to see.
  auto& messages = framework::MessageManager::Instance();
  messages.RemoveMessageListener("Update_Money", &recorder_, &MessageRecorder::On);
  // Errors pile up over the whole test, so the expected count rises by one per case: 1, 2, 3. A
  // case that reports twice, or not at all, fails.
  size_t failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the last step cannot be one left by the case before.
    steps.clear();
    // Parsed anew for each case, so that every cut is made in a whole site.
    nlohmann::json site = nlohmann::json::parse(SiteJson());
    c.cut(site);
    const size_t before = te.Errors().size();
    GameBoard* board = Build(site.dump());
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), c.lastStep);
    EXPECT_EQ(te.Errors().size(), before) << "the error comes on a later frame";
    // The board listens even though its rebuild stopped early, and it must let go of the message
    // when it is destroyed.
    EXPECT_TRUE(messages.HasMessageListener("Update_Money"));
    te.Frames(1);
    EXPECT_EQ(ErrorsWith("level rebuild:"), ++failures);
    // The level's parent goes, and the level with it, so the next case does not build beside an
    // old board.
    te.scene().Destroy(level->transform()->parent()->gameObject());
    te.Frames(1);
    EXPECT_FALSE(messages.HasMessageListener("Update_Money"));
  }
  // Restores the recorder's listener that was taken off before the cases ran.
  messages.RegisterMessage("Update_Money", &recorder_, &MessageRecorder::On);
}

TEST_F(LevelRebuildTest, ARobotThatCannotBeMadeEndsOnlyItsOwnRestore) {
  Models().Storage().SetRobotProperty(2, {true, 1, 1});
  // The robots load from a package that does not open; everything else is in place already.
  auto& broken = engine::AssetManager::GetOrCreatePackage("Broken");
  engine::AssetManager::SetDefaultPackage(broken);
  GameBoard* board = Build();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(steps, kRebuildSteps);
  EXPECT_TRUE(board->CarInTrigger->gameObject()->activeSelf()) << "the steps after the robots ran";
  // Loading fails some frames after Build has finished all its steps, so the test waits for an
  // error that mentions a robot before it checks that none was added.
  ASSERT_TRUE(PumpUntil([&] { return ErrorsWith("robot") > 0; }, 5.0));
  EXPECT_TRUE(game().Robots.empty());
}

}  // namespace
}  // namespace game::test

/*
 * Runs StorageModel against a temporary save folder and checks both what it returns and what it
 * stores. The tests look behind the model in two ways: they read or replace the encrypted
 * preference entries and the list files directly, and they build a second StorageModel, which
 * starts without cached values and so shows what was really saved. Preferences::Shared() is common
 * to all models in a test, which is what lets one model see another's writes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "BuildSettings.h"
#include "SaveFolderTest.h"
#include "persistence/StorageModel.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

using Model::BuildingCost;
using Model::StorageModel;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string EntryOf(std::string_view key) {
  return engine::Preferences::Shared().GetString(crypto::MD5Utils::Md5Encript(key), "<none>");
}
// Hashes the key and encrypts the text with the build's own key and IV, so the model reads the
// entry as if it had saved it itself. No cache in any model is touched.
void PutText(std::string_view key, std::string_view text) {
  engine::Preferences::Shared().SetString(
      crypto::MD5Utils::Md5Encript(key),
      crypto::AESUtils::AESEncrtyptToStr(text, orefield::build::kSaveKey, orefield::build::kSaveIV));
}

// A building table with a row for every id but 8008's neighbour 8010.
BuildingCost TableCosts(int32_t id) {
  if (id == 8010) return {BuildingCost::Status::NoRow, 0};
  // The cost follows from the id, so expected amounts can be worked out by hand: 8003 gives (8003
  // - 8000) * 100 = 300.
  return {BuildingCost::Status::Found, (id - 8000) * 100};
}

class StorageModelTest : public testing::SaveFolderTest {
 protected:
  // The base fixture is built first, so the data folder is already set when model_ is constructed.
  // The lookup is needed because the default building list takes its costs from it.
  StorageModelTest() { model_.SetBuildingCostLookup(TableCosts); }
  // List files are named after the MD5 of their key, with .bin added.
  std::string FileOf(std::string_view key) const { return dir_.File(crypto::MD5Utils::Md5Encript(key) + ".bin"); }

  StorageModel model_;
};

TEST_F(StorageModelTest, AFreshInstallReadsEveryDefault) {
  // std::function converts every getter's result to int64_t, so flags, 32-bit and 64-bit numbers
  // fit one table; a flag reads as 0 or 1. Texts, lists and records are checked separately below.
  struct Number {
    const char* name;
    std::function<int64_t(StorageModel&)> get;
    int64_t expected;
  } numbers[] = {
      {"guideSubStep", &StorageModel::guideSubStep, 0},
      {"ores_level", &StorageModel::ores_level, 1},
      {"money", &StorageModel::money, 40},
      {"StarNum", &StorageModel::StarNum, 0},
      {"IsPropUnlcok", &StorageModel::IsPropUnlcok, 0},
      {"IsTaskUnlcok", &StorageModel::IsTaskUnlcok, 0},
      {"IsCrystalUnlock", &StorageModel::IsCrystalUnlock, 0},
      {"IsAdInterUnlock", &StorageModel::IsAdInterUnlock, 0},
      {"PlayerColorIdx", &StorageModel::PlayerColorIdx, 0},
      {"PlayerLevel", &StorageModel::PlayerLevel, 1},
      {"PlayerExp", &StorageModel::PlayerExp, 0},
      {"player_speed_level", &StorageModel::player_speed_level, 1},
      {"player_carry_level", &StorageModel::player_carry_level, 1},
      {"car_speed_level", &StorageModel::car_speed_level, 1},
      {"drill_attack_level", &StorageModel::drill_attack_level, 1},
      {"collect_range_level", &StorageModel::collect_range_level, 1},
      {"crystal_attack_level", &StorageModel::crystal_attack_level, 1},
      {"extra_player_speed_level", &StorageModel::extra_player_speed_level, 1},
      {"extra_player_carry_level", &StorageModel::extra_player_carry_level, 1},
      {"extra_car_speed_level", &StorageModel::extra_car_speed_level, 1},
      {"extra_drill_attack_level", &StorageModel::extra_drill_attack_level, 1},
      {"extra_collect_range_level", &StorageModel::extra_collect_range_level, 1},
      {"extra_crystal_attack_level", &StorageModel::extra_crystal_attack_level, 1},
      {"converter_speed_level", &StorageModel::converter_speed_level, 1},
      {"converter_capacity_level", &StorageModel::converter_capacity_level, 1},
      {"firstSaveOre", &StorageModel::firstSaveOre, 1},
      {"generatorOreItemCounter", &StorageModel::generatorOreItemCounter, 0},
      {"Trigger_SaleMoney", &StorageModel::Trigger_SaleMoney, 0},
      {"Trigger_SaleProcessMoney", &StorageModel::Trigger_SaleProcessMoney, 0},
      {"SaleCarCapacity", &StorageModel::SaleCarCapacity, 0},
      {"ProcessSaleCarCapacity", &StorageModel::ProcessSaleCarCapacity, 0},
      {"DailyQuestRefreshTime", &StorageModel::DailyQuestRefreshTime, 0},
      {"Ore2Count", &StorageModel::Ore2Count, 0},
      {"FirstOper", &StorageModel::FirstOper, 1},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.get(model_), n.expected) << n.name;
  EXPECT_EQ(model_.PlayerName(), "");
  EXPECT_EQ(model_.DailyQuestSaveStr(), "");
  EXPECT_EQ(model_.TaskSaveStr(), "");
  EXPECT_TRUE(model_.guideSpecialSteps().empty());
  EXPECT_TRUE(model_.GuideSaleCarCapacity().empty());
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(model_.GetRobotProperty(id), (RobotProperty{false, 1, 1})) << id;
  EXPECT_EQ(model_.car_state(), PlayerCarStateProperty{});
  EXPECT_EQ(model_.car_state().headType, 1);
  EXPECT_FALSE(model_.car_state().Position.has_value());
  EXPECT_TRUE(model_.OreList().empty());
  EXPECT_TRUE(model_.OreItemList().empty());
  EXPECT_TRUE(model_.Trigger_CollectArea_OreList().empty());
  EXPECT_TRUE(model_.Trigger_ProcessSaleRemain_OreList().empty());
  // The comparison includes the order, and the default list is not sorted by id. The amounts are
  // the costs from TableCosts, for example 400 for 8004. 8008 is absent although it has a cost,
  // which later tests use to append it.
  const std::vector<BuildingState> buildings = {
      {8001, 4, 100}, {8004, 1, 400}, {8003, 1, 300}, {8005, 1, 500},
      {8006, 1, 600}, {8002, 4, 200}, {8007, 1, 700}, {8009, 1, 900},
  };
  EXPECT_EQ(model_.BuildingStates(), buildings);
  // Defaults are returned and cached, never written.
  EXPECT_TRUE(engine::Preferences::Shared().entries().empty());
  // The fixture supplies the building costs, so making the default list logs no error here, unlike
  // in BuildingsBeforeTheTablesLoad.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0u);
}

TEST_F(StorageModelTest, SettersWriteThroughAndCachedGettersReadTheStoreOnce) {
  model_.Setmoney(1234);
  EXPECT_EQ(model_.money(), 1234);  // same frame, before any flush
  model_.SetguideSubStep(10005);
  EXPECT_EQ(model_.guideSubStep(), 10005);
  // Another writer changes the store: the uncached property sees it, the cached one does not.
  PutText("money", "77");
  // guideSubStep was already set and read above, so model_ goes on returning 10005 while the store
  // holds 10006. Code that writes the store directly cannot count on a live model noticing.
  PutText("guideSubStep", "10006");
  EXPECT_EQ(model_.money(), 77);
  EXPECT_EQ(model_.guideSubStep(), 10005);
  // A new model (the next run) reads what was saved.
  StorageModel next;
  // With no cached value yet, the first read goes to the store and finds 10006.
  EXPECT_EQ(next.guideSubStep(), 10006);
  EXPECT_EQ(next.money(), 77);
}

TEST_F(StorageModelTest, RecordsAreHandedOutByReferenceAndSavedWhole) {
  // The getter hands out a reference, and changing the record through it saves nothing until the
  // setter is called. The setter then receives the same object the getter returned, so it must
  // cope with an argument that may be its own copy.
  RobotProperty& robot = model_.robot2();
  robot.unlock = true;
  robot.speed_level = 3;
  model_.Setrobot2(robot);
  // The whole record is written, including carry_level, which was never changed from its default
  // of 1.
  EXPECT_EQ(crypto::AESUtils::AESDecryptToStr(EntryOf("robot2"), orefield::build::kSaveKey, orefield::build::kSaveIV),
            R"({"unlock":true,"speed_level":3,"carry_level":1})");
  auto& car = model_.car_state();
  car.Position = XYZ(1.25, 0, -3.5);
  model_.Setcar_state(car);
  // A member without a value is written as null rather than left out, and whole numbers have no
  // decimal part.
  EXPECT_EQ(
      crypto::AESUtils::AESDecryptToStr(EntryOf("car_state"), orefield::build::kSaveKey, orefield::build::kSaveIV),
      R"({"Position":{"X":1.25,"Y":0,"Z":-3.5},"Rotate":null,"headType":1})");
  StorageModel next;
  EXPECT_EQ(next.robot2(), (RobotProperty{true, 3, 1}));
  EXPECT_EQ(next.car_state().Position, XYZ(1.25, 0, -3.5));
  EXPECT_FALSE(next.car_state().Rotate.has_value());
}

TEST_F(StorageModelTest, StoredRecordsMissingMembersKeepTheirConstructedValues) {
  // The entry is stored before the first read of robot1, so no earlier value can hide it. The
  // missing carry_level keeps its constructed 1.
  PutText("robot1", R"({"unlock":true,"speed_level":4})");
  EXPECT_EQ(model_.robot1(), (RobotProperty{true, 4, 1}));
  PutText("BuildingStates", R"([{"Type":8002,"State":3,"BuildMoney":50},{"Type":8001,"State":4}])");
  // 8001 has no BuildMoney in the stored text and reads as 0, not as the 100 its table row would
  // give: costs fill the default list, not gaps in a stored one.
  EXPECT_EQ(model_.BuildingStates(), (std::vector<BuildingState>{{8002, 3, 50}, {8001, 4, 0}}));
}

TEST_F(StorageModelTest, BuildingsAndTheGuideTruckCapacityAreSavedAsTheirExactJson) {
  // Field names and their order are the format: a record whose fields are renamed or reordered
  // fails here.
  struct Case {
    const char* key;
    std::function<void()> save;
    const char* json;
  };
  // Each key is saved first with values and then empty, so an empty list has to replace the
  // earlier text with "[]" instead of leaving it in place. The last save of GuideSaleCarCapacity
  // is the empty one, which the new model reads back at the end.
  const Case cases[] = {
      {"BuildingStates",
       [&] {
         model_.SetBuildingStates({{8001, 2, 0}, {8002, 0, 1500}});
       },
       R"([{"Type":8001,"State":2,"BuildMoney":0},{"Type":8002,"State":0,"BuildMoney":1500}])"},
      {"BuildingStates", [&] { model_.SetBuildingStates({}); }, "[]"},
      {"GuideSaleCarCapacity",
       [&] {
         model_.SetGuideSaleCarCapacity({5, 12});
       },
       "[5,12]"},
      {"GuideSaleCarCapacity", [&] { model_.SetGuideSaleCarCapacity({}); }, "[]"},
  };
  for (const Case& c : cases) {
    c.save();
    EXPECT_EQ(crypto::AESUtils::AESDecryptToStr(EntryOf(c.key), orefield::build::kSaveKey, orefield::build::kSaveIV),
              c.json)
        << c.key;
  }
  StorageModel next;
  next.SetBuildingCostLookup(TableCosts);
  EXPECT_EQ(next.GuideSaleCarCapacity(), std::vector<int32_t>{});
}

TEST_F(StorageModelTest, RobotsOutsideOneToFourAreNeitherCachedNorSaved) {
  RobotProperty five = model_.GetRobotProperty(5);
  five.unlock = true;
  EXPECT_EQ(model_.GetRobotProperty(5), RobotProperty{});
  // 5 and 0 lie just outside the two ends of the valid range 1 to 4, and neither call may create
  // an entry. Robot 4 is the last valid id and creates exactly one.
  model_.SetRobotProperty(5, five);
  model_.SetRobotProperty(0, five);
  EXPECT_TRUE(engine::Preferences::Shared().entries().empty());
  model_.SetRobotProperty(4, five);
  EXPECT_EQ(model_.GetRobotProperty(4), five);
  EXPECT_EQ(engine::Preferences::Shared().entries().size(), 1u);
}

TEST_F(StorageModelTest, GuideSpecialStepsAreAddedOnceAndSavedOnlyWhenNew) {
  EXPECT_FALSE(model_.hasGuideSpecialStep(18001));
  model_.addGuideSpecialStep(18001);
  EXPECT_TRUE(model_.hasGuideSpecialStep(18001));
  // Replace the saved entry behind the model's back: a second add of the step must not save.
  PutText("guideSpecialSteps", "[1,2,3]");
  // The entry now differs from what the model would write, so any save shows up as a changed text.
  const std::string marked = EntryOf("guideSpecialSteps");
  model_.addGuideSpecialStep(18001);
  EXPECT_EQ(EntryOf("guideSpecialSteps"), marked);
  model_.addGuideSpecialStep(18002);
  // The model adds to its cached list and not to the stored [1,2,3], so the result holds just the
  // two steps, and saving it overwrites the marker.
  EXPECT_EQ(model_.guideSpecialSteps(), (std::vector<int32_t>{18001, 18002}));
  EXPECT_NE(EntryOf("guideSpecialSteps"), marked);
}

TEST_F(StorageModelTest, BuildingOperations) {
  // 8008 has a cost but no entry in the default list. The state getter answers 0 for such an id
  // and the entry getter returns null, so callers of the latter must check the pointer.
  EXPECT_EQ(model_.GetBuildingStateV(8008), 0);
  EXPECT_EQ(model_.GetBuildingState(8008), nullptr);
  // Setting the state of an unlisted building appends it to the eight defaults, with its full cost
  // still owed: (8008 - 8000) * 100 = 800.
  model_.SetBuildingState(8008, 3);
  ASSERT_EQ(model_.BuildingStates().size(), 9u);
  EXPECT_EQ(model_.BuildingStates().back(), (BuildingState{8008, 3, 800}));
  EXPECT_EQ(model_.GetBuildingStateV(8008), 3);

  // A listed building is changed in place, and setting its state leaves the amount alone until
  // SetBuildingMoney replaces it.
  model_.SetBuildingState(8003, 2);
  model_.SetBuildingMoney(8003, 120);
  EXPECT_EQ(*model_.GetBuildingState(8003), (BuildingState{8003, 2, 120}));
  StorageModel next;
  next.SetBuildingCostLookup(TableCosts);
  EXPECT_EQ(next.BuildingStates(), model_.BuildingStates());

  // No entry: SetBuildingMoney changes and saves nothing.
  const std::string before = EntryOf("BuildingStates");
  model_.SetBuildingMoney(8010, 5);
  EXPECT_EQ(EntryOf("BuildingStates"), before);
  EXPECT_EQ(model_.BuildingStates().size(), 9u);
  // An id without a row in the table: appended with no money owed, and one error line.
  model_.SetBuildingState(8010, 1);
  EXPECT_EQ(model_.BuildingStates().back(), (BuildingState{8010, 1, 0}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1u);
}

TEST_F(StorageModelTest, BuildingsBeforeTheTablesLoad) {
  StorageModel early;  // no building table yet
  // Without costs the getter still returns the eight default buildings, but with 0 owed. That list
  // must not be kept or saved, or the real costs would never reach it.
  auto& uncached = early.BuildingStates();
  ASSERT_EQ(uncached.size(), 8u);
  EXPECT_EQ(uncached[0], (BuildingState{8001, 4, 0}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1u);
  // Both changes are refused while costs are unknown. Each logs one error, which with the one from
  // the getter makes three, and nothing is stored.
  early.SetBuildingState(8001, 1);
  early.SetBuildingMoney(8001, 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 3u);  // one line for the get, one per refused change
  EXPECT_TRUE(engine::Preferences::Shared().entries().empty());

  // Once the table is there the default list is made and cached as usual.
  early.SetBuildingCostLookup(TableCosts);
  // The amount is now 100 instead of 0, which shows that the list made without costs was thrown
  // away.
  EXPECT_EQ(early.BuildingStates()[0], (BuildingState{8001, 4, 100}));
  early.SetBuildingState(8001, 3);
  EXPECT_EQ(early.GetBuildingStateV(8001), 3);

  // A stored list needs no table, except to append.
  StorageModel stored;
  EXPECT_EQ(stored.GetBuildingStateV(8001), 3);
  log_.Clear();
  // The entry already exists, so its state changes without a cost and without an error. The single
  // error counted below comes from the append.
  stored.SetBuildingState(8001, 4);
  EXPECT_EQ(stored.GetBuildingStateV(8001), 4);
  // Appending needs the cost of 8008, which is unknown here, so the call is refused and the state
  // still reads 0.
  stored.SetBuildingState(8008, 3);
  EXPECT_EQ(stored.GetBuildingStateV(8008), 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1u);
}

TEST_F(StorageModelTest, OreListOperationsRewriteTheFileOnlyWhenTheyChangeIt) {
  OreInfo a;
  a.Id = 1001;
  a.Position = XYZ(1, 0, 1);
  a.Rotate = XYZ(0, 45, 0);
  OreInfo b = a;
  b.Id = 1002;
  // Id 1001 appears twice on purpose: UpdateOreList changes the first match only, while
  // RemoveOreList further down removes both and leaves just b.
  model_.SetOreList({a, b, a});
  model_.UpdateOreList(1001, 2);
  EXPECT_EQ(model_.OreList()[0].Step, 2);
  EXPECT_EQ(model_.OreList()[2].Step, 0);  // only the first with that id

  // Replace the file behind the model's back: operations that change nothing leave it alone.
  WriteFileBytes(FileOf("OreList"), "marker");
  model_.RemoveOreList(4242);
  model_.UpdateOreList(4242, 1);
  model_.AddOreList(nullptr);
  EXPECT_EQ(ReadFileBytes(FileOf("OreList")), "marker");

  // This call does change the list, so the file is written again from the model's memory and the
  // marker disappears.
  model_.RemoveOreList(1001);
  EXPECT_EQ(model_.OreList().size(), 1u);
  StorageModel next;
  EXPECT_EQ(next.OreList(), (std::vector<OreInfo>{b}));
  model_.AddOreList(&a);
  EXPECT_EQ(StorageModel().OreList().size(), 2u);
}

TEST_F(StorageModelTest, LooseItemsOnTheGroundOnlyAreAdded) {
  OreItemInfo item;
  item.Id = 7;
  item.Position = XYZ(0, 0, 0.5);
  OreItemInfo sunk = item;
  // An item whose Z is 0 is refused, while the one at 0.5 is accepted. A missing position and a
  // null pointer are refused too, and none of the three calls may even create the file.
  sunk.Position->Z = 0;
  OreItemInfo nowhere = item;
  nowhere.Position.reset();
  model_.AddOreItemList(nullptr);
  model_.AddOreItemList(&sunk);
  model_.AddOreItemList(&nowhere);
  EXPECT_FALSE(ReadFileBytes(FileOf("OreItemList")).has_value());
  // The same item is added twice, yet one removal by id must leave nothing, both in memory and in
  // the file.
  model_.AddOreItemList(&item);
  model_.AddOreItemList(&item);
  model_.RemoveOreItemList(7);
  EXPECT_TRUE(model_.OreItemList().empty());
  EXPECT_TRUE(StorageModel().OreItemList().empty());
}

TEST_F(StorageModelTest, EachZoneStackHasItsOwnFile) {
  using Getter = std::vector<TriggerOre>& (StorageModel::*)();
  using Setter = bool (StorageModel::*)(const std::vector<TriggerOre>&);
  struct Zone {
    const char* key;
    Getter get;
    Setter set;
  } zones[] = {
      {"Trigger_CollectArea_OreList", &StorageModel::Trigger_CollectArea_OreList,
       &StorageModel::SetTrigger_CollectArea_OreList},
      {"Trigger_Sale_OreList", &StorageModel::Trigger_Sale_OreList, &StorageModel::SetTrigger_Sale_OreList},
      {"Trigger_SaleRemain_OreList", &StorageModel::Trigger_SaleRemain_OreList,
       &StorageModel::SetTrigger_SaleRemain_OreList},
      {"Trigger_ProcessInput_OreList", &StorageModel::Trigger_ProcessInput_OreList,
       &StorageModel::SetTrigger_ProcessInput_OreList},
      {"Trigger_ProcessOut_OreList", &StorageModel::Trigger_ProcessOut_OreList,
       &StorageModel::SetTrigger_ProcessOut_OreList},
      {"Trigger_ProcessSale_OreList", &StorageModel::Trigger_ProcessSale_OreList,
       &StorageModel::SetTrigger_ProcessSale_OreList},
      {"Trigger_ProcessSaleRemain_OreList", &StorageModel::Trigger_ProcessSaleRemain_OreList,
       &StorageModel::SetTrigger_ProcessSaleRemain_OreList},
  };
  // Each zone gets its own ore type and as many pieces as that number, so the third holds three
  // ores of type 3. A getter or setter tied to the wrong key gives a wrong type and a wrong count.
  int32_t type = 1;
  for (const auto& z : zones) {
    EXPECT_TRUE((model_.*z.set)(std::vector<TriggerOre>(static_cast<size_t>(type), TriggerOre(type)))) << z.key;
    ++type;
  }
  // Reading starts only after all zones are written. If two of them shared a file, the later write
  // would have replaced the earlier one and the comparison would fail.
  StorageModel next;
  type = 1;
  for (const auto& z : zones) {
    EXPECT_TRUE(ReadFileBytes(FileOf(z.key)).has_value()) << z.key;
    EXPECT_EQ((next.*z.get)(), std::vector<TriggerOre>(static_cast<size_t>(type), TriggerOre(type))) << z.key;
    ++type;
  }
}

}  // namespace
}  // namespace persistence

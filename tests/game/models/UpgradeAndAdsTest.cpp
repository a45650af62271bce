/*
 * Checks how attribute levels rise in GameModel and how CommonModel names, logs and plays ads,
 * mostly by comparing the exact text left in the timeline. A test changes state through the
 * models, then calls Take, which hands over the lines so far and empties the timeline; an extra
 * Take beforehand discards lines from the preparation. Relaunch replaces the model hub, so a value
 * read after it has come through storage. Numbers come from the shipped tables unless a test
 * replaces one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "config/ConfigManager.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/TaskModel.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

class UpgradeTest : public ModelTest {
 protected:
  GameModel& game() { return Models().Game(); }
  // The event is compared as text, so the order of the keys and the quotes around the numbers are
  // part of the check. The id is the event's own numbering, not the attribute number within its
  // family: vehicle attribute 4 is logged as 6.
  static std::string Attr(int id, int after, int way, int cost) {
    return "event attribute {\"type\":\"attribute_upgrade\",\"event_time\":\"" + std::to_string(kStartMs) +
           "\",\"level\":\"1\",\"attribute_id\":\"" + std::to_string(id) + "\",\"attribute_after_change\":\"" +
           std::to_string(after) + "\",\"upgrade_way\":\"" + std::to_string(way) + "\",\"cost\":\"" +
           std::to_string(cost) + "\"}";
  }
};

TEST_F(UpgradeTest, FreshValuesMatchTheShippedTablesExactly) {
  const auto& c = config::ConfigManager::Instance();
  // The account bonus at level 1, which is added to each base value. Its types run across
  // families, so car attribute 5 goes with bonus 6.
  auto bonus = [&](int type) { return c.GetAccountAttrTotalValue(type, 1); };
  struct Case {
    const char* name;
    std::optional<float> got;
    float want;
  };
  // Each expected value repeats the sum of table value and bonus in float, because the comparison
  // is exact and allows no tolerance.
  const Case cases[] = {
      {"player speed", game().GetPlayerSpeedV(), static_cast<float>(c.GetPlayerConfig(1, 1)->Value) + bonus(1)},
      {"player capacity", game().GetPlayerCapacityV(), static_cast<float>(c.GetPlayerConfig(1, 2)->Value) + bonus(2)},
      {"car speed", game().GetCarSpeedV(), static_cast<float>(c.GetCarConfig(1, 1)->Value) + bonus(3)},
      {"drill", game().GetCarDrillAttackV(), static_cast<float>(c.GetCarConfig(1, 2)->Value) + bonus(4)},
      {"collect range", game().GetCarCollectRangeV(), static_cast<float>(c.GetCarConfig(1, 3)->Value) + bonus(5)},
      {"crystal", game().GetCarCrystalAttackV(), static_cast<float>(c.GetCarConfig(1, 5)->Value) + bonus(6)},
  };
  // An empty optional is unequal to any number, so a value the model could not find fails here as
  // well.
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.name;
  EXPECT_EQ(game().GetPlayerSpeedV(), 3.0f + 0.0f);  // shipped: Value 3.0, IncreaseValue 0 at level 1
  // Account level 3 of PlayerSpeed sums 0 + 0.2f + 0.3f in float.
  game().SetAccountAttrLevel(1, 3);
  // Float addition depends on the order of the terms. The parentheses fix the order the model must
  // follow: level by level for the bonus, and only then, in the next check, added to the base of
  // 3.0.
  EXPECT_EQ(game().GetExtreProperty(1), (0.0f + 0.2f) + 0.3f);
  EXPECT_EQ(game().GetPlayerSpeedV(), 3.0f + ((0.0f + 0.2f) + 0.3f));
}

TEST_F(UpgradeTest, EachFamilyRisesOneStepWithItsTaskMessageAndEvent) {
  // With tasks unlocked a rise may also report task progress, which is why the lines are compared
  // from the end further down.
  Models().Storage().SetIsTaskUnlcok(true);
  struct Case {
    const char* name;
    int upgradeType, attr, id;
    std::vector<std::string> tail;  // after "msg upgrade_attr"
    int newLevel;
  };
  // The first number picks the family: 2 vehicle, 4 worker, 5 converter, 1 account. The account
  // row has an empty tail although it is given the same cost of 50.
  const Case cases[] = {
      {"vehicle depth", 2, 4, 0, {Attr(6, 2, 0, 50)}, 2},
      {"vehicle speed", 2, 1, 0, {Attr(3, 2, 0, 50)}, 2},
      {"vehicle crystal", 2, 5, 0, {Attr(7, 2, 0, 50)}, 2},
      {"worker speed", 4, 1, 0, {Attr(1, 2, 0, 50)}, 2},
      {"worker capacity", 4, 2, 0, {Attr(2, 2, 0, 50)}, 2},
      {"converter speed", 5, 1, 0, {Attr(10, 2, 0, 50)}, 2},
      {"converter capacity", 5, 2, 0, {Attr(11, 2, 0, 50)}, 2},
      {"account drops the cost and records nothing", 1, 4, 0, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so the lines taken after the upgrade belong to this case
    // alone.
    Take();
    game().UpgradeAttrLevel(c.upgradeType, c.attr, 0, 50, c.id);
    auto t = Take();
    // Task reports of the shipped chain may come first; the message and event close the rise.
    ASSERT_GE(t.size(), 1 + c.tail.size());
    // Keeps the message and what follows it. A tail of one event keeps the last two lines; the
    // account's empty tail keeps one, so the message itself must be last, with no event after it.
    std::vector<std::string> end(t.end() - static_cast<long>(c.tail.size() + 1), t.end());
    std::vector<std::string> want = {"msg upgrade_attr"};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(end, want);
    EXPECT_EQ(game().GetAttrLevel(c.upgradeType, c.attr, c.id), c.newLevel);
  }
  // Saved under their keys: a new hub reads them.
  Relaunch();
  EXPECT_EQ(Models().Storage().ores_level(), 2);
  EXPECT_EQ(Models().Game().GetVehicleAttrLevel(4), 2);
  EXPECT_EQ(Models().Game().GetPlayerAttrLevel(2), 2);
  EXPECT_EQ(Models().Game().GetConverterAttrLevel(2), 2);
  EXPECT_EQ(Models().Game().GetAccountAttrLevel(4), 2);
}

TEST_F(UpgradeTest, TaskStepsFollowTheAttribute) {
  auto& table = config::ConfigManager::Instance().MainTaskConfig;
  // Three tasks replace the shipped chain so that each count can be followed by itself. The
  // relaunch has to come after the replacement, and the unlock and CheckTask before the first
  // upgrade.
  table = {{0, 1, 0, "Area", 1, "9", 9}, {0, 1, 0, "Speed", 2, "9", 7}, {0, 1, 0, "Assist", 3, "9", 10}};
  Relaunch();
  Models().Storage().SetIsTaskUnlcok(true);
  Models().Task().CheckTask();
  // Returns one count per task in table order, so {1, 2, 0} means one step for Area, two for Speed
  // and none for Assist.
  auto progress = [] {
    std::vector<int32_t> p;
    for (const auto& r : Models().Task().SaveList) p.push_back(r.DoNum);
    return p;
  };
  game().UpgradeVehicleAttrLevel(4, 0, 10);
  EXPECT_EQ(progress(), (std::vector<int32_t>{1, 0, 0}));
  game().UpgradePlayerAttrLevel(2, 0, 10);  // capacity counts nothing
  EXPECT_EQ(progress(), (std::vector<int32_t>{1, 0, 0}));
  // The worker's own speed and the account's player speed both feed the Speed task, which takes it
  // from 0 to 2.
  game().UpgradePlayerAttrLevel(1, 0, 10);
  game().UpgradeAccountAttrLevel(1);
  EXPECT_EQ(progress(), (std::vector<int32_t>{1, 2, 0}));
  // The property is a copy, so the unlock takes effect only once it is set back. The assistant has
  // to be unlocked, since a locked one does not rise.
  auto robot = game().GetAssitantProperty(1);
  robot.unlock = true;
  game().SetAssitantProperty(1, robot);
  game().UpgradeAssitantAttrLevel(1, 1, 1, 0);
  EXPECT_EQ(progress(), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(Models().Storage().robot1().speed_level, 2);
}

TEST_F(UpgradeTest, NothingHappensAtTheMaximumOrForALockedAssistant) {
  int max = game().GetVehicleAttrMaxLevel(1);
  // With a maximum of 1 a fresh attribute would already be at its limit, and the test would show
  // nothing about reaching it.
  ASSERT_GT(max, 1);
  game().SetVehicleAttrLevel(1, max);
  Take();
  game().UpgradeVehicleAttrLevel(1, 0, 10);
  // An empty timeline shows that neither the message nor the event was sent, besides the level
  // staying where it was.
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(game().GetVehicleAttrLevel(1), max);
  // Unknown attributes do not fail but answer with a default: 0 for the vehicle's level and
  // maximum, 1 for an account level.
  EXPECT_EQ(game().GetVehicleAttrMaxLevel(99), 0);
  EXPECT_EQ(game().GetVehicleAttrLevel(99), 0);
  EXPECT_EQ(game().GetAccountAttrLevel(99), 1);

  game().UpgradeAssitantAttrLevel(2, 1, 0, 10);  // not hired
  EXPECT_TRUE(Take().empty());
  auto robot = game().GetAssitantProperty(2);
  // Hired, with speed at its maximum and capacity still below it, which shows that the limit holds
  // for each attribute and not for the assistant as a whole.
  robot.unlock = true;
  robot.speed_level = game().GetAssitantAttrMaxLevel(2, 1);
  game().SetAssitantProperty(2, robot);
  EXPECT_FALSE(game().CanUpgradeAssitantAttrLevel(2, 1));
  EXPECT_TRUE(game().CanUpgradeAssitantAttrLevel(2, 2));
  Take();
  game().UpgradeAssitantAttrLevel(2, 2, 1, 0);
  auto t = Take();
  ASSERT_FALSE(t.empty());
  // Only the last line is compared, as other lines may come before it. For an assistant the event
  // also carries asst_id, placed before the time, and capacity is logged as attribute 9.
  EXPECT_EQ(t.back(), "event attribute {\"type\":\"attribute_upgrade\",\"asst_id\":\"2\",\"event_time\":\"" +
                          std::to_string(kStartMs) +
                          "\",\"level\":\"1\",\"attribute_id\":\"9\",\"attribute_after_change\":\"2\","
                          "\"upgrade_way\":\"1\",\"cost\":\"0\"}");
}

TEST_F(UpgradeTest, ASavedAccountLevelBelowOneReadsAsOne) {
  // The level is written to storage and read back after a relaunch, so this covers a save that
  // already holds 0.
  Models().Storage().Setextra_drill_attack_level(0);
  Relaunch();
  EXPECT_EQ(Models().Game().GetAccountAttrLevel(4), 1);
}

TEST_F(UpgradeTest, TheStarRedDot) {
  // Shipped: PlayerSpeed level 1 costs 1 star.
  EXPECT_FALSE(game().ShowUpgradeAccountReddot());  // no stars
  Models().Currency().AddStar(1, 0);
  EXPECT_TRUE(game().ShowUpgradeAccountReddot());
  for (int type = 1; type <= 6; ++type) game().SetAccountAttrLevel(type, game().GetAccountAttrMaxLevel(type));
  // Plenty of stars rules out the other reason for the dot to be off, so its absence can only come
  // from the maximum levels.
  Models().Currency().AddStar(1000, 0);
  EXPECT_FALSE(game().ShowUpgradeAccountReddot());  // all at the maximum
}

TEST_F(UpgradeTest, HireEvent) {
  Take();
  game().LogHireAsst(3, 1, 0);
  // The whole timeline is compared, so hiring must log this one event and nothing else.
  EXPECT_EQ(Take(), std::vector<std::string>{
                        "event attribute {\"type\":\"hire_asst\",\"event_time\":\"" + std::to_string(kStartMs) +
                        "\",\"level\":\"1\",\"asst_id\":\"3\",\"upgrade_way\":\"1\",\"cost\":\"0\"}"});
}

class CommonModelTest : public ModelTest {
 protected:
  CommonModel& common() { return Models().Common(); }
};

TEST_F(CommonModelTest, PlacementNames) {
  struct Case {
    std::string got, want;
  };
  // Types 0 and 12 lie just outside the named boosters and give "empty". The attribute names are
  // chosen by enum type as well as value, so 1 means something different for vehicle and worker.
  // The second argument shows only in assistant names, where 4 ends the name in "_4".
  const Case cases[] = {
      {CommonModel::GetPlacementNameFromPropType(0), "empty"},
      {CommonModel::GetPlacementNameFromPropType(1), "booster_sc_growth"},
      {CommonModel::GetPlacementNameFromPropType(2), "booster_sc_vehiclespeed"},
      {CommonModel::GetPlacementNameFromPropType(3), "booster_sc_drill"},
      {CommonModel::GetPlacementNameFromPropType(4), "booster_sc_vacuum"},
      {CommonModel::GetPlacementNameFromPropType(5), "booster_sc_crystaldrill"},
      {CommonModel::GetPlacementNameFromPropType(6), "booster_sc_speed"},
      {CommonModel::GetPlacementNameFromPropType(7), "booster_sc_capacity"},
      {CommonModel::GetPlacementNameFromPropType(8), "booster_sc_money"},
      {CommonModel::GetPlacementNameFromPropType(9), "booster_sc_energy"},
      {CommonModel::GetPlacementNameFromPropType(10), "booster_sc_superworker"},
      {CommonModel::GetPlacementNameFromPropType(11), "booster_stand_growth"},
      {CommonModel::GetPlacementNameFromPropType(12), "empty"},
      {CommonModel::GetPlacementNameFromUnlockAsstId(2), "hire_assistant_2"},
      {CommonModel::GetPlaceNameFromAttrType(VehicleAttributeType::VehicleSpeed, 1), "upgrade_vehiclespeed"},
      {CommonModel::GetPlaceNameFromAttrType(VehicleAttributeType::DrillDamage, 1), "upgrade_drill"},
      {CommonModel::GetPlaceNameFromAttrType(VehicleAttributeType::CollectRange, 1), "upgrade_vacuum"},
      {CommonModel::GetPlaceNameFromAttrType(VehicleAttributeType::Depth, 1), "upgrade_area"},
      {CommonModel::GetPlaceNameFromAttrType(VehicleAttributeType::CrystalDamage, 1), "upgrade_crystaldrill"},
      {CommonModel::GetPlaceNameFromAttrType(static_cast<VehicleAttributeType>(6), 1), "empty"},
      {CommonModel::GetPlaceNameFromAttrType(PlayerAttribute::Speed, 1), "upgrade_player_speed"},
      {CommonModel::GetPlaceNameFromAttrType(PlayerAttribute::Capacity, 1), "upgrade_player_capacity"},
      {CommonModel::GetPlaceNameFromAttrType(ConverterAttribute::Speed, 1), "upgrade_convert_cd"},
      {CommonModel::GetPlaceNameFromAttrType(ConverterAttribute::Capacity, 1), "upgrade_convert_capacity"},
      {CommonModel::GetPlaceNameFromAttrType(AssistantAttribute::Speed, 4), "upgrade_assistant_speed_4"},
      {CommonModel::GetPlaceNameFromAttrType(AssistantAttribute::Capacity, 3), "upgrade_assistant_capacity_3"},
      {CommonModel::GetPlaceNameFromAttrType(AccountAttributeType::PlayerSpeed, 1), "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(CommonModelTest, ShowThenClickCarryTheSecondShowId) {
  // A fixed session id lets the event and the ad's extra data be compared as whole strings.
  Models().Game().SessionId = "S";
  common().LogAdBtnShow("upgrade_drill", 2);
  common().LogAdBtnShow("upgrade_drill", 2);
  // Read after the second show, so this is the id that the click and the ad request have to carry.
  std::string id = common().logAdIdMap.at("upgrade_drill");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The id has the form of a random UUID without dashes: the version digit follows the first 8 + 4
  // digits, at index 12.
  EXPECT_EQ(id[12], '4');
  Take();
  common().PlayAd("reward", "upgrade_drill", [](platform::AdInfo) {});
  auto t = Take();
  // Two lines in this order: the click is logged before the platform is asked for the ad.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(
      t[0],
      "event game_ad_action {\"type\":\"ad_button_click\",\"placement_name\":\"upgrade_drill\",\"show_btn_id\":\"" +
          id + "\",\"level_id\":\"1\",\"session_id\":\"S\"}");
  EXPECT_EQ(t[1], "platform PlayAd");
  // The ad's extra data carries the same show id as the click, but here level_id is a plain
  // number, while the event quotes it.
  EXPECT_EQ(
      platform_->ads.back().ext,
      "{\"level_id\":1,\"session_id\":\"S\",\"placement_name\":\"upgrade_drill\",\"show_btn_id\":\"" + id + "\"}");
}

TEST_F(CommonModelTest, InterstitialUsesAnUnstoredIdAndRecordsNoClick) {
  common().PlayAd("interstitial", "interstitial1", nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"platform PlayAd"});
  // No button was shown, yet the map holds an entry, so PlayAd itself stored one. The id kept
  // there must not appear in what was sent with the ad.
  std::string stored = common().logAdIdMap.at("interstitial1");
  EXPECT_EQ(platform_->ads.back().ext.find(stored), std::string::npos);
}

TEST_F(CommonModelTest, RemoveAdsAnswersAtOnce) {
  common().removeAds = true;
  // The starting value of -1 reveals a callback that never came. It is checked right after PlayAd
  // with no frame run, so the answer must arrive within the call.
  int status = -1;
  common().PlayAd("reward", "upgrade_area", [&](platform::AdInfo info) { status = static_cast<int>(info.status); });
  EXPECT_EQ(status, 6);
  EXPECT_TRUE(platform_->ads.empty());
  // Nothing reaches the timeline, so a rewarded ad skipped this way logs no click either.
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace game::test

// The attribute levels part on its own: each family's saved level, its rise, and the world values
// its tables give, with a gap in a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "config/ConfigManager.h"
#include "game/models/AttributeLevels.h"
#include "game/models/GameModel.h"
#include "game/world/PlayerCar.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using Save = Model::StorageModel;

class AttributeLevelsTest : public ModelTest {
 protected:
  AttributeLevels& levels() { return Models().Game().levels; }
  Save& save() { return Models().Storage(); }
};

// Every family and attribute writes its own save key, and a second launch reads it back.
TEST_F(AttributeLevelsTest, EveryAttributeIsSavedUnderItsOwnKey) {
  struct Case {
    UpgradeType family;
    int32_t attr;
    int32_t (Save::*saved)();
  };
  const Case cases[] = {
      {UpgradeType::Account, 1, &Save::extra_player_speed_level},
      {UpgradeType::Account, 2, &Save::extra_player_carry_level},
      {UpgradeType::Account, 3, &Save::extra_car_speed_level},
      {UpgradeType::Account, 4, &Save::extra_drill_attack_level},
      {UpgradeType::Account, 5, &Save::extra_collect_range_level},
      {UpgradeType::Account, 6, &Save::extra_crystal_attack_level},
      {UpgradeType::Vehicle, 1, &Save::car_speed_level},
      {UpgradeType::Vehicle, 2, &Save::drill_attack_level},
      {UpgradeType::Vehicle, 3, &Save::collect_range_level},
      {UpgradeType::Vehicle, 4, &Save::ores_level},
      {UpgradeType::Vehicle, 5, &Save::crystal_attack_level},
      {UpgradeType::Player, 1, &Save::player_speed_level},
      {UpgradeType::Player, 2, &Save::player_carry_level},
      {UpgradeType::Converter, 1, &Save::converter_speed_level},
      {UpgradeType::Converter, 2, &Save::converter_capacity_level},
  };
  int32_t level = 2;
  for (const Case& c : cases) levels().SetLevel(c.family, c.attr, level++);
  Relaunch();
  level = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(ToInt(c.family)) + "/" + std::to_string(c.attr));
    EXPECT_EQ((save().*c.saved)(), level);
    EXPECT_EQ(levels().Level(c.family, c.attr), level);
    ++level;
  }
  // Outside the enumerations: account levels read 1, the others 0, and nothing is saved.
  EXPECT_EQ(levels().Level(UpgradeType::Account, 7), 1);
  EXPECT_EQ(levels().Level(UpgradeType::Vehicle, 6), 0);
  EXPECT_EQ(levels().Level(UpgradeType::Player, 3), 0);
  EXPECT_EQ(levels().Level(UpgradeType::Converter, 0), 0);
}

// A level without a row in its table: the getter gives no value, and the worker and the vehicle
// keep the values they have (instead of falling to the account bonus alone).
class TableGapTest : public RulesTest {};

TEST_F(TableGapTest, AMissingUpgradeRowKeepsTheWorldValue) {
  MakeLevel();
  GameModel& g = Models().Game();
  struct Case {
    const char* name;
    UpgradeType family;
    int32_t attr;
    std::function<std::optional<float>()> getter;
    std::function<void()> update;
    std::function<float&()> value;  // the world value, as a float view
  };
  float carry = 0.0f, attack = 0.0f, crystal = 0.0f;
  const Case cases[] = {
      {"speed", UpgradeType::Player, 1, [&] { return g.GetPlayerSpeedV(); }, [&] { worker->UpdateSpeed(); },
       [&]() -> float& { return worker->moveSpeed; }},
      {"capacity", UpgradeType::Player, 2, [&] { return g.GetPlayerCapacityV(); },
       [&] {
         worker->UpdateCarryCount();
         carry = static_cast<float>(worker->maxCarryOreCount);
       },
       [&]() -> float& { return carry; }},
      {"drill", UpgradeType::Vehicle, 2, [&] { return g.GetCarDrillAttackV(); },
       [&] {
         car->UpdateDrillAttack();
         attack = static_cast<float>(car->attack);
       },
       [&]() -> float& { return attack; }},
      {"collect range", UpgradeType::Vehicle, 3, [&] { return g.GetCarCollectRangeV(); },
       [&] { car->UpdateCollectRange(); }, [&]() -> float& { return car->collectRange; }},
      {"crystal", UpgradeType::Vehicle, 5, [&] { return g.GetCarCrystalAttackV(); },
       [&] {
         car->UpdateCrystalAttack();
         crystal = static_cast<float>(car->crystalAttack);
       },
       [&]() -> float& { return crystal; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.update();
    const float before = c.value();
    ASSERT_TRUE(c.getter().has_value());
    Models().Game().levels.SetLevel(c.family, c.attr, 9999);  // no table has a row for it
    const size_t errors = h.te().Errors().size();
    EXPECT_FALSE(c.getter().has_value());
    EXPECT_EQ(h.te().Errors().size(), errors + 1) << "one error line";
    c.update();
    EXPECT_EQ(c.value(), before) << "the world value is kept";
    Models().Game().levels.SetLevel(c.family, c.attr, 1);
  }
}

}  // namespace
}  // namespace game::test

/*
 * Checks the fields of RobotCtrl and MoneyTrigger twice: as AddComponent leaves them, and as a
 * JSON template fills them by name. The template's values all differ from the defaults in the
 * first test, so a field the template failed to set would show up as a mismatch.
 */
#include <gtest/gtest.h>

#include "game/RegisterGameComponents.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/RobotCtrl.h"
#include "support/TestEngine.h"

namespace game {
namespace {

class ZoneComponentsTest : public ::testing::Test {
 protected:
  // Runs before each test body, after `te` is constructed, so registration has to tolerate being
  // repeated within one process.
  void SetUp() override { RegisterGameComponents(); }
  orefield::test::TestEngine te;
};

TEST_F(ZoneComponentsTest, NewComponentsStartWithTheirDefaults) {
  engine::GameObject* go = te.scene().CreateGameObject("Zone");
  const RobotCtrl& robot = *go->AddComponent<RobotCtrl>();
  EXPECT_EQ(robot.id, 1);
  EXPECT_EQ(robot.maxCarryOreCount, 5);
  EXPECT_FALSE(robot.isCarrying || robot.carryOreParent);
  EXPECT_TRUE(robot.carryOre.empty());
  const MoneyTrigger& pile = *go->AddComponent<MoneyTrigger>();
  EXPECT_EQ(pile.gridWidth, 6);
  EXPECT_EQ(pile.gridHeight, 6);
  EXPECT_EQ(pile.addMoneyNum, 0);
  EXPECT_EQ(pile.showMax, 90);
  EXPECT_FALSE(pile.moneyParent);
}

TEST_F(ZoneComponentsTest, TemplatesSetTheRobotAndMoneyPileFieldsByName) {
  // The refs name children that the template lists after the components, so they can be resolved
  // only once the whole tree exists.
  engine::GameObject* go = te.Instantiate(R"({"name": "Robot",
    "components": [{"type": "RobotCtrl", "fields": {"id": 3, "carryOreParent": {"ref": "Back"},
        "maxCarryOreCount": 8, "isCarrying": true}},
      {"type": "MoneyTrigger", "fields": {"moneyParent": {"ref": "Money"}, "gridWidth": 4, "gridHeight": 3,
        "addMoneyNum": 25, "showMax": 12}}],
    "children": [{"name": "Back"}, {"name": "Money"}]})");
  const RobotCtrl& robot = *go->GetComponent<RobotCtrl>();
  EXPECT_EQ(robot.id, 3);
  EXPECT_EQ(robot.carryOreParent.Get(), go->transform()->Find("Back"));
  EXPECT_EQ(robot.maxCarryOreCount, 8);
  EXPECT_TRUE(robot.isCarrying);
  const MoneyTrigger& pile = *go->GetComponent<MoneyTrigger>();
  EXPECT_EQ(pile.moneyParent.Get(), go->transform()->Find("Money"));
  EXPECT_EQ(pile.gridWidth, 4);
  EXPECT_EQ(pile.gridHeight, 3);
  EXPECT_EQ(pile.addMoneyNum, 25);
  EXPECT_EQ(pile.showMax, 12);
}

}  // namespace
}  // namespace game

/*
 * Tests when a price board shows its root object and what its labels read. The first fixture
 * builds a small board from JSON, changes depth or converter state in storage, sends one message
 * and then looks at the root. The last test builds the shipped level instead and takes its boards
 * through a depth upgrade and a finished converter. Both rely on the same order: the board runs a
 * frame first, the state changes next, and the message comes last.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/RegisterGameComponents.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelFixture.h"
#include "game/world/LevelFixture.h"
#include "game/world/OreBoardItem.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

// Builds a board whose three sales figures line up by position with the children P0, P1 and P2
// under root/sales. The two arguments are pasted in as bare JSON literals, so the pieces must
// still join into valid JSON when the text is edited.
std::string BoardJson(bool isConvert, int depth) {
  return R"({"name": "Board", "components": [{"type": "OreBoardItem", "fields": {"OreDepthUnlock": )" +
         std::to_string(depth) + R"(, "sales": [0, 120, 1000], "root": {"ref": "root"},
      "salesParent": {"ref": "root/sales"}, "isConvert": )" +
         (isConvert ? "true" : "false") + R"(}}],
    "children": [{"name": "root", "children": [{"name": "sales", "children": [
      {"name": "P0", "components": [{"type": "TextMesh"}]},
      {"name": "P1", "components": [{"type": "TextMesh"}]},
      {"name": "P2", "components": [{"type": "TextMesh"}]}]}]}]})";
}

class OreBoardItemTest : public ModelTest {
 protected:
  // The component types have to be registered before a template is instantiated, because the JSON
  // names them only as strings such as "OreBoardItem" and "TextMesh".
  void SetUp() override {
    ModelTest::SetUp();
    engine::RegisterRenderComponents();
    RegisterGameComponents();
  }
};

// Each row starts a new board at depth 1 with the converter locked, changes the stored state,
// sends at most one message and compares the root with the last column. For example, {false, 3, 3,
// ..., UpgradeAttr, true} starts hidden because 3 > 1, and appears once the stored depth is 3 and
// the message arrives.
TEST_F(OreBoardItemTest, ABoardShowsByDepthOrByTheConverterWhenItsMessageComes) {
  enum class Msg { None, UpgradeAttr, BuildFinish8006, BuildFinish8005 };
  struct Row {
    bool isConvert;
    int depthUnlock;
    int depth;      // "ores_level" once the board runs
    int converter;  // stored state of 8006 once the board runs
    Msg message;    // sent after the change
    bool shown;
  };
  constexpr int kCanBuild = static_cast<int>(BuildState::CanBuild);
  constexpr int kFinish = static_cast<int>(BuildState::Finish);
  const Row rows[] = {
      {false, 3, 2, kCanBuild, Msg::UpgradeAttr, false},   {false, 3, 3, kCanBuild, Msg::UpgradeAttr, true},
      {false, 3, 3, kCanBuild, Msg::None, false},           // shown on the message, not before
      {false, 3, 3, kFinish, Msg::BuildFinish8006, false},  // a depth board ignores the converter
      {true, 1, 4, kCanBuild, Msg::UpgradeAttr, false},     // a converter board ignores the depth
      {true, 1, 1, kFinish, Msg::BuildFinish8006, true},   {true, 1, 1, kFinish, Msg::BuildFinish8005, false},
      {true, 1, 1, kFinish, Msg::UpgradeAttr, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("convert " + std::to_string(row.isConvert) + " depth " + std::to_string(row.depth) + " message " +
                 std::to_string(static_cast<int>(row.message)));
    auto& storage = Models().Storage();
    // Storage outlives a row, so depth and converter state are put back first. Without this the
    // row after the BuildFinish8006 depth board would start with the converter already at Finish.
    storage.Setores_level(1);
    game::Models().Game().SetBuildingState(static_cast<int32_t>(BuildType::Process),
                                           static_cast<int32_t>(BuildState::Lock));
    engine::GameObject* obj = te.Instantiate(BoardJson(row.isConvert, row.depthUnlock));
    engine::GameObject* root = obj->transform()->Find("root")->gameObject();
    te.Frames(1);
    // In the rows above this comes out false each time: the depth boards need 3, and the converter
    // boards stay hidden although their depthUnlock of 1 is met.
    EXPECT_EQ(root->activeSelf(), !row.isConvert && row.depthUnlock <= 1);

    // Both values go straight into storage. The Msg::None row depends on that alone leaving the
    // board unchanged.
    storage.Setores_level(row.depth);
    storage.SetBuildingState(static_cast<int32_t>(BuildType::Process), row.converter);
    auto& messages = framework::MessageManager::Instance();
    switch (row.message) {
      case Msg::None: break;
      case Msg::UpgradeAttr: messages.SendMessage(framework::GameEvent::UPGRADE_ATTR, {}); break;
      case Msg::BuildFinish8006: messages.SendMessage(framework::GameEvent::Build_Finish, {BuildType::Process}); break;
      case Msg::BuildFinish8005:
        messages.SendMessage(framework::GameEvent::Build_Finish, {BuildType::PlayerUpgrade});
        break;
    }
    // No frame runs between the message and this check, so the board has to switch its root while
    // SendMessage is still running.
    EXPECT_EQ(root->activeSelf(), row.shown);
    // The extra frame lets the destruction take effect before the next row sends its message.
    te.scene().Destroy(obj);
    te.Frames(1);
  }
  // A destroyed board no longer listens.
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR, {});
  // The streamed front() is evaluated only if the expectation fails, and then the list has at
  // least one entry.
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

// Pairs sales[i] with child Pi: 0 still gets a label, and 1000 is written without a thousands
// separator.
TEST_F(OreBoardItemTest, LabelsReadTheDollarSignTwoSpacesAndThePlainDigits) {
  engine::GameObject* obj = te.Instantiate(BoardJson(false, 1));
  te.Frames(1);
  const char* const want[] = {"$  0", "$  120", "$  1000"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(obj->transform()
                  ->Find("root/sales/P" + std::to_string(i))
                  ->gameObject()
                  ->GetComponent<engine::TextMesh>()
                  ->text(),
              want[i]);
}

using ShippedBoardsTest = LevelTest;

TEST_F(ShippedBoardsTest, TheSiteBoardsShowTheirPricesByDepthAndTheConverter) {
  Build();
  te.Frames(1);
  // Uses activeInHierarchy, so a board counts as shown only if its parents are active too, such as
  // the Finish object it stands in.
  auto shown = [&](const std::string& board) {
    return At("Buildings/" + board + "/root")->gameObject()->activeInHierarchy();
  };
  auto label = [&](const std::string& board, int i) {
    return At("Buildings/" + board + "/root/sales/Price" + std::to_string(i))
        ->gameObject()
        ->GetComponent<engine::TextMesh>()
        ->text();
  };
  EXPECT_TRUE(shown("BuildSale/Finish/PriceBoard"));
  EXPECT_FALSE(shown("BuildSale/Finish/PriceBoard2"));
  EXPECT_FALSE(shown("BuildProcess/Finish/PriceBoard"));
  EXPECT_EQ(label("BuildSale/Finish/PriceBoard", 0), "$  2");
  // This board is still hidden, so its label must be filled in before the root is first shown.
  EXPECT_EQ(label("BuildSale/Finish/PriceBoard2", 1), "$  4");

  // The test sends no message and runs no frame here; the upgrade call itself must get the second
  // board shown before it returns.
  game().UpgradeVehicleAttrLevel(static_cast<int32_t>(VehicleAttributeType::Depth), 0, 0);
  EXPECT_TRUE(shown("BuildSale/Finish/PriceBoard2"));
  EXPECT_FALSE(shown("BuildProcess/Finish/PriceBoard"));
  // The converter's board stands in its finished look: it starts when the building is done.
  game().SetBuildingState(static_cast<int32_t>(BuildType::Process), static_cast<int32_t>(BuildState::Finish));
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Build_Finish, {BuildType::Process});
  te.Frames(1);
  EXPECT_TRUE(shown("BuildProcess/Finish/PriceBoard"));
  EXPECT_EQ(label("BuildProcess/Finish/PriceBoard", 2), "$  15");
}

}  // namespace
}  // namespace game::test

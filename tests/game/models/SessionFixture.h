#pragma once

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "engine/scene/GameObject.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/ScreenProbes.h"
#include "game/RegisterGameComponents.h"
#include "game/models/GameModel.h"

namespace game::test {

/// The level template the tests put into the package: a level board with the least its rebuild
/// needs (birth points, worker, boarding zones, the zones that hold stacks, money piles, an empty
/// field list), and one more child.
inline const char* const kLevelJson =
    R"({"name": "GameMain", "position": [4, 5, 6],
        "components": [{"type": "GameBoard", "fields": {"PlayerCtrl": {"ref": "Player"}, "oreLevels": {"ref": "Fields"},
          "SaleMoneyTrigger": {"ref": "Sale/Money"}, "ProcessMoneyTrigger": {"ref": "ProcessSale/Money"}}}],
        "children": [{"name": "Ground"}, {"name": "playerBirth"}, {"name": "playerCarBirth"},
          {"name": "Player", "components": [{"type": "PlayerCtrl"}]},
          {"name": "CarIn", "components": [{"type": "CarInTrigger"}]},
          {"name": "CarOut", "components": [{"type": "CarOutTrigger"}]},
          {"name": "Collect", "components": [{"type": "CollectCollider"}]},
          {"name": "Converter", "components": [{"type": "ProcessCollider", "fields": {
            "ProcessInputTrigger": {"ref": "Converter/In"}, "ProcessOutTrigger": {"ref": "Converter/Out"}}}],
           "children": [{"name": "In", "components": [{"type": "ProcessInputTrigger"}]},
                        {"name": "Out", "components": [{"type": "ProcessOutTrigger"}]}]},
          {"name": "Sale", "components": [{"type": "SaleTrigger"}],
           "children": [{"name": "Money", "components": [{"type": "MoneyTrigger"}]}]},
          {"name": "ProcessSale", "components": [{"type": "ProcessSaleTrigger"}],
           "children": [{"name": "Money", "components": [{"type": "MoneyTrigger"}]}]},
          {"name": "Fields"}]})";

/// Records the game-flow messages into a list of its own.
struct FlowMessages {
  std::vector<std::string> names;
  void On(const framework::MessageBody& body) {
    names.push_back(body.name + (body.param.size() == 1 && !body.param[0].has_value() ? "()" : "(?)"));
  }
};

/// The model fixture with the screens the session opens ("Loading" with a LoadingView, the
/// screen guide, the HUD and the result panel as probes), a root object "Game", and the level
/// template in the package unless a test leaves it out.
class SessionTest : public ModelTest {
 protected:
  static constexpr const char* kFlowNames[] = {"GAME_PAUSE", "GAME_RESUME", "GAME_OVER"};

  void SetUp() override {
    ModelTest::SetUp();
    RegisterGameComponents();
    auto& ui = h.manager();
    ui.AddViewConf("Loading", framework::ViewConf(1, "Resources", "Loading/LoadingView"));
    ui.AddViewConf("GameGuide", framework::ViewConf(7, "Resources", "UI_GameGuide"));
    ui.AddViewConf("Game", framework::ViewConf(4, "Resources", "UI_GameView"));
    ui.AddViewConf("GameOver", framework::ViewConf(5, "Resources", "UI_GameOver"));
    h.AddResource("Loading/LoadingView",
                  R"({"name": "LoadingView", "components": [{"type": "RectTransform"}, {"type": "LoadingView"}]})");
    h.AddResource("UI_GameGuide", framework::uitest::ScreenJson("GameGuide"));
    h.AddResource("UI_GameView", framework::uitest::ScreenJson("GameView"));
    h.AddResource("UI_GameOver", framework::uitest::ScreenJson("GameOver"));
    if (withLevel_) {
      h.AddPackageTemplate("Game_GameMain", kLevelJson);
      h.BuildPackage();
    }
    root = engine::GameObject::Create("Game")->transform();
    for (const char* name : kFlowNames)
      framework::MessageManager::Instance().RegisterMessage(name, &flow, &FlowMessages::On);
    framework::uitest::Journal().clear();
  }
  void TearDown() override {
    for (const char* name : kFlowNames)
      framework::MessageManager::Instance().RemoveMessageListener(name, &flow, &FlowMessages::On);
    framework::uitest::Journal().clear();
    ModelTest::TearDown();
  }

  GameModel& g() { return Models().Game(); }

  /// Run the task to its end (package loads finish on worker threads, so this may take real time).
  void Finish(const engine::Task<>& task) { ASSERT_TRUE(h.Wait(task)); }

  /// A game loaded and started under "Game".
  void StartLevel() {
    engine::Task<> t = g().loadGame(root);
    Finish(t);
    ASSERT_TRUE(t.IsSucceeded());
  }

  /// How many entries of the key the screen manager holds.
  size_t Showing(std::string_view key) const {
    size_t n = 0;
    for (const auto& info : framework::UIManager::Instance().showingList)
      if (info->ViewId == key) ++n;
    return n;
  }

  bool withLevel_ = true;
  engine::Transform* root = nullptr;
  FlowMessages flow;
};

}  // namespace game::test

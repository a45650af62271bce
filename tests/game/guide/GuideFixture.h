/*
 * Sets up the level and the recorders shared by the tutorial tests. Calls to the world guide and
 * the screen guide become lines in the shared Timeline, where the events are found too, so a test
 * can compare one ordered list. RecWorld notes its calls and does nothing else, while RecScreen
 * also runs the real UIGuideCtrl, so its activeGuides can be checked as well. Start and End build
 * the event lines to expect. SetUp ends by emptying the timeline, so a test begins without the
 * lines of its own setup.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/assets/Resources.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/world/BuildingItem.h"
#include "game/world/GuideCtrl.h"
#include "game/world/Ore.h"
#include "localization/Localization.h"
#include "persistence/StorageModel.h"

namespace game::test {

// A null or destroyed target is written as "none" instead of being followed.
inline std::string NameOf(const engine::Ref<engine::Transform>& t) { return t ? t->gameObject()->name() : "none"; }

/// The world guide writing each call into the timeline as "world ...".
struct RecWorld : GuideCtrl {
  // The overrides do not call GuideCtrl's own versions, so no arrow or line appears and
  // activeArrows stays empty. The timeline is the place to look.
  static void Note(const std::string& s) { Timeline().push_back("world " + s); }
  void ShowGuideLine(engine::Ref<engine::Transform> t) override { Note("line " + NameOf(t)); }
  void HideGuideLine() override { Note("hideLine"); }
  // Keeps a missing text apart from an empty one: the first ends in " none", the second in " ''".
  void ShowArrow(engine::Ref<engine::Transform> t, std::optional<std::string> msg) override {
    Note("arrow " + NameOf(t) + (msg ? " '" + *msg + "'" : " none"));
  }
  void ShowSingleArrow(engine::Ref<engine::Transform> t, const std::string& msg) override {
    Note("single " + NameOf(t) + " '" + msg + "'");
  }
  void HideArrow(engine::Ref<engine::Transform> t) override { Note("hideArrow " + NameOf(t)); }
  void HideOreArrow() override { Note("hideOreArrow"); }
  void HideAllArrows() override { Note("hideAll"); }
};

/// The screen guide writing its shows and stops into the timeline as "screen ...", then acting.
struct RecScreen : UIGuideCtrl {
  void ShowGuide(engine::Ref<engine::Transform> targetUI, engine::Ref<engine::Transform> parent, GuideFingerType finger,
                 bool isStrong, std::function<void()> onComplete, engine::Vector2 offset) override {
    // Written before the real call, so a line caused by that call comes after it. The finger
    // appears as its enum number, as in "screen show btn_collect 3 weak"; parent, offset and
    // callback are not recorded.
    Timeline().push_back("screen show " + NameOf(targetUI) + " " + std::to_string(static_cast<int>(finger)) +
                         (isStrong ? " strong" : " weak"));
    UIGuideCtrl::ShowGuide(targetUI, parent, finger, isStrong, std::move(onComplete), offset);
  }
  void StopGuide(engine::Ref<engine::Transform> targetUI) override {
    // Stops for targets without a running guide are left out, which keeps routine calls from
    // filling the trace. The lookup has to come before the real stop, which takes the entry away.
    if (activeGuides.count(targetUI)) Timeline().push_back("screen stop " + NameOf(targetUI));
    UIGuideCtrl::StopGuide(targetUI);
  }
};

// Compared as whole text, so the order of the keys and the quotes round the numbers matter.
inline std::string Start(int32_t step) {
  return "event guide {\"type\":\"guide_start\",\"step\":\"" + std::to_string(step) + "\",\"op\":\"2\"}";
}
// The duration is fixed at 0, so this matches a step that is reported as ended with no time spent
// on it.
inline std::string End(int32_t step) {
  return "event guide {\"type\":\"guide_end\",\"step\":\"" + std::to_string(step) +
         "\",\"result\":\"1\",\"dur\":\"0\",\"reason\":\"0\"}";
}

/// The rules level with every tutorial target: zones, building visuals with their four state
/// looks, the HUD's head and top buttons, a recording world guide and a recording screen guide,
/// the guide table and the English texts.
class GuideTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    auto& config = config::ConfigManager::Instance();
    // Fills the process-wide config manager, which is why TearDown clears this table again.
    config.GuideConfig = config::ConfigManager::DecodeTable<config::GuideConfigItem>(ShippedTable("GuideConfig"));
    const std::filesystem::path table = engine::Resources::folder() / "Config" / "LanguageConfig.json";
    std::filesystem::create_directories(table.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the lines that follow use the folder.
    std::ofstream(table) << ShippedTable("LanguageConfig");
    engine::Resources::SetFolder(engine::Resources::folder());
    localization::Localization::Init("en", localization::LanguagePathConfig{});

    MakeLevel();
    engine::Transform* root = board->transform();
    world = Make("WorldGuide", root)->AddComponent<RecWorld>();
    // From here on, guide calls made through the board reach the recorder instead of a real world
    // guide.
    board->GuideCtrl = world;
    board->CollectArea = Make("CollectArea", root)->AddComponent<CollectCollider>();
    board->SaleTrigger = Make("SaleTrigger", root)->AddComponent<SaleTrigger>();
    board->ProcessSaleTrigger = Make("ProcessSaleTrigger", root)->AddComponent<ProcessSaleTrigger>();
    board->ProcessCollider = Make("Process", root)->AddComponent<ProcessCollider>();
    board->ProcessCollider->ProcessInputTrigger = Make("ProcessIn", root)->AddComponent<ProcessInputTrigger>();
    board->ProcessCollider->ProcessOutTrigger = Make("ProcessOut", root)->AddComponent<ProcessOutTrigger>();
    // Pairs of a GameBoard field and a name, so that one loop can build the items. "CarUpgrade"
    // gives an object BuildCarUpgrade with the children CarUpgradeHide, CarUpgradeLock,
    // CarUpgradeSite and CarUpgradeDone.
    const std::pair<engine::Ref<BuildingItem> GameBoard::*, const char*> buildings[] = {
        {&GameBoard::BuildCarUpgrade, "CarUpgrade"},   {&GameBoard::BuildAssistant, "Assistant"},
        {&GameBoard::BuildPlayerUpgrade, "PlayerUp"},  {&GameBoard::BuildProcess, "Process"},
        {&GameBoard::BuildProcessSale, "ProcessSale"}, {&GameBoard::BuildNewLevel, "NewLevel"}};
    for (const auto& [field, name] : buildings) {
      auto* item = Make(std::string("Build") + name, root)->AddComponent<BuildingItem>();
      for (const char* look : {"Hide", "Lock", "Site", "Done"}) Make(std::string(name) + look, item->transform());
      board->*field = item;
    }
    hud->btn_collect = Make("btn_collect", hud->transform())->AddComponent<engine::Button>();
    hud->btn_crystal = Make("btn_crystal", hud->transform())->AddComponent<engine::Button>();
    engine::Transform* top = Make("top", hud->transform())->transform();
    for (const char* b : {"btn_1", "btn_2", "btn_3"}) Make(b, top)->AddComponent<engine::Button>();

    screen = Make("ScreenGuide")->AddComponent<RecScreen>();
    screen->hand = Make("Hand", screen->transform());
    for (const char* finger : {"rightDown", "leftDown", "rightUp", "leftUp"}) Make(finger, screen->hand->transform());
    // Called by hand after the hand and its four finger children are in place, so the view wakes
    // with its parts present.
    screen->OnViewAwake();
    h.te().Frames(1);
    // Throws away what the setup and the first frame wrote.
    Take();
  }
  void TearDown() override {
    // Localization and the guide table belong to the whole process. They are reset before the base
    // class takes down the rest, the reverse of the order in SetUp.
    localization::Localization::Reset();
    config::ConfigManager::Instance().GuideConfig.clear();
    RulesTest::TearDown();
  }

  Model::StorageModel& storage() { return Models().Storage(); }
  // Changes the stored step and nothing else. A test that needs the step to begin calls the
  // board's CheckGuide afterwards.
  void SetStep(int32_t step) { storage().SetguideSubStep(step); }
  // The config is used without a null check, so the step must exist in the guide table.
  static std::string Text(int32_t step) {
    return localization::Localization::Get(config::ConfigManager::Instance().GetGuideConfig(step)->LanguageKey);
  }
  /// The timeline's guide lines: world and screen calls and the "guide" events.
  std::vector<std::string> GuideLines() {
    std::vector<std::string> out;
    // Take empties the timeline, so lines of other kinds are lost here too and the next call sees
    // just what came later. Comparing rfind(prefix, 0) with 0 tests whether a line begins with the
    // prefix; camera lines are kept as well.
    for (const auto& l : Take())
      if (l.rfind("world ", 0) == 0 || l.rfind("screen ", 0) == 0 || l.rfind("event guide", 0) == 0 ||
          l.rfind("camera", 0) == 0)
        out.push_back(l);
    return out;
  }

  RecWorld* world = nullptr;
  RecScreen* screen = nullptr;
};

}  // namespace game::test

#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/ConfigManager.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/screens/AssistantView.h"
#include "game/screens/UpgradeView.h"

namespace game::test {

/// The level with the HUD, the screen guide, the upgrade panel and the assistant office from the
/// shipped templates, the shipped assistant and tutorial tables, and the previews' parent
/// "StartUp".
class UpgradeScreensTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    auto& ui = h.manager();
    ui.AddViewConf("UpgradeView", framework::ViewConf(8, "UI_UpgradeView"));
    ui.AddViewConf("AssistantView", framework::ViewConf(9, "UI_AssistantView"));
    auto& tables = config::ConfigManager::Instance();
    tables.AssistantUnlockConfig =
        config::ConfigManager::DecodeTable<config::AssistantUnlockConfigItem>(ShippedTable("AssistantUnlockConfig"));
    tables.GuideConfig = config::ConfigManager::DecodeTable<config::GuideConfigItem>(ShippedTable("GuideConfig"));
    startUp_ = te.scene().CreateGameObject("StartUp");
    startUp_->SetLayer(8);
    SetStep(99999);  // past the tutorial unless a test says otherwise
    Take();
  }
  void TearDown() override {
    auto& tables = config::ConfigManager::Instance();
    tables.AssistantUnlockConfig.clear();
    tables.GuideConfig.clear();
    HudTest::TearDown();
  }

  void AddPackageAssets(orefield::test::TestPackage& package) override {
    for (const char* name : {"UpgradeView", "AssistantView"})
      package.Add(
          "ui", std::string("UI_") + name, engine::AssetKind::Template,
          orefield::test::ReadFile(orefield::test::SourcePath(std::string("assets/UI/") + name + ".template.json")));
    package.Add("items", "Item_RobotDisplay", engine::AssetKind::Template,
                orefield::test::ReadFile(orefield::test::SourcePath("assets/Item/RobotDisplay.template.json")));
  }

  void SetMoney(int64_t money) { Models().Currency().Money = money; }

  screens::UpgradeView* OpenUpgrade(UpgradeType type) {
    EXPECT_TRUE(h.Open("UpgradeView", framework::ViewType::Panel, framework::ViewContextData(type)));
    te.Seconds(0.4);  // the opening animation
    return dynamic_cast<screens::UpgradeView*>(h.manager().GetViewComp("UpgradeView"));
  }
  screens::AssistantView* OpenOffice() {
    EXPECT_TRUE(h.Open("AssistantView", framework::ViewType::Panel));
    te.Seconds(0.4);
    return dynamic_cast<screens::AssistantView*>(h.manager().GetViewComp("AssistantView"));
  }
  void Close(const char* key) {
    h.manager().CloseView(key);
    te.Seconds(0.4);  // the closing animation, then the screen goes
  }

  static bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
  /// Add a word to a space-separated list.
  static void Append(std::string& list, const char* word) {
    if (!list.empty()) list += ' ';
    list += word;
  }
  template <typename T>
  static bool Shown(const engine::Ref<T>& w) {
    return w && w->gameObject()->activeSelf();
  }
  static std::string TextOf(engine::GameObject* go) {
    auto* label = go ? go->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : "<none>";
  }

  /// The parts of an upgrade row that show: "max", "des", "level", "ad", "cash", "grey", "free".
  static std::string State(const screens::UpgradeItem& row) {
    std::string out;
    auto add = [&](bool on, const char* part) {
      if (on) Append(out, part);
    };
    add(Shown(row._maxGo), "max");
    add(Shown(row._desText), "des");
    add(Shown(row._levelText), "level");
    add(Shown(row._adBtn), "ad");
    add(Shown(row._cashBtn), "cash");
    add(Shown(row._cashGrayGo.Get()), "grey");
    add(Shown(row._freeBtn), "free");
    return out;
  }

  /// The analytics fields of a timeline's events of a category.
  static std::vector<nlohmann::json> EventsIn(const std::vector<std::string>& timeline, const std::string& category) {
    std::vector<nlohmann::json> out;
    const std::string prefix = "event " + category + " ";
    for (const std::string& line : timeline)
      if (line.rfind(prefix, 0) == 0) out.push_back(nlohmann::json::parse(line.substr(prefix.size())));
    return out;
  }
  /// The "guide" events as "start STEP" / "end STEP".
  static std::vector<std::string> GuideLine(const std::vector<std::string>& timeline) {
    std::vector<std::string> out;
    for (const nlohmann::json& j : EventsIn(timeline, "guide"))
      out.push_back((j.value("type", "") == "guide_start" ? "start " : "end ") + j.value("step", ""));
    return out;
  }
  /// Placements of the "ad_button_show" events with op 2 in a timeline.
  static std::vector<std::string> AdShows(const std::vector<std::string>& timeline) {
    std::vector<std::string> out;
    for (const nlohmann::json& j : EventsIn(timeline, "game_ad_action"))
      if (j.value("type", "") == "ad_button_show" && j.value("op", "") == "2")
        out.push_back(j.value("placement_name", ""));
    return out;
  }

  UIGuideCtrl& guide() { return *g().uiGuideCtrl; }
  /// Whether the screen guide has a hand on the object.
  bool HandOn(engine::GameObject* go) {
    return go && guide().activeGuides.count(engine::Ref<engine::Transform>(go->transform())) == 1;
  }

  engine::GameObject* startUp_ = nullptr;
};

}  // namespace game::test

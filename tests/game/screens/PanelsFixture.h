#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/scene/GameObject.h"
#include "framework/ui/ViewType.h"

namespace game::test {

/// Answers advertisement requests as told: each request gets the statuses queued for it (none
/// queued: one RewardUser), and the user id is settable.
class ScriptedAdPlatform : public TimelinePlatform {
 public:
  std::deque<std::vector<platform::AdStatus>> answers;
  std::string uid = "a1b2c3d4e5f6";
  void PlayAd(std::string_view format, std::string_view placement, std::string_view ext,
              platform::AdCallback act) override {
    ads.push_back({std::string(format), std::string(placement), std::string(ext)});
    Timeline().push_back("platform PlayAd");
    std::vector<platform::AdStatus> statuses{platform::AdStatus::RewardUser};
    if (!answers.empty()) {
      statuses = answers.front();
      answers.pop_front();
    }
    for (const platform::AdStatus status : statuses)
      if (act) act(platform::AdInfo{std::string(format), std::string(placement), status});
  }
  std::string Uid() const override { return uid; }
};

/// The shipped level's HUD with the booster, profile, daily-quest and area-unlock screens and
/// their previews in the default package, the scene object "StartUp", and an advertisement
/// platform the test scripts.
class PanelsTest : public HudTest {
 protected:
  static constexpr const char* kScreens[] = {"PropView", "IndividuationView", "DailyQuestView", "UnlockAreaView"};

  void SetUp() override {
    HudTest::SetUp();
    auto& ui = h.manager();
    ui.AddViewConf("PropView", framework::ViewConf(14, "UI_PropView"));
    ui.AddViewConf("IndividuationView", framework::ViewConf(11, "UI_IndividuationView"));
    ui.AddViewConf("DailyQuestView", framework::ViewConf(13, "UI_DailyQuestView"));
    ui.AddViewConf("UnlockAreaView", framework::ViewConf(10, "UI_UnlockAreaView"));
    startUp = te.scene().CreateGameObject("StartUp");
    startUp->SetLayer(8);
    auto p = std::make_unique<ScriptedAdPlatform>();
    ads = p.get();
    platform::PlatformHelper::SetPlatform(std::move(p));
    Take();
  }

  void AddPackageAssets(orefield::test::TestPackage& package) override {
    for (const char* name : kScreens)
      package.Add(
          "ui", std::string("UI_") + name, engine::AssetKind::Template,
          orefield::test::ReadFile(orefield::test::SourcePath(std::string("assets/UI/") + name + ".template.json")));
    for (const char* name : {"PropDisplay", "PlayerDisplay"})
      package.Add(
          "items", std::string("Item_") + name, engine::AssetKind::Template,
          orefield::test::ReadFile(orefield::test::SourcePath(std::string("assets/Item/") + name + ".template.json")));
  }

  /// Open the screen and let its opening animation end; its root object.
  engine::GameObject& OpenScreen(const char* key, framework::ViewType type,
                                 std::optional<framework::ViewContextData> data = std::nullopt) {
    EXPECT_TRUE(h.Open(key, type, std::move(data)));
    te.Seconds(0.4);
    const char* layer = type == framework::ViewType::Panel ? "UI/Panel/" : "UI/Layer/";
    return te.Get(std::string(layer) + "UI_" + key);
  }
  template <typename T>
  T& View(const char* key) {
    auto* view = dynamic_cast<T*>(h.manager().GetViewComp(key));
    EXPECT_NE(view, nullptr);
    return *view;
  }
  bool ActiveAt(const engine::GameObject& screen, const std::string& under) {
    return te.Get(screen.GetPath() + "/" + under).activeInHierarchy();
  }
  std::string LabelAt(const engine::GameObject& screen, const std::string& under) {
    return h.ui().Label(screen.GetPath() + "/" + under);
  }
  bool ClickAt(const engine::GameObject& screen, const std::string& under) {
    return h.ui().Click(screen.GetPath() + "/" + under);
  }
  /// The preview instances under "StartUp".
  int Previews() const { return startUp->transform()->childCount(); }
  /// Timeline lines of the categories and messages named, in order.
  std::vector<std::string> Lines(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const auto& line : Timeline())
      for (const auto& p : prefixes)
        if (line.rfind(p, 0) == 0) {
          out.push_back(line);
          break;
        }
    return out;
  }

  engine::GameObject* startUp = nullptr;
  ScriptedAdPlatform* ads = nullptr;
};

}  // namespace game::test

/*
 * Follows the booster offer panel from opening to closing, on a HUD whose advertisement platform
 * answers as scripted. A test opens the panel for one booster, empties the shared timeline, clicks
 * a button and compares the lines logged since then, so the order of platform calls and events is
 * checked along with the result. The later tests cover the preview model, which loads over several
 * frames, lives outside the panel under "StartUp" and has to disappear together with the screen
 * that asked for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "config/ConfigManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "game/models/CurrencyModel.h"
#include "game/screens/PreviewLoader.h"
#include "game/screens/PropView.h"

namespace game::test {
namespace {

class PropViewTest : public PanelsTest {
 protected:
  // The booster travels to the panel as context data. The opening animation is over on return, so
  // a test can click straight away.
  engine::GameObject& Open(PropType type) {
    return OpenScreen("PropView", framework::ViewType::Panel, framework::ViewContextData(type, 30.0f));
  }
  // Builds the whole timeline line, because tests compare it as one string: type 6 with op "1"
  // gives event booster {"type":"over","booster_id":"6","op":"1"}. Field order and quotes
  // therefore have to match what the panel logs.
  static std::string Over(int type, const char* op) {
    return std::string(R"(event booster {"type":"over","booster_id":")") + std::to_string(type) + R"(","op":")" + op +
           "\"}";
  }
  // Filters on the event text as well as its name, so other advertisement actions logged under the
  // same event name do not count.
  std::vector<std::string> AdShows() {
    std::vector<std::string> out;
    for (const auto& e : Events("game_ad_action"))
      if (e.find("ad_button_show") != std::string::npos) out.push_back(e);
    return out;
  }
};

TEST_F(PropViewTest, OpeningShowsTheBoosterTextsItsDurationAndOneAdButtonShow) {
  // A duration of 125 s reads 2m5s; none hides the line.
  config::ConfigManager::Instance().ItemConfig[1].BuffDuration = 125;  // CarSpeedUp
  struct Case {
    PropType type;
    bool timed;
    const char* time;
    const char* placement;
  };
  const Case cases[] = {{PropType::CarSpeedUp, true, "Duration: 2m5s", "booster_sc_vehiclespeed"},
                        {PropType::MoneyAdd, false, "", "booster_sc_money"},
                        {PropType::OreGenFixed, false, "", "booster_stand_growth"},
                        {static_cast<PropType>(12), false, "", "empty"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.type));
    // Empties the timeline so that the single button show counted below belongs to this opening
    // and not to the previous case.
    Take();
    engine::GameObject& screen = Open(c.type);
    // The lookup gives null for a type without an item row; the panel must then show an empty
    // title and text.
    const config::ItemConfigItem* item = config::ConfigManager::Instance().GetItemConfig(ToInt(c.type));
    EXPECT_EQ(LabelAt(screen, "Content/Title"), item ? localization::Localization::Get(item->TitleText) : "");
    EXPECT_EQ(LabelAt(screen, "Content/Des"), item ? localization::Localization::Get(item->ContentText) : "");
    EXPECT_EQ(ActiveAt(screen, "Content/time"), c.timed);
    if (c.timed) {
      EXPECT_EQ(LabelAt(screen, "Content/time/Text"), c.time);
    }
    const auto shows = AdShows();
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_NE(shows[0].find(std::string(R"("placement_name":")") + c.placement + "\""), std::string::npos) << shows[0];
    EXPECT_NE(shows[0].find(R"("op":"2")"), std::string::npos) << shows[0];
    // Closes the panel and lets its animation end before the same key is opened for the next
    // booster.
    h.manager().CloseView("PropView");
    te.Seconds(0.4);
  }
}

TEST_F(PropViewTest, DecliningClosesAndLogsOverWithOpOneOnly) {
  engine::GameObject& screen = Open(PropType::PlayerSpeedUp);
  Take();
  ASSERT_TRUE(ClickAt(screen, "Content/btn_close"));
  te.Seconds(0.4);
  EXPECT_FALSE(h.manager().IsShowing("PropView"));
  // The list must match exactly, so the filter does more than find the one line: a "platform" line
  // would mean that an advertisement was played, and an "event resource" line that something was
  // granted.
  EXPECT_EQ(Lines({"event booster", "event resource", "platform"}), (std::vector<std::string>{Over(6, "1")}));
  EXPECT_FALSE(g().buffMgr.HasType(BuffType::PlayerSpeedUp));
}

TEST_F(PropViewTest, ARewardAppliesTheBoosterThenClosesWithOpOneThenOpZero) {
  engine::GameObject& screen = Open(PropType::PlayerSpeedUp);
  Take();
  // The scripted platform calls back inside PlayAd, so the whole chain of advertisement, grant and
  // closing has run when the click returns, and the lines can be read without running a frame.
  ASSERT_TRUE(ClickAt(screen, "Content/btn_ad"));
  const auto lines = Lines({"event booster", "event resource", "platform"});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "platform PlayAd");
  EXPECT_NE(lines[1].find(R"("type":"item","id":"6")"), std::string::npos) << lines[1];  // UseProp
  // Closing logs op "1" just as declining does; the op "0" line after it is what marks the
  // rewarded case.
  EXPECT_EQ(lines[2], Over(6, "1"));
  EXPECT_EQ(lines[3], Over(6, "0"));
  EXPECT_EQ(ads->ads.back().placement, "booster_sc_speed");
  EXPECT_TRUE(g().buffMgr.HasType(BuffType::PlayerSpeedUp));
  te.Seconds(0.4);
  EXPECT_FALSE(h.manager().IsShowing("PropView"));
}

TEST_F(PropViewTest, ARewardReportedTwiceGrantsOnceAndOtherStatusesChangeNothing) {
  engine::GameObject& screen = Open(PropType::MoneyAdd);
  const int64_t before = Models().Currency().Money;
  // Each click takes one queued answer. This first one holds no reward, so the panel stays open
  // and can be clicked again.
  ads->answers.push_back({platform::AdStatus::ShowFailed, platform::AdStatus::Close});
  Take();
  ASSERT_TRUE(ClickAt(screen, "Content/btn_ad"));
  EXPECT_EQ(Lines({"event booster", "event resource"}), std::vector<std::string>{});
  EXPECT_TRUE(h.manager().IsShowing("PropView"));

  // The first reward already starts the closing; the second, reported within the same call, must
  // find the grant done and add neither money nor log lines.
  ads->answers.push_back({platform::AdStatus::RewardUser, platform::AdStatus::RewardUser});
  ASSERT_TRUE(ClickAt(screen, "Content/btn_ad"));
  const auto boosters = Lines({"event booster"});
  EXPECT_EQ(boosters, (std::vector<std::string>{Over(8, "1"), Over(8, "0")}));
  // The money gift of the item row's first parameter, once.
  EXPECT_EQ(Models().Currency().Money, before + 200);
}

TEST_F(PropViewTest, ThePreviewShowsTheBoosterUnderStartUpAndGoesWithTheScreen) {
  engine::GameObject& screen = Open(PropType::DrillUp);
  auto& view = View<screens::PropView>("PropView");
  // The template loads over several frames, so the test waits until the panel holds the preview
  // before looking into it.
  ASSERT_TRUE(Until([&] { return view.displayGo.Get() != nullptr; }));
  engine::GameObject& preview = *view.displayGo;
  EXPECT_EQ(preview.transform()->parent(), startUp->transform());
  EXPECT_EQ(preview.layer(), 8);
  EXPECT_EQ(preview.transform()->position(), engine::Vector3(-20, 0, 0));  // the template's own place
  // The template carries one child for each of 11 boosters; for DrillUp, whose number is 3, only
  // Prop3 may be active.
  for (int i = 1; i <= 11; ++i)
    EXPECT_EQ(preview.transform()->Find("Prop" + std::to_string(i))->gameObject()->activeSelf(), i == 3) << i;
  auto& camera = *preview.transform()->Find("Camera")->GetComponent<engine::Camera>();
  ASSERT_NE(camera.targetTexture(), nullptr);
  EXPECT_EQ(camera.targetTexture()->width(), 512);
  EXPECT_EQ(std::dynamic_pointer_cast<engine::RenderTexture>(camera.targetTexture())->depth(), 16);
  // The mask has just bit 8 set, the layer of the preview and of "StartUp", so the camera draws
  // nothing on other layers.
  EXPECT_EQ(camera.cullingMask(), 1 << 8);
  // The image on the panel must hold the very texture the camera renders into, otherwise it would
  // not show the model.
  EXPECT_EQ(te.Get(screen.GetPath() + "/Content/PreviewBg/Preview").GetComponent<engine::RawImage>()->texture(),
            camera.targetTexture());
  // The model turns: after its 3 s rest it has turned on.
  engine::Transform* model = preview.transform()->Find("Prop3/model");
  te.Seconds(3.5);
  EXPECT_GT(model->localEulerAngles().y, 1.0f);

  h.manager().CloseView("PropView");
  te.Seconds(0.5);
  // The preview is a child of "StartUp" and not of the panel, so it does not vanish with the
  // panel's own objects; closing has to remove it.
  EXPECT_EQ(Previews(), 0);
}

TEST_F(PropViewTest, APreviewThatArrivesAfterItsScreenClosedIsDestroyed) {
  // The owner goes while the template loads: what arrives is destroyed, nothing is handed back.
  auto* owner = te.scene().CreateGameObject("Owner")->AddComponent<engine::Component>();
  engine::Task<engine::Ref<engine::GameObject>> late = screens::LoadPreview("Item_PropDisplay", owner);
  // The owner is destroyed after the load has begun and before it completes. The task still
  // finishes, but with an empty reference.
  te.scene().Destroy(owner->gameObject());
  ASSERT_TRUE(Until([&] { return late.IsDone(); }));
  EXPECT_EQ(late.Result().Get(), nullptr);
  // A frame passes before counting, to let a destruction take effect.
  te.Frames(1);
  EXPECT_EQ(Previews(), 0);
  // The same load for a live owner stays under "StartUp".
  auto* live = te.scene().CreateGameObject("Live")->AddComponent<engine::Component>();
  engine::Task<engine::Ref<engine::GameObject>> kept = screens::LoadPreview("Item_PropDisplay", live);
  ASSERT_TRUE(Until([&] { return kept.IsDone(); }));
  EXPECT_NE(kept.Result().Get(), nullptr);
  EXPECT_EQ(Previews(), 1);
}

TEST_F(PropViewTest, AScreenClosedBeforeItsPreviewArrivesLeavesNoPreview) {
  // Opens without the fixture's helper, whose 0.4 s wait could let the preview arrive. The check
  // below confirms that it is still on its way.
  ASSERT_TRUE(h.Open("PropView", framework::ViewType::Panel, framework::ViewContextData(PropType::DrillUp, 30.0f)));
  auto& view = View<screens::PropView>("PropView");
  ASSERT_EQ(view.displayGo.Get(), nullptr);
  te.scene().Destroy(view.gameObject());
  // The condition is never true, so this simply lets the full time pass, enough for a late preview
  // to show up if one were kept.
  Until([] { return false; }, 1.0);
  EXPECT_EQ(Previews(), 0);
}

}  // namespace
}  // namespace game::test

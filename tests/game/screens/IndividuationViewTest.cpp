/*
 * Opens the profile screen over a running game and checks its two tabs, the upgrade rows bought
 * with stars and the colour swatches, along with the worker preview that both tabs show. State
 * goes into the player, currency and level models before the screen opens; clicks then change it,
 * and the tests read back the models, the labels and the recorded lines. Cases that reopen the
 * screen close it and let some time pass first. The guide tests at the end add tutorial step
 * 10020, which depends on side step 10019 being stored and on the star balance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RawImage.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/PlayerModel.h"
#include "game/screens/IndividuationView.h"
#include "game/screens/PreviewLoader.h"
#include "game/world/PlayerCtrl.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

constexpr const char* kUpgrade = "Content/Upgrade";

class IndividuationViewTest : public PanelsTest {
 protected:
  engine::GameObject& Open() { return OpenScreen("IndividuationView", framework::ViewType::Layer); }
  screens::IndividuationView& view() { return View<screens::IndividuationView>("IndividuationView"); }
  screens::PlayerUpgradeItem& Row(int index) {
    engine::LoopListViewItem* row = view()._upgradeContent->_loopListView->GetShownItemByItemIndex(index);
    EXPECT_NE(row, nullptr);
    return *row->GetComponent<screens::PlayerUpgradeItem>();
  }
  // An empty reference counts as off. So does an active object under a hidden parent, because the
  // whole chain of parents is looked at.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
  template <typename T>
  static bool On(const engine::Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
  }
  static std::string PriceOf(engine::Transform& price) {
    return price.Find("Text")->GetComponent<engine::Text>()->text();
  }
  void SetStars(int64_t stars) { Models().Currency().Star = stars; }
  // Reads the width of each swatch's first child in layout order. The chosen colour shows as 56
  // among widths of 48, so one list tells both which swatch is marked and that no other is.
  std::vector<float> SwatchSizes() {
    std::vector<float> out;
    engine::Transform* layout = view()._skinContent->_layout.Get();
    for (int k = 0; k < layout->childCount(); ++k)
      out.push_back(layout->GetChild(k)->GetChild(0)->GetComponent<engine::RectTransform>()->sizeDelta().x);
    return out;
  }
  // The preview and the worker in the level both carry their mesh at model/look, so one reader
  // serves for the two.
  static engine::Color BodyColor(engine::Transform& character) {
    return character.Find("model/look")->GetComponent<engine::MeshRenderer>()->material()->color();
  }
  // Goes through a whole edit, from activating the field to leaving it. Opening the screen also
  // puts text into the field, and that must not count as an edit.
  void Edit(const std::string& text) {
    engine::InputField& field = *view()._upgradeContent->_inputField;
    field.ActivateInputField();
    field.SetText(text);
    field.DeactivateInputField();
  }
};

TEST_F(IndividuationViewTest, TheNameFieldFallsBackToTheUserIdAndStoresOnlyAnEdit) {
  struct Case {
    const char* saved;
    const char* uid;
    const char* shown;
  };
  // Without a saved name the field shows "User_" and the first six characters of the user id; the
  // shorter id "abc" is used whole. A saved name wins over the id.
  const Case cases[] = {
      {"", "a1b2c3d4e5f6", "User_a1b2c3"}, {"", "abc", "User_abc"}, {"Digger", "a1b2c3d4e5f6", "Digger"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Models().Player().PlayerName = c.saved;
    ads->uid = c.uid;
    Open();
    EXPECT_EQ(view()._upgradeContent->_inputField->text(), c.shown);
    EXPECT_EQ(Models().Player().PlayerName, c.saved) << "nothing stored until an edit";
    h.manager().CloseView("IndividuationView");
    te.Seconds(0.4);
  }
  Models().Player().PlayerName = "";
  Open();
  Edit("Rocky");
  EXPECT_EQ(Models().Player().PlayerName, "Rocky");
  // The empty text replaces "Rocky" in the model instead of being ignored. As the first case above
  // shows, an empty saved name makes the field fall back to the user id.
  Edit("");
  EXPECT_EQ(Models().Player().PlayerName, "") << "an edited empty name is stored empty";
}

TEST_F(IndividuationViewTest, RowsShowPriceGreyOrMaxByLevelAndStars) {
  struct Case {
    int32_t level;
    int64_t stars;
    bool buy, grey, max;
    const char* price;
    const char* from;
  };
  // Worker speed: 1 star at level 1, 3 at level 3, the top level 4.
  const Case cases[] = {{1, 0, false, true, false, "1", "3 > 3.2"},
                        {1, 1, true, false, false, "1", "3 > 3.2"},
                        {3, 2, false, true, false, "3", ""},
                        {3, 3, true, false, false, "3", ""},
                        {4, 99, false, false, true, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " stars " + std::to_string(c.stars));
    // Level and stars are set before opening, as the rows are filled then and do not follow a
    // later change of the star balance.
    g().levels.SetLevel(UpgradeType::Account, 1, c.level);
    SetStars(c.stars);
    engine::GameObject& screen = Open();
    screens::PlayerUpgradeItem& row = Row(0);
    EXPECT_EQ(row.attrType, 1);
    EXPECT_EQ(row._nameText->text(), "Worker Speed");
    EXPECT_EQ(On(row._starBtn), c.buy);
    EXPECT_EQ(On(row._starGrayGo), c.grey);
    EXPECT_EQ(On(row._maxGo), c.max);
    EXPECT_EQ(On(row._desText), !c.max);
    EXPECT_EQ(On(row._levelText), !c.max);
    if (!c.max) {
      EXPECT_EQ(row._levelText->text(), "Lv." + std::to_string(c.level));
      // The price is written on both the grey and the live button, though only one of them is
      // visible, so both are read in every case below the top level.
      EXPECT_EQ(PriceOf(*row._starGrayGo->transform()), c.price);
      EXPECT_EQ(PriceOf(*row._starBtn->transform()), c.price);
    }
    if (*c.from) {
      EXPECT_EQ(row._desText->text(), c.from);
    }
    EXPECT_EQ(LabelAt(screen, std::string(kUpgrade) + "/stars/Text"), std::to_string(c.stars));
    h.manager().CloseView("IndividuationView");
    te.Seconds(0.4);
  }
}

TEST_F(IndividuationViewTest, BuyingPaysStarsRaisesTheAttributeAndLogsTheUpgrade) {
  SetStars(1);
  Open();
  Take();
  // Row 1 is the second row and stands for attribute 2, the "ability" in the logged upgrade. The
  // single star pays exactly its first price.
  ASSERT_TRUE(h.ui().Click(*Row(1)._starBtn->gameObject()));  // carrying capacity
  const auto lines = Lines({"event resource", "msg upgrade_attr", "event upgrade"});
  // The order is part of the check: the star is paid first, then the message goes out, and the
  // upgrade is logged last.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("id":"52","op":"0","amount":"1","before":"1","after":"0","reason_id":"36")"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1], "msg upgrade_attr");
  EXPECT_EQ(lines[2], R"(event upgrade {"type":"upgrade","ability":"2","before_lv":"1","after_lv":"2"})");
  EXPECT_EQ(g().GetAccountAttrLevel(2), 2);
  EXPECT_EQ(Row(1)._levelText->text(), "Lv.2");
  EXPECT_TRUE(On(Row(1)._starGrayGo));
  EXPECT_EQ(LabelAt(te.Get("UI/Layer/UI_IndividuationView"), std::string(kUpgrade) + "/stars/Text"), "0");

  // Stars gained while open change the label at once, the rows only at the next rise.
  Models().Currency().AddStar(5, 0);
  EXPECT_EQ(view()._upgradeContent->_starText->text(), "5");
  EXPECT_TRUE(On(Row(1)._starGrayGo));
  // With five stars the row stays grey until this message arrives. It is sent by hand here; a
  // purchase sends the same one.
  framework::MessageManager::Instance().SendMessage("upgrade_attr");
  EXPECT_TRUE(On(Row(1)._starBtn));
}

TEST_F(IndividuationViewTest, SwatchesMarkTheChosenColourWhichPaintsThePreviewAndTheWorker) {
  // Gives the level's worker a mesh at model/look, the place BodyColor reads, so that painting the
  // worker has something to act on.
  auto* body = te.scene().CreateGameObject("model", board().PlayerCtrl->transform());
  auto* look = te.scene().CreateGameObject("look", body->transform());
  look->AddComponent<engine::MeshFilter>();
  look->AddComponent<engine::MeshRenderer>();
  engine::GameObject& screen = Open();
  // The preview arrives some frames after the screen opens. It has to be there before a colour is
  // chosen, since its paint is checked too.
  ASSERT_TRUE(Until([&] { return view().displayGo.Get() != nullptr; }));
  ASSERT_TRUE(ClickAt(screen, "Content/btn_tab1"));
  EXPECT_EQ(SwatchSizes(), (std::vector<float>{56, 48, 48, 48, 48, 48}));
  Take();
  // Children count from 0, so this is the fourth swatch, and its index 3 is the value that
  // ColorIdx takes.
  engine::Transform* third = view()._skinContent->_layout->GetChild(3);
  ASSERT_TRUE(h.ui().Click(*third->gameObject()));
  EXPECT_EQ(Models().Player().ColorIdx, 3);
  EXPECT_EQ(SwatchSizes(), (std::vector<float>{48, 48, 48, 56, 48, 48}));
  EXPECT_EQ(Lines({"msg player_color_change"}), std::vector<std::string>{"msg player_color_change"});
  const engine::Color chosen{132 / 255.0f, 101 / 255.0f, 80 / 255.0f, 1.0f};
  EXPECT_EQ(BodyColor(*view().displayGo->transform()), chosen);
  EXPECT_EQ(BodyColor(*board().PlayerCtrl->transform()), chosen);
  const auto& image = view()._skinContent->_layout->GetChild(3)->Find("Color")->GetComponent<engine::Image>()->color();
  EXPECT_EQ(image, chosen);
}

TEST_F(IndividuationViewTest, SwitchingTabsRebuildsNothingAndMovesTheMark) {
  engine::GameObject& screen = Open();
  std::vector<engine::GameObject*> rows;
  // The row objects are remembered by address. Finding the same addresses after four tab changes
  // shows that the rows were kept, not built anew.
  for (int i = 0; i < 6; ++i) rows.push_back(Row(i).gameObject());
  for (const int tab : {1, 0, 1, 0}) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(ClickAt(screen, "Content/btn_tab" + std::to_string(tab)));
    EXPECT_EQ(ActiveAt(screen, "Content/btn_tab0/Sel"), tab == 0);
    EXPECT_EQ(ActiveAt(screen, "Content/btn_tab1/Sel"), tab == 1);
    EXPECT_EQ(ActiveAt(screen, kUpgrade), tab == 0);
    EXPECT_EQ(ActiveAt(screen, "Content/Skin"), tab == 1);
  }
  // The skin tab was shown twice, yet it holds six swatches and not twelve.
  EXPECT_EQ(view()._skinContent->_layout->childCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Row(i).gameObject(), rows[static_cast<size_t>(i)]) << i;
}

TEST_F(IndividuationViewTest, ThePreviewStandsUnderStartUpInBothTabsAndGoesWithTheScreen) {
  Open();
  ASSERT_TRUE(Until([&] { return view().displayGo.Get() != nullptr; }));
  engine::GameObject& preview = *view().displayGo;
  // The preview hangs under the start-up object and not under the screen, so it does not vanish
  // along with the screen's own objects. That is why the count of previews is checked after
  // closing.
  EXPECT_EQ(preview.transform()->parent(), startUp->transform());
  EXPECT_EQ(preview.transform()->position(), engine::Vector3(-40, 0, 0));
  const auto texture = screens::PreviewTexture(preview);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(view()._upgradeContent->_rawImage->texture(), texture);
  EXPECT_EQ(view()._skinContent->_rawImage->texture(), texture);
  h.manager().CloseView("IndividuationView");
  te.Seconds(0.5);
  EXPECT_EQ(Previews(), 0);
}

TEST_F(IndividuationViewTest, ShownAgainWhileOpenItKeepsOnePreviewAndItsRows) {
  Open();
  ASSERT_TRUE(Until([&] { return view().displayGo.Get() != nullptr; }));
  engine::GameObject* firstRow = Row(0).gameObject();
  ASSERT_TRUE(h.Open("IndividuationView", framework::ViewType::Layer));
  EXPECT_EQ(Showing("IndividuationView"), 1u);
  // The condition is never true, so this simply runs for half a second. A second preview that
  // loads late would have appeared by then and be counted below.
  Until([] { return false; }, 0.5);
  EXPECT_EQ(Previews(), 1);
  EXPECT_NE(view().displayGo.Get(), nullptr);
  EXPECT_EQ(Row(0).gameObject(), firstRow);
  EXPECT_EQ(view()._skinContent->_layout->childCount(), 1) << "the skin tab is built on its first showing only";
}

TEST_F(IndividuationViewTest, TheWorkerTakesTheSavedColourWhenItStarts) {
  // The colour is saved before the worker exists, and no colour message is sent. The mesh is added
  // after the component but before the first frame, which is when the worker paints it.
  Models().Player().ChangeColorIdx(5);
  auto* worker = te.scene().CreateGameObject("Worker2")->AddComponent<PlayerCtrl>();
  auto* body = te.scene().CreateGameObject("model", worker->transform());
  te.scene().CreateGameObject("look", body->transform())->AddComponent<engine::MeshRenderer>();
  te.Frames(1);
  EXPECT_EQ(BodyColor(*worker->transform()), (engine::Color{249 / 255.0f, 218 / 255.0f, 197 / 255.0f, 1.0f}));
}

class ProfileGuideTest : public IndividuationViewTest {
 protected:
  // Hints are keyed by transform, so this asks whether the hand points at this row's star button
  // and not at the row itself.
  bool Hand(screens::PlayerUpgradeItem& row) {
    return g().uiGuideCtrl->activeGuides.count(engine::Ref<engine::Transform>(row._starBtn->transform())) > 0;
  }
};

TEST_F(ProfileGuideTest, Step10020PointsAtTheFirstStarButtonAndEndsWithItsPurchase) {
  // Step 10020 needs side step 10019 in the storage, so setting the main step is not enough. One
  // star is exactly the first row's price at level 1, which makes the purchase possible.
  SetStep(10019);
  Models().Storage().addGuideSpecialStep(10019);
  SetStars(1);
  Take();
  Open();
  ASSERT_TRUE(Until([&] { return !Events("guide").empty(); }, 2.0));
  EXPECT_EQ(Events("guide"), std::vector<std::string>{R"({"type":"guide_start","step":"10020","op":"1"})"});
  ASSERT_TRUE(Hand(Row(0)));
  Take();
  ASSERT_TRUE(h.ui().Click(*Row(0)._starBtn->gameObject()));
  // Both lines come from one click. The guide's own reaction runs after the button's normal
  // action, so the hint does not swallow the purchase.
  const auto lines = Lines({"event upgrade", "event guide"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].find("event upgrade"), 0u) << "the button's own purchase first";
  EXPECT_NE(lines[1].find(R"("type":"guide_end","step":"10020")"), std::string::npos) << lines[1];
  EXPECT_TRUE(Models().Storage().hasGuideSpecialStep(10020));
  EXPECT_FALSE(Hand(Row(0)));
}

TEST_F(ProfileGuideTest, Step10020EndsAtOnceWithoutAHandWhenTheStarsFallShortAndNeverRunsTwice) {
  SetStep(10019);
  Models().Storage().addGuideSpecialStep(10019);
  // With no star the first row cannot be bought, so a hand would point at something the player
  // cannot do. The step then logs its start and its end together and is stored as done.
  SetStars(0);
  Take();
  Open();
  ASSERT_TRUE(Until([&] { return Events("guide").size() >= 2; }, 2.0));
  const auto guide = Events("guide");
  ASSERT_EQ(guide.size(), 2u);
  EXPECT_EQ(guide[0], R"({"type":"guide_start","step":"10020","op":"1"})");
  EXPECT_NE(guide[1].find(R"("type":"guide_end","step":"10020")"), std::string::npos);
  EXPECT_FALSE(Hand(Row(0)));
  EXPECT_TRUE(Models().Storage().hasGuideSpecialStep(10020));
  h.manager().CloseView("IndividuationView");
  te.Seconds(0.4);
  Take();
  // The second opening finds 10020 already stored and logs nothing. No event can be waited for
  // here, so a fixed half second is given instead.
  Open();
  te.Seconds(0.5);
  EXPECT_TRUE(Events("guide").empty());
}

TEST_F(ProfileGuideTest, Step10020WaitsForItsSideStepBefore) {
  SetStep(10019);
  // Five stars would pay for the first row, so the missing side step 10019 is the one thing that
  // holds the hint back.
  SetStars(5);
  Take();
  Open();
  te.Seconds(0.5);
  EXPECT_TRUE(Events("guide").empty());
  EXPECT_FALSE(Hand(Row(0)));
}

}  // namespace
}  // namespace game::test

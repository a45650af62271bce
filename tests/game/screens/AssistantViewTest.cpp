/*
 * Drives the office screen, where assistants are hired and upgraded, and checks what its rows
 * show, what a tap pays and logs, and how the preview models and the guide steps follow the
 * screen's life. A test first sets up money, hired assistants or the guide step, then opens the
 * office and reads the rows back as short strings of visible parts. Taking the timeline empties
 * it, so a test that checks the log takes it just before the action and again after. Hires,
 * preview loading and closing need frames, hence the waits on conditions and the steps of game
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UpgradeScreensFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/ui/RawImage.h"
#include "framework/message/MessageManager.h"
#include "game/world/BuildingItem.h"
#include "game/world/CameraCtrl.h"

namespace game::test {
namespace {

using screens::AssistantItem;
using screens::AssistantView;

class AssistantViewTest : public UpgradeScreensTest {
 protected:
  // Writes the property straight into the game, with no payment. Reading it first keeps the fields
  // not set here. The tests call it before they open the office, so the rows are filled from the
  // hired state.
  void Hire(int32_t id, int32_t speed = 1, int32_t carry = 1) {
    persistence::RobotProperty p = g().GetAssitantProperty(id);
    p.unlock = true;
    p.speed_level = speed;
    p.carry_level = carry;
    g().SetAssitantProperty(id, p);
  }
  /// The parts of a locked row that show: "hire", "grey", "ad".
  static std::string LockState(const AssistantItem& row) {
    // The result names each visible part, so one comparison also proves the other buttons hidden:
    // "ad" means that neither the live nor the grey hire button shows.
    std::string out;
    for (const auto& [path, part] : std::vector<std::pair<const char*, const char*>>{
             {"BtnHire", "hire"}, {"BtnHireHide", "grey"}, {"BtnAD", "ad"}})
      if (Shown(row.LockChild(path))) Append(out, part);
    return out;
  }
  /// The parts of a hired row's block that show: "ad", "cash", "grey", "max", "from", "level".
  static std::string BlockState(const AssistantItem& row, const char* block) {
    // The words come in the order of the list below, not in layout order, so an expected string
    // must follow it: "ad cash from level" matches, "cash ad from level" does not.
    std::string out;
    for (const auto& [path, part] : std::vector<std::pair<const char*, const char*>>{{"BtnAD", "ad"},
                                                                                     {"BtnCash", "cash"},
                                                                                     {"BtnCashGray", "grey"},
                                                                                     {"Layout/MaxText", "max"},
                                                                                     {"Layout/From", "from"},
                                                                                     {"Layout/LevelText", "level"}})
      if (Shown(row.UnlockChild((std::string(block) + "/" + path).c_str()))) Append(out, part);
    return out;
  }
  // Counts the entries only; one per assistant row is expected. A test that uses an entry still
  // has to check that it is not null.
  bool PreviewsReady(AssistantView* view) { return view && view->displayGoList.size() == 4; }
};

TEST_F(AssistantViewTest, LockedRowsOfferHiringByTheTableForMoneyOrAnAdvertisement) {
  // The table: 1 free, 2 for 300, 3 by advertisement, 4 for 1500.
  struct Case {
    int64_t money;
    const char* states[4];
    const char* prices[4];
  };
  // The second row costs 300, so 299 and 300 test both sides of the price: money equal to the
  // price is enough. The free first row and the advertisement row look the same at any of these
  // sums. Both hire buttons carry the price text, even while hidden, which is why the prices don't
  // change between cases.
  const Case cases[] = {{0, {"hire", "grey", "ad", "grey"}, {"FREE", "300", "FREE", "1.5K"}},
                        {300, {"hire", "hire", "ad", "grey"}, {"FREE", "300", "FREE", "1.5K"}},
                        {299, {"hire", "grey", "ad", "grey"}, {"FREE", "300", "FREE", "1.5K"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    SetMoney(c.money);
    // Drops what earlier cases logged, so that the advertisement check below sees this opening
    // alone.
    Take();
    AssistantView* view = OpenOffice();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->_loopList->ShownItemCount(), 4);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      AssistantItem* row = view->ShownRow(k);
      // Rows count from 0, assistants from 1.
      EXPECT_EQ(row->assistId, k + 1);
      EXPECT_TRUE(Shown(row->_lockObj.Get()));
      EXPECT_FALSE(Shown(row->_unlockObj.Get()));
      EXPECT_EQ(LockState(*row), c.states[k]);
      EXPECT_EQ(TextOf(row->LockChild("BtnHire/CashText")), c.prices[k]);
      EXPECT_EQ(TextOf(row->LockChild("BtnHireHide/CashText")), c.prices[k]);
    }
    EXPECT_EQ(TextOf(view->ShownRow(0)->transform()->Find("IconBg/NameText")->gameObject()), "Sam");
    // Only the advertisement hire logs its button.
    EXPECT_EQ(AdShows(Take()), (std::vector<std::string>{"hire_assistant_3"}));
    // The next case opens a new office, so its rows are filled with that case's money.
    Close("AssistantView");
  }
}

TEST_F(AssistantViewTest, HiredRowsShowEachAttributeByLevelAgainstTheMaximumAndMoney) {
  const int32_t top = g().GetAssitantAttrMaxLevel(1, ToInt(AssistantAttribute::Capacity));
  Hire(1, 2, top);
  // The last argument is the level. The entry of the current level holds the price of leaving it,
  // so level 2 gives the cost of going to level 3.
  const auto* speed2 = config::ConfigManager::Instance().GetRobotConfig(1, 1, 2);
  ASSERT_NE(speed2, nullptr);
  SetMoney(speed2->UpgradeCosts);
  Take();
  AssistantView* view = OpenOffice();
  AssistantItem* row = view->ShownRow(0);
  EXPECT_TRUE(Shown(row->_unlockObj.Get()));
  EXPECT_FALSE(Shown(row->_lockObj.Get()));
  // At the top level nothing is left to buy, so the advertisement, the cash buttons and the level
  // texts must all be hidden.
  EXPECT_EQ(BlockState(*row, "Buff1"), "max");                 // capacity at the top
  EXPECT_EQ(BlockState(*row, "Buff2"), "ad cash from level");  // money equal to the cost
  EXPECT_EQ(TextOf(row->UnlockChild("Buff2/Layout/LevelText")), "Lv.2");
  EXPECT_EQ(TextOf(row->UnlockChild("Buff2/Layout/From")), "2.2");
  EXPECT_EQ(TextOf(row->UnlockChild("Buff2/Layout/From/To")), "2.4");
  EXPECT_EQ(TextOf(row->UnlockChild("Buff2/Layout/NameText")), "Move Speed");
  EXPECT_EQ(TextOf(row->UnlockChild("Buff2/BtnCash/Text")), std::to_string(speed2->UpgradeCosts));
  // The first row logs its speed button but none for capacity, which is at its maximum. The second
  // name comes from the third row, still locked.
  EXPECT_EQ(AdShows(Take()), (std::vector<std::string>{"upgrade_assistant_speed_1", "hire_assistant_3"}));
  Close("AssistantView");

  // One coin below the price swaps the cash button for the grey one, while the advertisement stays
  // on offer. The office was closed above and is opened again to fill the row with the new sum.
  SetMoney(speed2->UpgradeCosts - 1);
  view = OpenOffice();
  EXPECT_EQ(BlockState(*view->ShownRow(0), "Buff2"), "ad grey from level");
}

TEST_F(AssistantViewTest, AHireForMoneyPaysWithReason33ThenTheRowTurnsToTheHiredLayout) {
  SetMoney(1000);
  AssistantView* view = OpenOffice();
  AssistantItem* row = view->ShownRow(1);
  Take();
  ASSERT_TRUE(h.ui().Click(*row->LockChild("BtnHire")));
  // The row does not change its layout within the click, so frames must run before the log is
  // taken.
  ASSERT_TRUE(Until([&] { return Shown(view->ShownRow(1)->_unlockObj.Get()); }));
  const std::vector<std::string> t = Take();
  // First positions in the log, with -1 for not found. Because the payment is asserted to be at 0
  // or later, the comparison below also fails when the announcement is missing.
  int paid = -1, announced = -1;
  for (int i = 0; i < static_cast<int>(t.size()); ++i) {
    if (paid < 0 && t[static_cast<size_t>(i)].rfind("event resource", 0) == 0) paid = i;
    if (announced < 0 && t[static_cast<size_t>(i)] == "msg upgrade_attr") announced = i;
  }
  ASSERT_GE(paid, 0);
  EXPECT_LT(paid, announced);
  EXPECT_NE(t[static_cast<size_t>(paid)].find("\"reason_id\":\"33\""), std::string::npos)
      << t[static_cast<size_t>(paid)];
  // 1000 less the second assistant's price of 300.
  EXPECT_EQ(Models().Currency().Money, 700);
  EXPECT_TRUE(g().GetAssitantProperty(2).unlock);

  // Its capacity for money: reason 34.
  const auto* carry1 = config::ConfigManager::Instance().GetRobotConfig(2, 2, 1);
  ASSERT_NE(carry1, nullptr);
  Take();
  ASSERT_TRUE(h.ui().Click(*view->ShownRow(1)->UnlockChild("Buff1/BtnCash")));
  // A new hire starts at level 1, so one purchase gives 2.
  EXPECT_EQ(g().GetAssitantProperty(2).carry_level, 2);
  const std::vector<std::string> up = Take();
  bool reason34 = false;
  for (const std::string& line : up)
    if (line.rfind("event resource", 0) == 0 && line.find("\"reason_id\":\"34\"") != std::string::npos) reason34 = true;
  EXPECT_TRUE(reason34);
  EXPECT_EQ(Models().Currency().Money, 700 - carry1->UpgradeCosts);
}

/// Reports every advertisement's reward twice.
class TwiceRewardPlatform : public TimelinePlatform {
 public:
  // Calls back twice before it returns, so the second reward arrives while the click is still
  // being handled. Each call is recorded once, which makes the size of the list the number of
  // advertisements played, not of rewards. An empty callback is skipped.
  void PlayAd(std::string_view format, std::string_view placement, std::string_view ext,
              platform::AdCallback act) override {
    ads.push_back({std::string(format), std::string(placement), std::string(ext)});
    for (int i = 0; i < 2; ++i)
      if (act) act(platform::AdInfo{std::string(format), std::string(placement), platform::AdStatus::RewardUser});
  }
};

TEST_F(AssistantViewTest, AnAdvertisementHireReportedTwiceHiresOnceAndAnUpgradeRisesOnce) {
  auto p = std::make_unique<TwiceRewardPlatform>();
  // The helper takes ownership in the next line; this plain pointer is kept to read the record and
  // holds only while that platform stays installed.
  TwiceRewardPlatform* ads = p.get();
  platform::PlatformHelper::SetPlatform(std::move(p));
  AssistantView* view = OpenOffice();
  Take();
  ASSERT_TRUE(h.ui().Click(*view->ShownRow(2)->LockChild("BtnAD")));
  ASSERT_TRUE(Until([&] { return Shown(view->ShownRow(2)->_unlockObj.Get()); }));
  ASSERT_EQ(ads->ads.size(), 1u);
  EXPECT_EQ(ads->ads[0].placement, "hire_assistant_3");
  const std::vector<std::string> t = Take();
  // One announcement and one hire event, though the reward came twice.
  EXPECT_EQ(std::count(t.begin(), t.end(), "msg upgrade_attr"), 1);
  EXPECT_EQ(
      std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.find("hire_asst") != std::string::npos; }),
      1);

  ASSERT_TRUE(h.ui().Click(*view->ShownRow(2)->UnlockChild("Buff2/BtnAD")));
  EXPECT_EQ(ads->ads.back().placement, "upgrade_assistant_speed_3");
  // From level 1 to 2; counting both rewards would give 3.
  EXPECT_EQ(g().GetAssitantProperty(3).speed_level, 2);
}

TEST_F(AssistantViewTest, PreviewsStandAtTheirPlacesOnThePreviewLayerAndGoWithTheOffice) {
  AssistantView* view = OpenOffice();
  ASSERT_TRUE(Until([&] { return PreviewsReady(view); }));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* go = view->displayGoList[static_cast<size_t>(i)].Get();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), startUp_->transform());
    // The previews stand 10 apart, from x = 20 for the first to x = 50 for the fourth.
    EXPECT_EQ(go->transform()->position(), engine::Vector3(10.0f * static_cast<float>(i + 2), 0.0f, 0.0f));
    EXPECT_EQ(go->layer(), 8);
    // Each preview holds all four models and shows just the one of its assistant: for i = 2,
    // "model3" is active and the other three are not.
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(go->transform()->Find("model" + std::to_string(k))->gameObject()->activeSelf(), k == i + 1) << k;
    auto* display = go->GetComponent<screens::RobotDisplayItem>();
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->renderTexture, nullptr);
    EXPECT_EQ(display->renderTexture->width(), 256);
    EXPECT_EQ(display->renderTexture->height(), 256);
    EXPECT_EQ(display->renderTexture->depth(), 16);
    auto* camera = go->transform()->Find("Camera")->GetComponent<engine::Camera>();
    EXPECT_EQ(camera->targetTexture(), display->renderTexture);
    // The mask has just the bit of layer 8, the layer checked above, so this camera draws nothing
    // from other layers.
    EXPECT_EQ(camera->cullingMask(), 1 << 8);
    // The row of item i shows preview i.
    auto* raw =
        view->_loopList->GetShownItemByItemIndex(i)->transform()->Find("IconBg/Icon")->GetComponent<engine::RawImage>();
    EXPECT_EQ(raw->texture(), display->renderTexture);
  }
  // A refill keeps each row's preview.
  framework::MessageManager::Instance().SendMessage("upgrade_attr");
  EXPECT_EQ(view->ShownRow(3)->transform()->Find("IconBg/Icon")->GetComponent<engine::RawImage>()->texture(),
            view->displayGoList[3]->GetComponent<screens::RobotDisplayItem>()->renderTexture);
  // Copied before closing because the list belongs to the view. The references turn false once
  // their objects are destroyed.
  std::vector<engine::Ref<engine::GameObject>> previews = view->displayGoList;
  Close("AssistantView");
  // Lets a frame pass so that the destruction takes effect before the references are read.
  te.Frames(1);
  for (const auto& p : previews) EXPECT_FALSE(p);
  EXPECT_EQ(startUp_->transform()->childCount(), 0);
}

TEST_F(AssistantViewTest, APreviewThatArrivesAfterItsOfficeWentIsNotKept) {
  ASSERT_TRUE(h.Open("AssistantView", framework::ViewType::Panel));
  auto* view = dynamic_cast<AssistantView*>(h.manager().GetViewComp("AssistantView"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->displayGoList.empty());  // the preview template has not arrived yet
  // Destroys the screen's object directly instead of closing it through the manager, which must
  // still report it as gone.
  te.scene().Destroy(view->gameObject());
  te.Frames(1);
  EXPECT_FALSE(h.manager().IsShowing("AssistantView"));
  te.Seconds(1.0);
  // The condition never holds, so each call runs for its full 0.01 seconds, about 0.2 seconds in
  // all.
  for (int i = 0; i < 20; ++i) Until([] { return false; }, 0.01);  // real time for the bundle read
  EXPECT_EQ(startUp_->transform()->childCount(), 0);
}

TEST_F(AssistantViewTest, AnOfficeClosedWhileItsPreviewsArriveLeavesNoneBehind) {
  ASSERT_TRUE(h.Open("AssistantView", framework::ViewType::Panel));
  // Closes at once, without waiting for the previews as the test above with four of them does.
  h.manager().CloseView("AssistantView");
  ASSERT_TRUE(Until([&] { return !h.manager().IsShowing("AssistantView"); }));
  te.Seconds(0.5);
  EXPECT_EQ(startUp_->transform()->childCount(), 0);
}

TEST_F(AssistantViewTest, OpeningAtStep10016MovesTo10017AndTheHireHandsCompletionOutlivesTheOffice) {
  // The completion checked at the end needs both: it changes the state of the building and starts
  // a camera animation.
  CameraCtrl* ctrl = AddCameraCtrl();
  BuildingItem* building = AddBuilding("BuildPlayerUpgrade", BuildType::PlayerUpgrade);
  board().BuildPlayerUpgrade = building;
  te.Frames(1);
  SetStep(10016);
  AssistantView* view = OpenOffice();
  // The hand appears some frames after opening, and the row may not exist yet, so it is tested
  // first.
  ASSERT_TRUE(Until([&] { return view->ShownRow(0) && HandOn(view->ShownRow(0)->LockChild("BtnHire")); }));
  EXPECT_EQ(Models().Storage().guideSubStep(), 10017);
  EXPECT_FALSE(Shown(view->_closeBtn));
  EXPECT_TRUE(GuideLine(Take()).empty());  // the office logs no start
  ASSERT_TRUE(h.ui().Click(*view->ShownRow(0)->LockChild("BtnHire")));
  EXPECT_TRUE(g().GetAssitantProperty(1).unlock);  // the button's own hire
  EXPECT_EQ(GuideLine(Take()), (std::vector<std::string>{"end 10017"}));
  EXPECT_EQ(Models().Storage().guideSubStep(), 10018);
  EXPECT_TRUE(guide().activeGuides.empty());
  // Stops short of the half second: the office has already closed, but the completion has not yet
  // taken effect. The next 0.2 seconds bring the total to 0.65.
  te.Seconds(0.45);
  EXPECT_FALSE(h.manager().IsShowing("AssistantView"));
  EXPECT_FALSE(Models().Storage().IsAdInterUnlock());
  te.Seconds(0.2);  // past the half second: the office is gone, the completion goes on
  EXPECT_EQ(g().GetBuildingState(ToInt(BuildType::PlayerUpgrade)), ToInt(BuildState::CanBuild));
  EXPECT_TRUE(Models().Storage().IsAdInterUnlock());
  EXPECT_TRUE(ctrl->IsAniming());
}

TEST_F(AssistantViewTest, AtStep10017WithTheFirstAssistantHiredTheStepMovesOnWithoutAHand) {
  Hire(1);
  SetStep(10017);
  AssistantView* view = OpenOffice();
  ASSERT_TRUE(Until([&] { return Models().Storage().guideSubStep() == 10018; }));
  EXPECT_TRUE(guide().activeGuides.empty());
  EXPECT_TRUE(Shown(view->_closeBtn));
  // Longer than the office took to close after the hand's tap in the test above; here it must stay
  // open.
  te.Seconds(0.5);
  EXPECT_TRUE(h.manager().IsShowing("AssistantView"));
}

}  // namespace
}  // namespace game::test

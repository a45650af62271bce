/*
 * Checks the daily quest screen against its models: rows in table order, claiming with its payment
 * and coin flight, the countdown to UTC midnight and the change of day. Tests push progress, money
 * or the clock into the models and read the texts and marks of the open screen. The clock stands
 * where a test sets it while frames run, so real dates and game time move separately, and a
 * countdown text changes only after enough game time has passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "engine/ui/Slider.h"
#include "framework/util/StringUtil.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/screens/DailyQuestView.h"
#include "game/screens/RewardFlights.h"
#include "localization/LocalizationUtil.h"

namespace game::test {
namespace {

// 2023-11-14 00:00:00 UTC, the day of the harness's clock, in Unix seconds.
constexpr int64_t kDayStart = 1'699'920'000;

class DailyQuestViewTest : public PanelsTest {
 protected:
  engine::GameObject& Open() { return OpenScreen("DailyQuestView", framework::ViewType::Layer); }
  screens::DailyQuestView& view() { return View<screens::DailyQuestView>("DailyQuestView"); }
  // Takes the position in the list, from 0, not the quest id. The row is looked up on each call,
  // so call again after a change to read the row now shown there.
  screens::DailyQuestItem& Row(int index) {
    engine::LoopListViewItem* row = view()._loopList->GetShownItemByItemIndex(index);
    EXPECT_NE(row, nullptr);
    return *row->GetComponent<screens::DailyQuestItem>();
  }
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
  // Reads the mark's own flag, so a hidden parent does not matter here, unlike in On.
  static bool Red(screens::DailyQuestItem& row) {
    return row._claimBtn->transform()->Find("Red")->gameObject()->activeSelf();
  }
  /// Coin flights flying now: active copies of the template.
  int Flights() {
    // The template lies under the same parent and is left out by being inactive.
    engine::Transform* parent = view()._coinAnimItem->transform()->parent();
    int n = 0;
    for (int i = 0; i < parent->childCount(); ++i) {
      engine::Transform* c = parent->GetChild(i);
      if (c->GetComponent<screens::CoinAnimItem>() && c->gameObject()->activeSelf()) ++n;
    }
    return n;
  }
  // The clock counts in milliseconds.
  void SetUtc(int64_t seconds) { h.clock().Set(seconds * 1000); }
};

TEST_F(DailyQuestViewTest, EveryQuestIsListedInTableOrderWithItsProgressOrNone) {
  // Done before opening, so the rows show it from their first fill. Ten rocks give 10/30 in quest
  // 2 and 10/100 in quest 6.
  Models().DailyQuest().DoTask(2, 10);  // breaking rocks: quests 2 and 6
  Open();
  const auto& table = config::ConfigManager::Instance().DailyQuestConfigItems;
  ASSERT_EQ(view()._loopList->itemCount(), static_cast<int>(table.size()));
  struct Case {
    int index, quest;
    const char* text;
    const char* reward;
    const char* progress;
    float slider;
    bool red, mask, claimed;
  };
  // The login of the day counted when the models started.
  const Case cases[] = {{0, 1, "Log in ×1", "100", "1/1", 1.0f, true, false, false},
                        {1, 2, "", "150", "10/30", 10.0f / 30.0f, false, true, false},
                        {2, 3, "", "200", "0/100", 0.0f, false, true, false},
                        {5, 6, "", "400", "10/100", 0.1f, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quest);
    screens::DailyQuestItem& row = Row(c.index);
    EXPECT_EQ(row.configItem.QuestID, c.quest);
    EXPECT_EQ(row._desText->text(), localization::LocalizationUtil::GetLocalValue(
                                        table[static_cast<size_t>(c.index)].Text, std::to_string(row.configItem.Para)));
    // An empty text means that the wording is compared with the localized table text alone.
    if (*c.text) {
      EXPECT_EQ(row._desText->text(), c.text);
    }
    EXPECT_EQ(row._rewardText->text(), c.reward);
    EXPECT_EQ(row._progressText->text(), c.progress);
    EXPECT_FLOAT_EQ(row._slider->value(), c.slider);
    EXPECT_EQ(Red(row), c.red);
    EXPECT_EQ(On(row._claimMask), c.mask);
    EXPECT_EQ(On(row._claimedGo), c.claimed);
  }
}

TEST_F(DailyQuestViewTest, AFinishedQuestIsClaimedOnceWithItsMoneyAndACoinFlight) {
  engine::GameObject& screen = Open();
  const int64_t before = Models().Currency().Money;
  // Clears the log, so the claim events counted below come from this tap.
  Take();
  screens::DailyQuestItem& row = Row(0);
  ASSERT_TRUE(h.ui().Click(*row._claimBtn->gameObject()));
  EXPECT_EQ(Models().Currency().Money, before + 100);
  EXPECT_EQ(LabelAt(screen, "Content/money/Text"), framework::StringUtil::FormatMoney(before + 100, 1));
  EXPECT_EQ(Flights(), 1);
  screens::DailyQuestItem& claimed = Row(0);
  EXPECT_FALSE(Red(claimed));
  EXPECT_TRUE(On(claimed._claimMask));
  EXPECT_TRUE(On(claimed._claimedGo));
  const auto claims = Events("daily_quests");
  ASSERT_EQ(claims.size(), 1u);
  // A second tap lands on the cover and pays nothing.
  claimed.OnClickClaimBtn();
  EXPECT_EQ(Models().Currency().Money, before + 100);
  EXPECT_EQ(Events("daily_quests").size(), 1u);
  // The flight lands and goes.
  ASSERT_TRUE(Until([&] { return Flights() == 0; }));
}

TEST_F(DailyQuestViewTest, EveryMoneyGainButASalePilesPlaysACoinFlight) {
  Open();
  const int64_t before = Models().Currency().Money;
  // The second argument is the reason. Reasons 0 and 31 each start a flight, while reason 1, the
  // sale pile, does not.
  Models().Currency().AddMoney(50, 0);
  Models().Currency().AddMoney(70, 31);
  EXPECT_EQ(Flights(), 2);
  Models().Currency().AddMoney(30, 1);  // the model sends no "Update_Money_Add" for a sale pile
  EXPECT_EQ(Flights(), 2);
  // The label includes the gain without a flight: 50 + 70 + 30 = 150.
  EXPECT_EQ(view()._moneyText->text(), framework::StringUtil::FormatMoney(before + 150, 1));
}

TEST_F(DailyQuestViewTest, TheCountdownToUtcMidnightRefreshesOnceAGameSecond) {
  SetUtc(kDayStart + 12 * 3600);
  Open();
  SetUtc(kDayStart + 86399);  // 23:59:59 UTC
  // The next refresh comes within a game second.
  int frames = 0;
  // The text follows the new clock at the next refresh, not at once; the frame limit ends the loop
  // if none comes.
  while (view()._countdownText->text() != "Resets in 00:00:01" && frames < 61) {
    te.Frames(1);
    ++frames;
  }
  EXPECT_EQ(view()._countdownText->text(), "Resets in 00:00:01");
  EXPECT_LE(frames, 61);
  // 18,062 seconds before midnight, which is 5 hours, 1 minute and 2 seconds.
  SetUtc(kDayStart + 86400 - 3600 * 5 - 62);
  te.Seconds(0.5);
  EXPECT_EQ(view()._countdownText->text(), "Resets in 00:00:01") << "not yet a game second";
  // Together with the half second before, 1.1 game seconds since the last refresh, enough for the
  // next one.
  te.Seconds(0.6);
  EXPECT_EQ(view()._countdownText->text(), "Resets in 05:01:02");
}

TEST_F(DailyQuestViewTest, ANewDayWhileOpenEmptiesEveryRowAndCountsTheLoginAgain) {
  // Fills quest 2 to its full 30, so the reset below has progress to clear.
  Models().DailyQuest().DoTask(2, 30);
  Open();
  Row(0).OnClickClaimBtn();
  ASSERT_TRUE(On(Row(0)._claimedGo));
  ASSERT_EQ(Row(1)._progressText->text(), "30/30");
  // Five seconds into the next day. The model notices the new day in the check that follows, and
  // the open rows must change without reopening.
  SetUtc(kDayStart + 86400 + 5);
  Models().DailyQuest().CheckRefresh();
  EXPECT_EQ(Row(0)._progressText->text(), "1/1");
  EXPECT_FALSE(On(Row(0)._claimedGo));
  EXPECT_TRUE(Red(Row(0)));
  EXPECT_EQ(Row(1)._progressText->text(), "0/30");
  EXPECT_TRUE(On(Row(1)._claimMask));
  // Passes the next refresh of the countdown: 86,400 - 5 seconds leaves 23:59:55.
  te.Seconds(1.1);
  EXPECT_EQ(view()._countdownText->text(), "Resets in 23:59:55");
}

}  // namespace
}  // namespace game::test

/*
 * Checks which text a lookup returns and when a change of language notifies subscribers. Most
 * tests build a small table through InitWithFullRow, change the code with SetLanguage,
 * SelectLanguage or LoadAndSelect, and then compare Get, Language and a call counter. Localization
 * keeps its state in statics shared by the whole process, so a test that needs a second fresh
 * start in its own body has to call Reset again. Where a test subscribes also matters, because
 * Init itself raises a notification when the table has rows and the code is supported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalizationFixture.h"

namespace localization::test {
namespace {

class LookupTest : public LocalizationTest {
 protected:
  /// Init with a bootstrap table of one row that has every supported column, Chinese and an
  /// empty Spanish cell.
  void InitWithFullRow(const char* lan = "en") {
    // Each text names its own code, so a failed comparison shows which column was read. The file
    // has to be written before Init, which reads it. The second row leaves the other columns out
    // altogether, unlike the empty Spanish cell of the first.
    WriteResource("Config/LanguageConfig.json", Table({Row("k", {{"Chinese", "zh-text"},
                                                                 {"English", "en-text"},
                                                                 {"Hindi", "hi-text"},
                                                                 {"Indonesian", "id-text"},
                                                                 {"Portuguese", "pt-text"},
                                                                 {"Spanish", ""},
                                                                 {"French", "fr-text"},
                                                                 {"German", "de-text"},
                                                                 {"Japanese", "ja-text"},
                                                                 {"Korean", "ko-text"},
                                                                 {"Malay", "ms-text"},
                                                                 {"Thai", "th-text"},
                                                                 {"Vietnamese", "vi-text"}}),
                                                       Row("partial", {{"English", "only English"}})}));
    // The default configuration replaces the initial known list: "zh" is known before this call
    // and unsupported after it.
    Localization::Init(lan, LanguagePathConfig{});
  }
};

TEST_F(LookupTest, BeforeInitEveryLookupIsEmptyAndTheInitialCodesAreKnown) {
  EXPECT_EQ(Localization::Get("k"), "");
  EXPECT_EQ(Localization::Get(""), "");
  EXPECT_FALSE(Localization::Exists("k"));
  EXPECT_FALSE(Localization::Language().has_value());
  EXPECT_FALSE(Localization::localizationHasBeenSet());
  // Being known and having a column are separate things: "zh" and "in" are in this list, yet the
  // next test shows both reading the English column.
  EXPECT_EQ(Localization::KnownLanguages(), (std::vector<std::string>{"zh", "en", "in", "id", "pt"}));
  EXPECT_TRUE(Localization::LanguageDic().empty());
  // Nothing to select from an empty table.
  EXPECT_FALSE(Localization::LoadAndSelect("en"));
}

TEST_F(LookupTest, EveryCodeReadsItsOwnColumnAndAnyOtherCodeReadsEnglish) {
  InitWithFullRow();
  // The first twelve codes have a column of their own; the last eight fall back to English.
  // Matching is exact, so "Fr" and "pt-BR" do not find French or Portuguese, and "zh" gives
  // "en-text" although the row holds "zh-text".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"en", "en-text"}, {"hi", "hi-text"},    {"id", "id-text"},    {"pt", "pt-text"}, {"th", "th-text"},
      {"vi", "vi-text"}, {"es", ""},           {"ms", "ms-text"},    {"ko", "ko-text"}, {"ja", "ja-text"},
      {"fr", "fr-text"}, {"de", "de-text"},    {"zh", "en-text"},    {"in", "en-text"}, {"EN", "en-text"},
      {"Fr", "en-text"}, {"pt-BR", "en-text"}, {"de_DE", "en-text"}, {"", "en-text"},   {"xx", "en-text"},
  };
  for (const auto& [code, text] : cases) {
    Localization::SetLanguage(code);
    // The fallback happens when a text is read; the stored code stays as it was written.
    EXPECT_EQ(Localization::Language(), code);
    EXPECT_EQ(Localization::Get("k"), text) << "code '" << code << "'";
  }
}

TEST_F(LookupTest, AnEmptyCellStaysEmptyWithoutFallingBackToEnglish) {
  InitWithFullRow("es");
  EXPECT_EQ(Localization::Get("k"), "");
  EXPECT_EQ(Localization::Get("partial"), "");  // a column missing from the row reads as empty
  // Exists asks for the row, not for a text in the current language.
  EXPECT_TRUE(Localization::Exists("partial"));
}

TEST_F(LookupTest, EmptyAndMissingKeysGiveTheEmptyText) {
  InitWithFullRow();
  EXPECT_EQ(Localization::Get(""), "");
  EXPECT_EQ(Localization::Get("missing"), "");
  EXPECT_EQ(Localization::Get("K"), "");  // keys are exact
  EXPECT_EQ(Localization::Localize("k"), "en-text");
  EXPECT_FALSE(Localization::Exists(""));
  EXPECT_FALSE(Localization::Exists("missing"));
}

TEST_F(LookupTest, InitMakesTheConfigurationsCodesKnown) {
  LanguagePathConfig conf;
  conf.Supports = {"fr", "de"};
  Localization::Init("fr", conf);
  // No table is written here, so the known list depends on the configuration alone. It replaces
  // the initial list instead of adding to it, which is why "en" is gone.
  EXPECT_EQ(Localization::KnownLanguages(), conf.Supports);
  EXPECT_TRUE(Localization::HasLanguage("de"));
  EXPECT_FALSE(Localization::HasLanguage("en"));
  EXPECT_FALSE(Localization::HasLanguage("DE"));
}

// Notifications: each case starts from a table with rows, the current code "en" and one subscriber.
struct WriteCase {
  const char* name;
  const char* write;
  bool supported;  // in the known list
  // Counts only what SetLanguage raises, as the subscriber is added after Init has already raised
  // for "en".
  int raises;
};

TEST_F(LookupTest, WritingTheLanguageRaisesOnlyForANewSupportedCode) {
  const WriteCase cases[] = {
      {"the current code", "en", true, 0},     {"another supported code", "fr", true, 1},
      {"an unsupported code", "zh", false, 0}, {"an upper-case form", "FR", false, 0},
      {"the empty code", "", false, 0},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings each case back to "en" and drops the previous subscriber, which holds a reference to
    // a counter that ended with its loop pass.
    Localization::Reset();
    InitWithFullRow("en");
    int calls = 0;
    Localization::onLocalize().Subscribe([&] { ++calls; });
    Localization::SetLanguage(c.write);
    EXPECT_EQ(calls, c.raises);
    EXPECT_EQ(Localization::Language(), c.write);  // the code changes, supported or not
    EXPECT_EQ(Localization::HasLanguage(c.write), c.supported);
  }
}

TEST_F(LookupTest, InitRaisesOnceForASupportedCodeAndOnlyWhenTheTableHasRows) {
  int calls = 0;
  Localization::onLocalize().Subscribe([&] { ++calls; });
  // With no rows Init still stores the code and marks the localization as set, but stays silent.
  Localization::Init("fr", LanguagePathConfig{});  // no bootstrap asset: empty table
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Localization::Language(), "fr");
  EXPECT_TRUE(Localization::localizationHasBeenSet());

  // Reset also removes subscribers. If the first one stayed, both would count the next Init and
  // the total would be 2.
  Localization::Reset();
  Localization::onLocalize().Subscribe([&] { ++calls; });
  InitWithFullRow("fr");
  EXPECT_EQ(calls, 1);
}

TEST_F(LookupTest, ANotificationCallsEachSubscriberOnceInSubscriptionOrder) {
  InitWithFullRow("en");
  std::vector<int> order;
  auto& n = Localization::onLocalize();
  n.Subscribe([&] { order.push_back(1); });
  auto second = n.Subscribe([&] { order.push_back(2); });
  n.Subscribe([&] { order.push_back(3); });
  Localization::SetLanguage("de");
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

  order.clear();
  n.Unsubscribe(second);
  Localization::SetLanguage("ja");
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_EQ(n.count(), 2u);
  // The three raises are Init, "de" and "ja"; a raise counts even when nobody is subscribed yet.
  EXPECT_EQ(n.raiseCount(), 3u);  // Init selected "en" first
}

TEST_F(LookupTest, SubscribersAddedOrRemovedDuringANotificationWaitForTheNext) {
  InitWithFullRow("en");
  auto& n = Localization::onLocalize();
  int late = 0;
  int removed = 0;
  // Declared before the first subscriber, which captures it by reference; the real token exists
  // only after the second Subscribe below.
  OnLocalizeNotification::Token victim = 0;
  n.Subscribe([&] {
    n.Subscribe([&] { ++late; });
    n.Unsubscribe(victim);
  });
  victim = n.Subscribe([&] { ++removed; });
  Localization::SetLanguage("de");
  // An addition waits for the next raise, while a removal works at once: the victim comes later in
  // the order and is already skipped in this raise.
  EXPECT_EQ(late, 0);
  EXPECT_EQ(removed, 0);
  Localization::SetLanguage("fr");
  // The raise for "fr" calls the subscriber added during "de" and adds another, which has to wait
  // in its turn, so the count is 1 and not 2.
  EXPECT_EQ(late, 1);
}

TEST_F(LookupTest, SelectLanguageAndLoadAndSelectFollowTheKnownList) {
  InitWithFullRow("en");
  int calls = 0;
  Localization::onLocalize().Subscribe([&] { ++calls; });

  // Unlike SetLanguage, these two refuse an unknown code and leave the current one in place.
  EXPECT_FALSE(Localization::SelectLanguage("zh"));
  EXPECT_FALSE(Localization::LoadAndSelect(""));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Localization::Language(), "en");

  // Selecting the current code again raises: only writing Language skips an unchanged code.
  EXPECT_TRUE(Localization::SelectLanguage("en"));
  EXPECT_TRUE(Localization::LoadAndSelect("ko"));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Localization::Language(), "ko");
  EXPECT_EQ(Localization::Get("k"), "ko-text");
}

TEST_F(LookupTest, AnEmptyKnownListSelectsNothing) {
  LanguagePathConfig conf;
  conf.Supports.clear();
  WriteResource("Config/LanguageConfig.json", Table({Row("k", {{"English", "x"}})}));
  int calls = 0;
  Localization::onLocalize().Subscribe([&] { ++calls; });
  // Init stores "en" although the list does not hold it, but raises nothing, even with a row in
  // the table.
  Localization::Init("en", conf);
  EXPECT_FALSE(Localization::SelectLanguage("en"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Localization::Get("k"), "x");  // the code is current all the same
}

}  // namespace
}  // namespace localization::test

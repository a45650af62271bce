/*
 * Covers how LocalizationMgr picks a language at Init and switches it with ChangeLan. Init prefers
 * a supported language set for this run, then the stored choice, then a supported device code,
 * then the configured default. The result goes to Localization, and a choice from the device or
 * the default is also stored. The manager, Localization, the message manager and the preferences
 * are shared by the whole process, so the tests reset or replace that state as they go.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LocalizationFixture.h"
#include "framework/message/MessageManager.h"
#include "localization/LocalizationMgr.h"
#include "localization/MessageName.h"
#include "persistence/CustomPrefesUtil.h"

namespace localization::test {
namespace {

// Gives "" when nothing is stored, which the cases use to check that no choice was saved.
std::string Saved() { return persistence::CustomPrefesUtil::GetCommonData<std::string>("language"); }

/// Counts the sends of one message and what they carried.
struct MessageCounter {
  int count = 0;
  // Size of the latest message's parameter list, not a running total.
  size_t params = 0;
  void On(const framework::MessageBody& body) {
    ++count;
    params = body.param.size();
  }
};

class LanguageChoiceTest : public LocalizationTest {
 protected:
  LanguageChoiceTest() {
    WriteResource("Config/LanguageConfig.json", Table({Row("hello", {{"English", "Hello"},
                                                                     {"French", "Bonjour"},
                                                                     {"German", "Hallo"},
                                                                     {"Indonesian", "Halo"},
                                                                     {"Spanish", "Hola"}})}));
  }
  // One instance serves all tests, so a choice made in one test is still there until the next
  // Init.
  LocalizationMgr& mgr = LocalizationMgr::Instance();
};

struct ChoiceCase {
  const char* name;
  std::optional<std::string> saved;  // the stored "language" before Init (none: nothing stored)
  const char* device;
  std::string chosen;
  std::string savedAfter;
  std::string text;  // Get("hello") afterwards
};

// Device codes must match a supported code exactly: "DE" and "fr-FR" fall to the default "en",
// which is then saved like a real choice. The old code "in" is the exception and becomes "id". A
// saved "zh" is kept although the table has no such column, and its texts come out in English.
TEST_F(LanguageChoiceTest, ChoosesSavedThenDeviceThenDefaultAndSavesOnlyAFreshChoice) {
  const ChoiceCase cases[] = {
      {"nothing saved, supported device code", std::nullopt, "de", "de", "de", "Hallo"},
      {"nothing saved, old Indonesian code", std::nullopt, "in", "id", "id", "Halo"},
      {"nothing saved, regional code", std::nullopt, "fr-FR", "en", "en", "Hello"},
      {"nothing saved, Chinese", std::nullopt, "zh", "en", "en", "Hello"},
      {"nothing saved, upper case", std::nullopt, "DE", "en", "en", "Hello"},
      {"nothing saved, no device code", std::nullopt, "", "en", "en", "Hello"},
      {"an empty saved text counts as nothing", std::string(""), "es", "es", "es", "Hola"},
      {"saved choice wins over the device", std::string("fr"), "de", "fr", "fr", "Bonjour"},
      {"saved unsupported code stays the choice", std::string("zh"), "de", "zh", "zh", "Hello"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Localization::Reset();
    TempFolder folder;  // a store of its own per case
    // Has to precede both the save and Init, so that they work on this case's store.
    engine::Application::SetPersistentDataPath(folder.path().string());
    // Keeps "nothing stored" apart from a stored empty text; both must lead to the device code.
    if (c.saved) persistence::CustomPrefesUtil::SaveCommonData("language", *c.saved);

    mgr.Init(c.device, LanguagePathConfig{});

    EXPECT_EQ(mgr.Lan(), c.chosen);
    EXPECT_EQ(Localization::Language(), c.chosen);
    EXPECT_EQ(Saved(), c.savedAfter);
    EXPECT_EQ(Localization::Get("hello"), c.text);
    EXPECT_TRUE(Localization::localizationHasBeenSet());
  }
}

// The run language is used without touching the store: with "de" saved and "fr" for the run, "fr"
// is chosen and "de" stays saved. An unsupported or empty run language is skipped, and the usual
// order applies, including saving a fresh choice.
TEST_F(LanguageChoiceTest, ALanguageForTheRunWinsAndIsNotSaved) {
  struct Case {
    const char* name;
    std::optional<std::string> saved;
    const char* run;
    std::string chosen;
    std::string savedAfter;
  };
  const Case cases[] = {
      {"over a saved choice", std::string("de"), "fr", "fr", "de"},
      {"with nothing saved", std::nullopt, "es", "es", ""},
      {"an unsupported code is no choice", std::string("de"), "zh", "de", "de"},
      {"none", std::nullopt, "", "en", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Localization::Reset();
    TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path().string());
    if (c.saved) persistence::CustomPrefesUtil::SaveCommonData("language", *c.saved);
    // Init reads this value, so it must be set first.
    mgr.SetRunLanguage(c.run);
    mgr.Init("en", LanguagePathConfig{});
    // Cleared because the manager outlives the case; otherwise the language would win in later
    // Init calls too. The choice already made is not affected, as the checks below show.
    mgr.SetRunLanguage("");
    EXPECT_EQ(mgr.Lan(), c.chosen);
    EXPECT_EQ(Localization::Language(), c.chosen);
    EXPECT_EQ(Saved(), c.savedAfter);
  }
}

// The table has a Spanish column, but "es" is not in Supports, so the device code is passed over
// for the default "de".
TEST_F(LanguageChoiceTest, TheDefaultAndTheSupportedListComeFromTheConfiguration) {
  LanguagePathConfig conf;
  conf.Supports = {"fr", "de"};
  conf.Default = "de";
  mgr.Init("es", conf);  // supported by the table, not by this configuration
  EXPECT_EQ(mgr.Lan(), "de");
  EXPECT_EQ(Saved(), "de");
  EXPECT_EQ(Localization::KnownLanguages(), conf.Supports);
  EXPECT_EQ(mgr.Config.Default, "de");
}

TEST_F(LanguageChoiceTest, ChangeLanSwitchesSavesRefreshesAndAnnounces) {
  mgr.Init("en", LanguagePathConfig{});
  MessageCounter counter;
  framework::MessageManager::Instance().RegisterMessage(MessageName::LanguageChange, &counter, &MessageCounter::On);
  int refreshed = 0;
  // Subscribed after Init, so a refresh raised while starting up is not counted.
  Localization::onLocalize().Subscribe([&] { ++refreshed; });

  mgr.ChangeLan("fr");

  EXPECT_EQ(mgr.Lan(), "fr");
  EXPECT_EQ(Localization::Language(), "fr");
  EXPECT_EQ(Localization::Get("hello"), "Bonjour");
  EXPECT_EQ(Saved(), "fr");
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.params, 0u);
  // The manager was given a pointer to a local counter, so it must be removed before the counter
  // goes out of scope.
  framework::MessageManager::Instance().RemoveMessageListener(MessageName::LanguageChange, &counter,
                                                              &MessageCounter::On);
}

// "in" is refused here although Init accepts it as a device code: ChangeLan does not translate old
// codes. The checks after the loop cover all five codes together, so a single accepted one would
// raise a count.
TEST_F(LanguageChoiceTest, ChangeLanWithAnUnsupportedCodeChangesAndSavesNothing) {
  mgr.Init("de", LanguagePathConfig{});
  MessageCounter counter;
  framework::MessageManager::Instance().RegisterMessage(MessageName::LanguageChange, &counter, &MessageCounter::On);
  int refreshed = 0;
  Localization::onLocalize().Subscribe([&] { ++refreshed; });

  for (const char* code : {"zh", "in", "DE", "fr-FR", ""}) mgr.ChangeLan(code);

  EXPECT_EQ(mgr.Lan(), "de");
  EXPECT_EQ(Localization::Language(), "de");
  EXPECT_EQ(Saved(), "de");
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(counter.count, 0);
  framework::MessageManager::Instance().RemoveMessageListener(MessageName::LanguageChange, &counter,
                                                              &MessageCounter::On);
}

// The two notifications differ: onLocalize fires when the language really changes, while the
// LanguageChange message is sent for any supported code, even the current one.
TEST_F(LanguageChoiceTest, ChangeLanToTheCurrentCodeRaisesNoRefreshButStillSavesAndAnnounces) {
  mgr.Init("de", LanguagePathConfig{});
  MessageCounter counter;
  framework::MessageManager::Instance().RegisterMessage(MessageName::LanguageChange, &counter, &MessageCounter::On);
  int refreshed = 0;
  Localization::onLocalize().Subscribe([&] { ++refreshed; });

  mgr.ChangeLan("de");

  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(counter.count, 1);
  framework::MessageManager::Instance().RemoveMessageListener(MessageName::LanguageChange, &counter,
                                                              &MessageCounter::On);
}

// Imitates a restart inside one process: the store is written out and read back, and Localization
// is reset. The device code "de" differs from both earlier languages, so "fr" can come only from
// the saved choice.
TEST_F(LanguageChoiceTest, TheChoiceSurvivesARestart) {
  mgr.Init("es", LanguagePathConfig{});
  mgr.ChangeLan("fr");
  // Must come before Load, which would otherwise read a file without the latest choice.
  persistence::CustomPrefesUtil::ForceSave();
  engine::Preferences::Shared().Load();  // the next launch reads the file
  Localization::Reset();

  mgr.Init("de", LanguagePathConfig{});

  EXPECT_EQ(mgr.Lan(), "fr");
  EXPECT_EQ(Localization::Get("hello"), "Bonjour");
}

}  // namespace
}  // namespace localization::test

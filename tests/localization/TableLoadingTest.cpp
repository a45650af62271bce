/*
 * Exercises how language rows reach the static Localization store in two steps: Init reads the
 * small bootstrap table from the resources folder at once, and Supplement merges the full table
 * through a task. The config passed to Supplement decides whether the full table comes from an
 * asset package on a later frame or from the resources folder immediately. The tests lay down
 * files or packages, run a step, then check through Get, Exists and LanguageDic. A bad table makes
 * Init throw, while Supplement keeps the same error in its task. The store outlives a single load,
 * so loops over several tables call Reset between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "LocalizationFixture.h"
#include "localization/LocalizationMgr.h"

namespace localization::test {
namespace {

class TableLoadingTest : public LocalizationTest {};

// Relative to the resources folder. The full table goes by a flat name instead,
// Config_LanguageConfig, with .json added when it is read from that folder.
const char* kBootstrap = "Config/LanguageConfig.json";

TEST_F(TableLoadingTest, TheBootstrapKeepsTheFirstRowOfAKeyAndTheFullTableTheLast) {
  // Key "a" occurs twice here and not in the full table, so its value shows which duplicate the
  // bootstrap load keeps.
  WriteResource(kBootstrap, Table({Row("a", {{"English", "boot a1"}}), Row("a", {{"English", "boot a2"}}),
                                   Row("b", {{"English", "boot b"}})}));
  UsePackage({{"Config_LanguageConfig", Table({Row("b", {{"English", "full b1"}}), Row("b", {{"English", "full b2"}}),
                                               Row("c", {{"English", "full c"}})})}});
  Localization::Init("en", PackageConfig());
  EXPECT_EQ(Localization::Get("a"), "boot a1");
  EXPECT_EQ(Localization::Get("b"), "boot b");
  EXPECT_FALSE(Localization::Exists("c"));

  engine::Task<> task = Localization::Supplement(PackageConfig());
  RunUntilDone(task);
  ASSERT_TRUE(task.IsSucceeded());
  EXPECT_EQ(Localization::Get("a"), "boot a1");  // bootstrap rows the full table lacks stay
  EXPECT_EQ(Localization::Get("b"), "full b2");  // replaced by the full table's last row
  EXPECT_EQ(Localization::Get("c"), "full c");
  // Six rows were read, a, a, b from the bootstrap and b, b, c from the full table. Duplicates
  // replace or are dropped but never add an entry, which leaves a, b and c.
  EXPECT_EQ(Localization::LanguageDic().size(), 3u);
}

TEST_F(TableLoadingTest, TheFullTableFromThePackageArrivesOnALaterFrame) {
  UsePackage({{"Config_LanguageConfig", Table({Row("x", {{"English", "X"}})})}});
  Localization::Init("en", PackageConfig());
  engine::Task<> task = Localization::Supplement(PackageConfig());
  // Reading from a package needs at least one frame, so a caller that wants full-table keys has to
  // wait for the task.
  EXPECT_FALSE(task.IsDone());
  EXPECT_FALSE(Localization::Exists("x"));  // lookups see the bootstrap rows meanwhile
  RunUntilDone(task);
  EXPECT_EQ(Localization::Get("x"), "X");
}

TEST_F(TableLoadingTest, SupplementKeepsTheLanguageAndRaisesNoNotification) {
  WriteResource(kBootstrap, Table({Row("t", {{"English", "boot"}, {"German", "Start"}})}));
  UsePackage({{"Config_LanguageConfig", Table({Row("t", {{"English", "full"}, {"German", "Voll"}})})}});
  LocalizationMgr::Instance().Init("de", PackageConfig());
  int calls = 0;
  // Subscribing after Init keeps anything raised by Init out of the count.
  Localization::onLocalize().Subscribe([&] { ++calls; });

  engine::Task<> task = LocalizationMgr::Instance().Supplement();
  RunUntilDone(task);

  EXPECT_TRUE(task.IsSucceeded());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Localization::Language(), "de");
  // "Voll" proves two things at once: the row was replaced, and German is still selected. Since
  // subscribers are not told, text they copied earlier stays as it was until they look it up
  // again.
  EXPECT_EQ(Localization::Get("t"), "Voll");
}

TEST_F(TableLoadingTest, WithThePackageResourcesBothTablesComeFromTheResourcesFolderAtOnce) {
  WriteResource(kBootstrap, Table({Row("k", {{"English", "boot"}})}));
  WriteResource("Config_LanguageConfig.json", Table({Row("k", {{"English", "full"}})}));
  // The default config points Supplement at the resources folder, where the PackageConfig of the
  // other tests points it at the package.
  Localization::Init("en", LanguagePathConfig{});
  engine::Task<> task = Localization::Supplement(LanguagePathConfig{});
  EXPECT_TRUE(task.IsSucceeded());  // no frame needed
  EXPECT_EQ(Localization::Get("k"), "full");
}

TEST_F(TableLoadingTest, MissingTablesChangeNothingAndRaiseNoError) {
  Localization::Init("en", PackageConfig());  // no bootstrap file
  EXPECT_TRUE(Localization::LanguageDic().empty());
  // An absent bootstrap file counts as an empty table, so Init still completes and marks the
  // localization as set.
  EXPECT_TRUE(Localization::localizationHasBeenSet());

  UsePackage({{"Config_Other", "[]"}});  // a package without the full table
  engine::Task<> fromPackage = Localization::Supplement(PackageConfig());
  RunUntilDone(fromPackage);
  EXPECT_TRUE(fromPackage.IsSucceeded());

  // The same absence through the other source: there is no file to read, and the task is already
  // complete on return.
  engine::Task<> fromResources = Localization::Supplement(LanguagePathConfig{});
  EXPECT_TRUE(fromResources.IsSucceeded());
  EXPECT_TRUE(Localization::LanguageDic().empty());
  EXPECT_TRUE(te.Errors().empty());
}

// One table that has to be rejected, shared by the Init and the Supplement tests. rowsKept doubles
// as the expected dictionary size, and mentions is a piece of text the error message must contain.
struct BadTable {
  const char* name;
  std::string text;
  size_t rowsKept;  // rows before the bad one
  const char* mentions;
};

// Row numbers in the messages count from zero, so "row 1" is the second row. Malformed JSON and a
// non-array fail before a row is looked at and keep 0 rows, although the text holds key "a". The
// other faults show up row by row: with keys "a", "b" and "" the load stops at row 2 and keeps two
// rows.
std::vector<BadTable> BadTables() {
  return {
      {"malformed JSON", "[{\"LanguageKey\": \"a\"", 0, "LanguageConfig"},
      {"an object instead of an array", R"({"LanguageKey":"a","English":"A"})", 0, "not a JSON array"},
      {"empty text", "", 0, "LanguageConfig"},
      {"a row without LanguageKey", Table({Row("a", {{"English", "A"}}), nlohmann::json{{"English", "B"}}}), 1,
       "row 1 has no LanguageKey"},
      {"a row with an empty LanguageKey", Table({Row("a", {}), Row("b", {}), Row("", {{"English", "C"}})}), 2,
       "row 2 has no LanguageKey"},
      {"a row that is not an object", R"([{"LanguageKey":"a"}, "b"])", 1, "row 1 is not an object"},
      {"a null key", R"([{"LanguageKey":null}])", 0, "row 0 has no LanguageKey"},
  };
}

// Rows are stored while the table is walked and are not rolled back on an error.
TEST_F(TableLoadingTest, ABadBootstrapTableFailsInitAfterStoringTheRowsBeforeIt) {
  for (const BadTable& bad : BadTables()) {
    SCOPED_TRACE(bad.name);
    // Rows and the "has been set" flag from the previous case would otherwise spoil the two checks
    // after the catch.
    Localization::Reset();
    WriteResource(kBootstrap, bad.text);
    try {
      Localization::Init("en", LanguagePathConfig{});
      // Reached only when Init returns normally. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const LanguageTableError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.mentions), std::string::npos) << e.what();
      // The message has to name the table besides the fault, because both tables produce the same
      // row errors.
      EXPECT_NE(std::string(e.what()).find("Config/LanguageConfig"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Localization::LanguageDic().size(), bad.rowsKept);
    EXPECT_FALSE(Localization::localizationHasBeenSet());
  }
}

TEST_F(TableLoadingTest, ABadFullTableEndsTheSupplementTaskWithTheError) {
  for (const BadTable& bad : BadTables()) {
    SCOPED_TRACE(bad.name);
    Localization::Reset();
    orefield::test::TestPackage fresh;
    fresh.AddText("config", "Config_LanguageConfig", bad.text);
    fresh.Write();
    // Drops the previous case's "GameRes" package, so that GetOrCreatePackage gives one that can
    // be initialized with this case's folder.
    engine::AssetManager::Reset();
    auto& p = engine::AssetManager::GetOrCreatePackage("GameRes");
    ASSERT_TRUE(p.Initialize({fresh.folder(), std::make_shared<orefield::test::PrefixOpenService>()}).succeeded);
    engine::AssetManager::SetDefaultPackage(p);

    engine::Task<> task = Localization::Supplement(PackageConfig());
    RunUntilDone(task);
    ASSERT_TRUE(task.IsFailed());
    // Supplement itself does not throw here. The error waits in the task, and Result raises it.
    EXPECT_THROW(task.Result(), LanguageTableError);
    EXPECT_EQ(Localization::LanguageDic().size(), bad.rowsKept);
  }
}

// A table the package does not list is skipped silently, but one it lists and cannot deliver fails
// the task.
TEST_F(TableLoadingTest, AFullTableThatExistsButCannotBeReadIsAnError) {
  UsePackage({{"Config_LanguageConfig", Table({Row("a", {})})}});
  std::filesystem::remove(package_.BundlePath("config"));  // the manifest lists it, the file is gone
  engine::Task<> task = Localization::Supplement(PackageConfig());
  RunUntilDone(task);
  ASSERT_TRUE(task.IsFailed());
  EXPECT_THROW(task.Result(), LanguageTableError);
}

// A cell of an unexpected type costs a warning, not the table. Numbers and booleans become their
// text, arrays and objects become the empty text, and null is empty without a warning.
TEST_F(TableLoadingTest, OddCellsReadAsTextOrEmptyAndNeverFailTheTable) {
  struct Cell {
    const char* json;  // the "English" cell of row "k"
    const char* text;  // what Get("k") reads
    size_t warnings;
  };
  const Cell cells[] = {
      {R"("Gold")", "Gold", 0}, {"null", "", 0},  // empty, as an empty text is
      {"31", "31", 1},          {"-2.5", "-2.5", 1}, {"0.1", "0.1", 1},     {"true", "true", 1},
      {"false", "false", 1},    {"[1]", "", 1},      {R"({"a":1})", "", 1},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.json);
    Localization::Reset();
    engine::LogCapture log;
    // The cell is spliced in as raw JSON, so a string has to bring its own quotes: the case 31
    // gives {"LanguageKey":"k","Chinese":null,"English":31}. The null Chinese cell must stay
    // silent, or each warning count would be one higher.
    WriteResource(kBootstrap, std::string(R"([{"LanguageKey":"k","Chinese":null,"English":)") + c.json + "}]");
    ASSERT_NO_THROW(Localization::Init("en", LanguagePathConfig{}));
    EXPECT_EQ(Localization::Get("k"), c.text);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  }
  // A number key reads as its text.
  Localization::Reset();
  WriteResource(kBootstrap, R"([{"LanguageKey":7,"English":"Seven"}])");
  Localization::Init("en", LanguagePathConfig{});
  EXPECT_EQ(Localization::Get("7"), "Seven");
}

TEST_F(TableLoadingTest, ColumnsTheRowHasNoFieldForAreSkipped) {
  // "Note" holds a number, yet as an unknown column it is passed over without a look at its type.
  WriteResource(kBootstrap, R"([{"LanguageKey":"a","English":"A","Klingon":"Qapla'","Note":7}])");
  Localization::Init("en", LanguagePathConfig{});
  EXPECT_EQ(Localization::Get("a"), "A");
}

}  // namespace
}  // namespace localization::test

/*
 * Checks how comma-separated text becomes headers and records, a table of event tokens, or a plain
 * grid of cells. The parser tests work on strings alone. The fixture tests write files into a
 * temporary folder and make it the global resource root before each test, then undo both
 * afterwards, so the table lookup and the token reader built on it find only the rows written
 * here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/CSVLoader.h"
#include "config/CsvController.h"
#include "config/EventTokenReader.h"
#include "engine/assets/Resources.h"
#include "support/TestPackage.h"

namespace config {
namespace {

namespace fs = std::filesystem;

TEST(CSVLoaderTest, HeadersThenRecordsFromTheThirdLine) {
  // Id stands at positions 0 and 2, so the row "1,Iron,9" offers both 1 and 9 for it; the 1 stays,
  // and the record ends up with two fields for three pieces.
  CSVTable t = CSVLoader::Parse("Id,Name,Id\nint,string,int\n1,Iron,9\n2,Copper,8\n");
  EXPECT_EQ(t.Headers, (std::vector<std::string>{"Id", "Name", "Id"}));
  ASSERT_EQ(t.Records.size(), 2u) << "the second line is never a record";
  EXPECT_EQ(t.GetRecord(0).GetField("Name"), "Iron");
  EXPECT_EQ(t.GetRecord(0).GetField("Id"), "1") << "a repeated header keeps its first position's piece";
  EXPECT_EQ(t.GetRecord(1).GetField("Missing"), std::nullopt);
  EXPECT_EQ(t.GetRecord(0).ToString(), " [Id  1 ] [Name  Iron ]");
  EXPECT_THROW(t.GetRecord(2), std::out_of_range);
}

TEST(CSVLoaderTest, LineBreaksFollowTheTextRules) {
  struct Case {
    const char* text;
    size_t records;
  };
  // The count is the lines left after break handling, less the first two. "A\nx\n1\n\n\n2" leaves
  // A, x, 1, an empty line and 2, so three records. With fewer than three lines the count stays at
  // 0.
  const std::vector<Case> cases = {
      {"A\r\nx\r\n1\r\n2", 2},  // CRLF lines collapse to one break each
      {"\n\nA\nx\n1\n\n", 1},   // breaks at both ends are stripped
      {"A\nx\n1\n\n\n2", 3},    // three breaks leave two: one empty record between
      {"A", 0},
      {"A\nx", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CSVLoader::Parse(c.text).Records.size(), c.records) << c.text;
  CSVTable t = CSVLoader::Parse("A,B\nx\n1\n");
  ASSERT_EQ(t.Records.size(), 1u);
  EXPECT_EQ(t.GetRecord(0).GetField("A"), "1");
  EXPECT_EQ(t.GetRecord(0).GetField("B"), std::nullopt) << "a short line lacks the trailing fields";
}

TEST(CSVRecordTest, TheFirstFieldOfANameStays) {
  CSVRecord r;
  r.AddField("Key", "one");
  r.AddField("Key", "two");
  EXPECT_EQ(r.GetField("Key"), "one");
  EXPECT_EQ(r.fields().size(), 1u);
}

class CsvResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap on one machine out of each other's folder.
    folder = fs::temp_directory_path() / ("orefield_csv_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // Record 2 has an empty event name and record 3 repeats login, which is why four records yield
    // only two tokens.
    orefield::test::WriteFile(
        folder / "Config/debug.csv",
        "Id,EventName,EventToken\nint,string,string\n1,login,abc\n2,,skip\n3,login,later\n4,pay,x1\n");
    engine::Resources::SetFolder(folder);
  }
  void TearDown() override {
    // The root is shared by the whole process, so it is reset before the folder it points to
    // disappears.
    engine::Resources::SetFolder({});
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(CsvResources, TablesComeFromTheConfigFolder) {
  CSVTable t = CsvUtil::GetCSVTable("debug");
  EXPECT_EQ(t.Records.size(), 4u);
  EXPECT_TRUE(CsvUtil::GetCSVTable("none").Headers.empty());
}

TEST_F(CsvResources, EventTokensByNameFirstWins) {
  auto tokens = EventTokenReader().GetEventNameTokenDic();
  EXPECT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens["login"], "abc");
  EXPECT_EQ(tokens["pay"], "x1");
}

TEST_F(CsvResources, TheGridReaderSplitsEveryLine) {
  orefield::test::WriteFile(folder / "grid.csv", "a,b,c\r\n1,2\n");
  CsvController& c = CsvController::GetInstance();
  c.loadFile(folder.string(), "grid.csv");
  ASSERT_EQ(c.arrayData.size(), 2u);
  EXPECT_EQ(c.getString(0, 2), "c");
  EXPECT_EQ(c.getInt(1, 1), 2);
  EXPECT_THROW(c.getString(1, 2), std::out_of_range);
  // The controller is one shared object, so a load must replace the earlier grid: a missing file
  // leaves no rows instead of the two from grid.csv.
  c.loadFile(folder.string(), "missing.csv");
  EXPECT_TRUE(c.arrayData.empty());
}

}  // namespace
}  // namespace config

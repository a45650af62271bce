// Files that are not what a reader expects in their place: a folder, a FIFO with no writer, a file
// larger than a limit. Every reader answers "cannot be read" naming the path, without hanging and
// without asking for the folder's "size" in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/core/FileRead.h"
#include "engine/template/Template.h"
#include "support/TestPackage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two different traps: a plain open of a FIFO for reading blocks until a writer appears, while a
// folder can be opened but has no bytes to read.
enum class Kind { Folder, Fifo };

struct Reader {
  // Becomes part of the test's name, so it may hold only letters and digits and must differ
  // between readers.
  const char* name;
  // The file the reader is pointed at, relative to the test folder.
  const char* file;
  // Reads it and returns the error text (empty: it read).
  std::function<std::string(const fs::path& folder, const fs::path& file)> read;
};

struct Case {
  Reader reader;
  Kind kind;
};

// Joins reader and kind, for example "BundleFifo", which keeps the names unique as GoogleTest
// requires.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.reader.name) + (info.param.kind == Kind::Folder ? "Folder" : "Fifo");
}

class HostileFile : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. What an
    // earlier process with the same id left behind is removed first.
    folder_ = fs::temp_directory_path() / ("orefield_hostile_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The resource folder is static state that one of the readers sets, so it is reset before the
    // folder is deleted.
    Resources::SetFolder({});
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_P(HostileFile, CannotBeReadAndNamesThePath) {
  const Case& c = GetParam();
  const fs::path file = folder_ / c.reader.file;
  // Needed for the reader whose file lies in a subfolder. The last part of the path is then
  // created as a folder or a FIFO.
  fs::create_directories(file.parent_path());
  if (c.kind == Kind::Folder) {
    fs::create_directories(file);
  } else {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  }
  // A reader that waits for a writer would hang here, not fail an expectation.
  const std::string error = c.reader.read(folder_, file);
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

// Each entry brings a different way of reporting failure down to one string: a result field, an
// out parameter, an exception or a failed handle.
const Reader kReaders[] = {
    {"FileRead", "any.bin", [](const fs::path&, const fs::path& file) { return FileRead::Read(file.string()).error; }},
    {"Bundle", "config.bundle",
     [](const fs::path&, const fs::path& file) {
       std::string error;
       EXPECT_EQ(AssetBundle::LoadFromFile(file.string(), 0, 6, &error), nullptr);
       return error;
     }},
    {"Template", "View.template.json",
     [](const fs::path&, const fs::path& file) {
       try {
         Template::Load(file);
       } catch (const TemplateError& e) {
         return std::string(e.what());
       }
       // Reached only when nothing was thrown. The empty text then fails the search for "cannot
       // read".
       return std::string();
     }},
    {"Resources", "Config/LanguageConfig.json",
     [](const fs::path& folder, const fs::path&) {
       Resources::SetFolder(folder);
       // The name is given without folder or extension, so the error has to name the path it was
       // resolved to.
       AssetHandle handle = Resources::Load("Config/LanguageConfig", AssetKind::Text);
       EXPECT_TRUE(handle.isFailed());
       return handle.error();
     }},
};

// Pairs each reader with both kinds; a reader added to the table gets its two cases from here.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Reader& r : kReaders) {
    cases.push_back({r, Kind::Folder});
    cases.push_back({r, Kind::Fifo});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFile, ::testing::ValuesIn(AllCases()), CaseName);

// The file has 10 bytes. A limit of 10 is enough and 9 is refused with an error, not a shortened
// read. Offset 4 gives the last six bytes, offset 10 is exactly the end and still Ok, and offset
// 11 lies past it and is Unreadable. A deleted file is Missing, a separate status.
TEST(FileRead, HoldsFilesToTheirLimitAndReadsFromAnOffset) {
  const fs::path file = fs::temp_directory_path() / ("orefield_fileread_" + std::to_string(::getpid()));
  orefield::test::WriteFile(file, "0123456789");
  EXPECT_EQ(FileRead::Read(file.string()).bytes, "0123456789");
  EXPECT_EQ(FileRead::Read(file.string(), 10).bytes, "0123456789");
  EXPECT_EQ(FileRead::Read(file.string(), 10, 4).bytes, "456789");
  EXPECT_EQ(FileRead::Read(file.string(), 10, 10).status, FileReadResult::Status::Ok);
  FileReadResult large = FileRead::Read(file.string(), 9);
  EXPECT_EQ(large.status, FileReadResult::Status::Unreadable);
  EXPECT_NE(large.error.find("more than the 9"), std::string::npos) << large.error;
  EXPECT_EQ(FileRead::Read(file.string(), 10, 11).status, FileReadResult::Status::Unreadable);
  fs::remove(file);
  EXPECT_EQ(FileRead::Read(file.string()).status, FileReadResult::Status::Missing);
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include <filesystem>

#include "SaveFolderTest.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/Preferences.h"

namespace persistence {
namespace {

using engine::AtomicFile;
using engine::Preferences;
using engine::PreferencesFile;
using namespace std::literals;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

Preferences::Entries SampleEntries() {
  return {{"9726255eec083aa56dc0449a21b33190", "hn+Ba9XUJ91dSiV/lK1StQ=="},
          {"empty", ""},
          {"line\nbreaks and spaces", "text with\nline breaks, \0 and 12 34\n"s},
          {"\xE0\xB8\xAA", "\xFF\xFE"}};
}

TEST(Preferences, EncodedEntriesDecodeToTheSameEntries) {
  auto entries = SampleEntries();
  EXPECT_EQ(PreferencesFile::Decode(PreferencesFile::Encode(entries)), entries);
  EXPECT_EQ(PreferencesFile::Decode(PreferencesFile::Encode({})), Preferences::Entries{});
}

TEST(Preferences, EveryCutOrExtendedFileIsRejected) {
  const std::string bytes = PreferencesFile::Encode(SampleEntries());
  for (size_t length = 0; length < bytes.size(); ++length) {
    std::string error;
    EXPECT_FALSE(PreferencesFile::Decode(std::string_view(bytes).substr(0, length), &error)) << length;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(PreferencesFile::Decode(bytes + "x"));
  EXPECT_FALSE(PreferencesFile::Decode("orefield-prefs 1\n99999999999999999999\n"));
  EXPECT_FALSE(PreferencesFile::Decode("orefield-prefs 1\n1\n5 18446744073709551615\nabcde\n"));
  EXPECT_FALSE(PreferencesFile::Decode("orefield-prefs 1\n2\n1 1\nab\n1 1\nac\n"));  // a name twice
}

TEST(Preferences, SaveAndLoadRoundTripThroughTheFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.dat");
  Preferences prefs(path);
  for (const auto& [name, text] : SampleEntries()) prefs.SetString(name, text);
  prefs.SetString("empty", "now set");
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(path)));

  Preferences again(path);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.entries(), prefs.entries());
  EXPECT_EQ(again.GetString("empty", "fallback"), "now set");
  EXPECT_EQ(again.GetString("missing", "fallback"), "fallback");
}

TEST(Preferences, ADamagedFileLoadsAsNoEntriesWithOneErrorLine) {
  TempDir dir;
  const std::string path = dir.File("prefs.dat");
  WriteFileBytes(path, "orefield-prefs 1\n3\n1 1\nab\n");
  engine::LogCapture log;
  Preferences prefs(path);
  prefs.SetString("stale", "x");
  EXPECT_FALSE(prefs.Load());
  EXPECT_TRUE(prefs.entries().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "damaged"));
}

TEST(Preferences, AFailedSaveKeepsTheOldFileAndTheEntriesInMemory) {
  TempDir dir;
  const std::string path = dir.File("prefs.dat");
  Preferences prefs(path);
  prefs.SetString("a", "old");
  ASSERT_TRUE(prefs.Save());
  const auto before = ReadFileBytes(path);
  // A folder where the temporary file must go makes every write fail.
  std::filesystem::create_directory(AtomicFile::TempPath(path));
  prefs.SetString("a", "new");
  engine::LogCapture log;
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(prefs.GetString("a", ""), "new");
}

TEST(Preferences, TheSharedContainerFollowsThePersistentDataFolder) {
  TempDir first;
  TempDir second;
  Preferences seed(second.File(Preferences::kFileName));
  seed.SetString("k", "from disk");
  ASSERT_TRUE(seed.Save());

  engine::Application::SetPersistentDataPath(first.path());
  Preferences::Shared().SetString("k", "in memory");
  EXPECT_EQ(Preferences::Shared().filePath(), first.File(Preferences::kFileName));
  engine::Application::SetPersistentDataPath(second.path());
  EXPECT_EQ(Preferences::Shared().GetString("k", ""), "from disk");
  engine::Application::SetPersistentDataPath("");
  engine::LogCapture log;
  EXPECT_FALSE(Preferences::Shared().Save());  // no folder: nowhere to write
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST(AtomicFile, WritesReplaceWholeFilesAndFailuresLeaveThemAlone) {
  TempDir dir;
  const std::string path = dir.File("list.bin");
  EXPECT_EQ(AtomicFile::Read(path), std::nullopt);
  AtomicFile::Write(path, "first");
  AtomicFile::Write(path, "second, longer");
  EXPECT_EQ(AtomicFile::Read(path), "second, longer");
  AtomicFile::Write(path, "");
  EXPECT_EQ(AtomicFile::Read(path), "");

  EXPECT_THROW(AtomicFile::Write(dir.File("no-such-folder/x.bin"), "x"), engine::FileError);
  EXPECT_THROW(AtomicFile::Read(dir.path()), engine::FileError);  // a folder is not a file

  AtomicFile::Write(path, "kept");
  std::filesystem::create_directory(AtomicFile::TempPath(path));
  EXPECT_THROW(AtomicFile::Write(path, "lost"), engine::FileError);
  EXPECT_EQ(AtomicFile::Read(path), "kept");

  AtomicFile::Remove(path);
  EXPECT_EQ(AtomicFile::Read(path), std::nullopt);
  EXPECT_NO_THROW(AtomicFile::Remove(path));  // already gone
}

}  // namespace
}  // namespace persistence

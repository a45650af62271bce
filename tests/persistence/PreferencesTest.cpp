/*
 * Checks the preference file from its text format up to the shared container. PreferencesFile
 * turns entries into bytes and back, AtomicFile replaces whole files by way of a temporary path,
 * and Preferences holds the entries in memory between Load and Save. Loading a damaged file keeps
 * what could be read and moves the original aside, so the next Save cannot destroy it. Most checks
 * open a second container on the same path, since the first would answer from memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Entries that break a format relying on separators: an empty text, line breaks in a name, digits
// that look like a length line, and bytes that are not UTF-8. The s suffix is needed for the text
// with \0 in it; a plain literal would end there.
Preferences::Entries SampleEntries() {
  return {{"9726255eec083aa56dc0449a21b33190", "hn+Ba9XUJ91dSiV/lK1StQ=="},
          {"empty", ""},
          {"line\nbreaks and spaces", "text with\nline breaks, \0 and 12 34\n"s},
          {"\xE0\xB8\xAA", "\xFF\xFE"}};
}

TEST(Preferences, EncodedEntriesDecodeToTheSameEntries) {
  auto entries = SampleEntries();
  EXPECT_EQ(PreferencesFile::Decode(PreferencesFile::Encode(entries)), entries);
  // No entries at all is still a valid file, decoded as an empty set and not as a failure.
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
  // The count is above 2^64 - 1, so it has to be refused as a number and not wrapped into a small
  // one.
  EXPECT_FALSE(PreferencesFile::Decode("orefield-prefs 1\n99999999999999999999\n"));
  // The text length is 2^64 - 1. Added to the name length 5 it would wrap to 4 in 64 bits, which
  // seems to fit the five bytes present, so a check on the bare sum would let it through.
  EXPECT_FALSE(PreferencesFile::Decode("orefield-prefs 1\n1\n5 18446744073709551615\nabcde\n"));
  EXPECT_FALSE(PreferencesFile::Decode("orefield-prefs 1\n2\n1 1\nab\n1 1\nac\n"));  // a name twice
}

TEST(Preferences, SaveAndLoadRoundTripThroughTheFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.dat");
  Preferences prefs(path);
  for (const auto& [name, text] : SampleEntries()) prefs.SetString(name, text);
  // Setting a name again replaces its text, which is why the reloaded entries are compared with
  // prefs and not with SampleEntries.
  prefs.SetString("empty", "now set");
  ASSERT_TRUE(prefs.Save());
  // The temporary file has taken the place of the real one, so nothing may be left at its path.
  EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(path)));

  Preferences again(path);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.entries(), prefs.entries());
  EXPECT_EQ(again.GetString("empty", "fallback"), "now set");
  EXPECT_EQ(again.GetString("missing", "fallback"), "fallback");
}

// A damaged preference file is moved aside, never written over; the entries read whole before the
// damage are kept and written back at the next flush.
struct Damage {
  const char* name;
  // The bytes of prefs.dat; "<dir>" puts a folder in its place, "<fifo>" a FIFO.
  std::string bytes;
  // What Load has to keep: the entries complete before the damage, empty where not even the first
  // could be read.
  Preferences::Entries salvaged;
};

// After the header comes the number of entries. Each entry is a line with the lengths of name and
// text, then both run together: "1 2" and "b22" give the name b with the text 22.
const std::string kGood = "orefield-prefs 1\n2\n1 1\na1\n1 2\nb22\n";

class DamagedPreferences : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPreferences, AreKeptAsideAndWhatReadWholeIsSalvaged) {
  const Damage& d = GetParam();
  TempDir dir;
  const std::string path = dir.File("prefs.dat");
  if (d.bytes == "<dir>") {
    std::filesystem::create_directory(path);
    // The file inside shows later that the folder was moved whole and not emptied or replaced.
    WriteFileBytes(path + "/inside", "kept");
  } else if (d.bytes == "<fifo>") {
    // A plain open for reading would wait without end here, as nothing opens the other end. Load
    // has to notice the file type first, or the test hangs.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else {
    WriteFileBytes(path, d.bytes);
  }
  // An older damaged copy is never replaced: the new one takes the next number.
  WriteFileBytes(path + ".damaged-1", "older");
  engine::LogCapture log;
  Preferences prefs(path);
  EXPECT_FALSE(prefs.Load());
  EXPECT_EQ(prefs.entries(), d.salvaged);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path));

  prefs.SetString("new", "entry");
  ASSERT_TRUE(prefs.Save());
  // The name with 1 is taken, so the damaged file has to be found under 2, with the older copy
  // untouched.
  EXPECT_EQ(ReadFileBytes(path + ".damaged-1"), "older");
  const std::string aside = path + ".damaged-2";
  if (d.bytes == "<dir>") {
    EXPECT_EQ(ReadFileBytes(aside + "/inside"), "kept");
  } else if (d.bytes == "<fifo>") {
    // Only the type is checked, because reading the FIFO would block.
    EXPECT_TRUE(std::filesystem::is_fifo(aside));
  } else {
    EXPECT_EQ(ReadFileBytes(aside), d.bytes);
  }
  Preferences again(path);
  ASSERT_TRUE(again.Load());
  // The new file holds the salvaged entries plus the one set after loading, so salvage has to last
  // through the next flush.
  Preferences::Entries expected = d.salvaged;
  expected["new"] = "entry";
  EXPECT_EQ(again.entries(), expected);
}

// Truncated loses "22" and the last line break, leaving b incomplete and only a whole. A count of
// 9 or trailing junk spoils the file but neither entry, so both are kept; a count that is no
// number leaves nothing to go by. The names become part of the test names, so they have to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPreferences,
    ::testing::Values(Damage{"Truncated", kGood.substr(0, kGood.size() - 3), {{"a", "1"}}},
                      Damage{"CountTooLarge", "orefield-prefs 1\n9\n1 1\na1\n1 2\nb22\n", {{"a", "1"}, {"b", "22"}}},
                      Damage{"CountNotANumber", "orefield-prefs 1\nx\n1 1\na1\n", {}},
                      Damage{"BadLength", "orefield-prefs 1\n2\n1 1\na1\n1 z\nb22\n", {{"a", "1"}}},
                      Damage{"TrailingBytes", kGood + "junk", {{"a", "1"}, {"b", "22"}}}, Damage{"ZeroLength", "", {}},
                      Damage{"NoHeader", "prefs\n", {}}, Damage{"Directory", "<dir>", {}},
                      Damage{"Fifo", "<fifo>", {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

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
  // The failed save must not undo the change in memory, so that a later flush can still write it.
  EXPECT_EQ(prefs.GetString("a", ""), "new");
}

TEST(Preferences, TheSharedContainerFollowsThePersistentDataFolder) {
  TempDir first;
  TempDir second;
  Preferences seed(second.File(Preferences::kFileName));
  seed.SetString("k", "from disk");
  ASSERT_TRUE(seed.Save());

  engine::Application::SetPersistentDataPath(first.path());
  // Set but not saved, and under the same name as the seeded entry: if the container kept its old
  // entries after the folder changes, the read below would give "in memory".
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
  // An empty file reads as an empty text, while a missing one reads as nullopt; callers can tell
  // the two apart.
  EXPECT_EQ(AtomicFile::Read(path), "");

  // The missing folder is not created; the write fails instead.
  EXPECT_THROW(AtomicFile::Write(dir.File("no-such-folder/x.bin"), "x"), engine::FileError);
  EXPECT_THROW(AtomicFile::Read(dir.path()), engine::FileError);  // a folder is not a file

  AtomicFile::Write(path, "kept");
  // The folder comes after the write of "kept", which needs the temporary path free. The failure
  // then strikes before the real file is touched.
  std::filesystem::create_directory(AtomicFile::TempPath(path));
  EXPECT_THROW(AtomicFile::Write(path, "lost"), engine::FileError);
  EXPECT_EQ(AtomicFile::Read(path), "kept");

  AtomicFile::Remove(path);
  EXPECT_EQ(AtomicFile::Read(path), std::nullopt);
  EXPECT_NO_THROW(AtomicFile::Remove(path));  // already gone
}

}  // namespace
}  // namespace persistence

/*
 * Checks how CustomPrefes keeps each list in a file of its own beside the preferences. SaveBinary
 * encodes a list, writes it to a file named by the MD5 of its key and brings on a preference
 * flush. GetBinary reads it back, and returns the caller's default with one error line when the
 * file exists but cannot be used; a missing file gives the default quietly. Error counts come from
 * the fixture's log_, which has to be cleared between rounds that each expect one line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "GoldenListFiles.h"
#include "SaveFolderTest.h"
#include "engine/prefs/AtomicFile.h"
#include "persistence/CustomPrefes.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

class ListFileStoreTest : public testing::SaveFolderTest {
 protected:
  // Builds the path from the hash directly instead of asking the store, so a store that named its
  // files differently would be caught.
  std::string FileOf(std::string_view key) const { return dir_.File(crypto::MD5Utils::Md5Encript(key) + ".bin"); }
  size_t Errors() const { return log_.Count(engine::LogLevel::Error); }

  CustomPrefes store_;
  // One record of type 99, which no golden list holds. A returned default can thus be told from an
  // empty list and from a decoded one.
  const std::vector<TriggerOre> sentinel_{TriggerOre(99)};
};

TEST_F(ListFileStoreTest, TheFileIsNamedByTheKeysStorageKey) {
  store_.SaveBinary("OreList", GoldenOreInfos());
  // The digest is spelled out because FileOf goes through MD5Utils too and would follow a change
  // there unnoticed, while players' existing files would no longer be found.
  EXPECT_TRUE(std::filesystem::exists(dir_.File("cb725889d4a20fee7a3a3ccc562deb69.bin")));
  store_.ReadyToSave("OreList", int32_t{1});
  EXPECT_TRUE(engine::Preferences::Shared().entries().contains("cb725889d4a20fee7a3a3ccc562deb69"));
  EXPECT_EQ(CustomPrefes::BinaryFilePath(dir_.path(), "OreList"), FileOf("OreList"));
}

TEST_F(ListFileStoreTest, AMissingFileReadsAsTheDefaultWithoutAnErrorLine) {
  EXPECT_EQ(store_.GetBinary("Trigger_Sale_OreList", sentinel_), sentinel_);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ListFileStoreTest, ListsRoundTripThroughTheirFiles) {
  store_.SaveBinary("Trigger_Sale_OreList", GoldenTriggerOres());
  EXPECT_EQ(ReadFileBytes(FileOf("Trigger_Sale_OreList")), kTriggerOreGolden);
  EXPECT_EQ(store_.GetBinary("Trigger_Sale_OreList", sentinel_), GoldenTriggerOres());
  // An empty list is saved as a real file: reading it gives an empty list and not the sentinel,
  // which a missing file would give.
  store_.SaveBinary("Trigger_Sale_OreList", std::vector<TriggerOre>{});
  EXPECT_TRUE(store_.GetBinary("Trigger_Sale_OreList", sentinel_).empty());
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ListFileStoreTest, EveryTruncationOfAGoldenFileReadsAsTheDefaultWithOneErrorLine) {
  struct Golden {
    const char* key;
    const std::string& bytes;
  } goldens[] = {{"Trigger_CollectArea_OreList", kTriggerOreGolden}, {"OreList", kOreInfoGolden}};
  for (const auto& g : goldens) {
    // Lengths run from 0 to one short of the whole file. Length 0 is an existing but empty file,
    // so it logs an error where a missing file does not.
    for (size_t length = 0; length < g.bytes.size(); ++length) {
      WriteFileBytes(FileOf(g.key), std::string_view(g.bytes).substr(0, length));
      log_.Clear();
      // The default's element type selects the record class to decode. With the TriggerOre
      // sentinel, the rock file would be refused for its class at the longer cuts, and the
      // truncation itself would go unchecked.
      if (std::string_view(g.key) == "OreList") {
        const std::vector<OreInfo> fallback{OreInfo{}};
        EXPECT_EQ(store_.GetBinary(g.key, fallback), fallback) << length;
      } else {
        EXPECT_EQ(store_.GetBinary(g.key, sentinel_), sentinel_) << length;
      }
      auto errors = log_.Messages(engine::LogLevel::Error);
      // Stops here on a wrong count, since the next line reads errors[0].
      ASSERT_EQ(errors.size(), 1u) << g.key << " cut to " << length;
      // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
      // reason after it free.
      EXPECT_EQ(errors[0].rfind("GetBinary 失败 (Key: " + std::string(g.key) + "): ", 0), 0u) << errors[0];
    }
  }
}

TEST_F(ListFileStoreTest, FilesOfOtherBytesReadAsTheDefaultWithOneErrorLine) {
  // The fixed seed gives the same 512 bytes on every run, as the standard defines the output of
  // mt19937.
  std::mt19937 random(11);
  std::string noise(512, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // The last entry is a well-formed list file of another record class, so being readable is not
  // enough: the class has to match the type asked for.
  const std::string others[] = {noise, "[{\"OreType\":3}]", engine::PreferencesFile::Encode({{"a", "b"}}),
                                kOreInfoGolden};
  for (const auto& bytes : others) {
    WriteFileBytes(FileOf("Trigger_ProcessOut_OreList"), bytes);
    log_.Clear();
    EXPECT_EQ(store_.GetBinary("Trigger_ProcessOut_OreList", sentinel_), sentinel_);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "GetBinary 失败 (Key: Trigger_ProcessOut_OreList): "));
  }
  // A folder in the file's place cannot be read either.
  std::filesystem::create_directory(FileOf("OreItemList"));
  log_.Clear();
  EXPECT_TRUE(store_.GetBinary<OreItemInfo>("OreItemList", {}).empty());
  EXPECT_EQ(Errors(), 1u);
}

TEST_F(ListFileStoreTest, SavingNullOrFailingToSaveLeavesTheOldFileByteForByte) {
  store_.SaveBinary("OreList", GoldenOreInfos());
  const auto before = ReadFileBytes(FileOf("OreList"));
  const std::vector<OreInfo>* none = nullptr;
  // A null list is a request to do nothing: the file stays and no error is logged, unlike the
  // failed write below.
  store_.SaveBinary("OreList", none);
  EXPECT_EQ(ReadFileBytes(FileOf("OreList")), before);
  EXPECT_EQ(Errors(), 0u);

  // A folder on the temporary path blocks the write. It is made only now because the first save
  // needs that path free. The list saved next is empty, so a file that was overwritten after all
  // would differ from before.
  std::filesystem::create_directory(engine::AtomicFile::TempPath(FileOf("OreList")));
  store_.SaveBinary("OreList", std::vector<OreInfo>{});
  EXPECT_EQ(ReadFileBytes(FileOf("OreList")), before);
  ASSERT_EQ(Errors(), 1u);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "SaveBinary 失败 (Key: OreList): "));
}

TEST_F(ListFileStoreTest, RocksWithoutPositionAreDroppedAndAMissingRotateReadsAsZero) {
  WriteFileBytes(FileOf("OreList"), kOreInfoGolden);
  auto rocks = store_.GetBinary<OreInfo>("OreList", {});
  ASSERT_EQ(rocks.size(), 2u);
  // The first golden rock has no Rotate. DecodeListFile leaves it unset; GetBinary is where it
  // turns into (0, 0, 0).
  EXPECT_EQ(rocks[0].Rotate, XYZ(0, 0, 0));
  EXPECT_EQ(rocks[1].Rotate, XYZ(0, 90, 0));
  EXPECT_EQ(Errors(), 0u);

  auto damaged = GoldenOreInfos();
  // Three rocks are written: 1001 without a position, 1002 whole, and a copy of 1002 without a
  // position. Two are dropped and the whole one is left.
  damaged[0].Position.reset();
  OreInfo third = damaged[1];
  third.Position.reset();
  damaged.push_back(third);
  store_.SaveBinary("OreList", damaged);
  rocks = store_.GetBinary<OreInfo>("OreList", {});
  ASSERT_EQ(rocks.size(), 1u);
  EXPECT_EQ(rocks[0].Id, 1002);
  EXPECT_EQ(Errors(), 1u);  // one line for the file, not one per record
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "dropped 2"));
}

TEST_F(ListFileStoreTest, AListWriteFlushesThePreferencesAtTheEndOfTheFrame) {
  SetGameTime(10.0);  // long before the next ordinary flush
  store_.ReadyToSave("generatorOreItemCounter", int32_t{12});
  const std::string name = crypto::MD5Utils::Md5Encript("generatorOreItemCounter");
  EXPECT_FALSE(OnDisk().contains(name));
  // Even an empty list brings on the flush. Both list writes happen within one frame, and the
  // counter is still not on disk until Frame ends it.
  store_.SaveBinary("OreItemList", std::vector<OreItemInfo>{});
  store_.SaveBinary("Trigger_Sale_OreList", GoldenTriggerOres());
  EXPECT_FALSE(OnDisk().contains(name));
  engine_.Frame();
  EXPECT_TRUE(OnDisk().contains(name));
  EXPECT_EQ(store_.lastSaveTime(), 0.0f);  // the 60-second clock is not touched
}

// Stays off the fixture on purpose: with no engine running there is no end of frame to wait for,
// so the flush has to happen inside SaveBinary.
TEST(ListFileWithoutEngine, AListWriteFlushesThePreferencesAtOnce) {
  testing::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  {
    CustomPrefes store;
    store.ReadyToSave("generatorOreItemCounter", int32_t{12});
    store.SaveBinary("OreItemList", std::vector<OreItemInfo>{});
    // A separate container over the same file sees what was written, where the shared one would
    // answer from memory.
    engine::Preferences disk(dir.File(engine::Preferences::kFileName));
    disk.Load();
    EXPECT_TRUE(disk.entries().contains(crypto::MD5Utils::Md5Encript("generatorOreItemCounter")));
  }
  // The data path is static state that outlives this test, so it is set again once the store is
  // gone.
  engine::Application::SetPersistentDataPath("");
}

TEST_F(ListFileStoreTest, DeleteBinaryRemovesTheFileIfThereIsOne) {
  store_.SaveBinary("OreList", GoldenOreInfos());
  store_.DeleteBinary("OreList");
  EXPECT_FALSE(std::filesystem::exists(FileOf("OreList")));
  store_.DeleteBinary("OreList");
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace persistence

/*
 * Checks that a bundle's data is read from an offset equal to the length of the bundle's name.
 * WriteBundleFile builds a real one-asset bundle behind a filler prefix, and the tests open it
 * with matching and wrong offsets, checksums and paths, both directly and through a request. A
 * final test runs the same service under an AssetPackage, on files laid out by the test packer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetPackage.h"
#include "engine/assets/BundleFormat.h"
#include "resources/FileOffsetDecryption.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace resources {
namespace {

using engine::BundleFileInfo;
namespace fs = std::filesystem;

// A bundle file with an arbitrary prefix of a given length, to see that the offset, not the
// prefix content, decides where the data starts.
struct BundleFile {
  fs::path path;
  uint32_t crc = 0;
};

BundleFile WriteBundleFile(const fs::path& folder, const std::string& name, size_t prefixLength) {
  auto data = engine::WriteBundleData(
      {engine::BundleInput{"Config_A", engine::AssetKind::Text, std::vector<uint8_t>{'[', ']'}}});
  // The filler never resembles the name, so a bundle that opens shows that only the prefix length
  // counts.
  std::string file(prefixLength, '\x7F');
  file.append(reinterpret_cast<const char*>(data.data()), data.size());
  // The checksum covers the bundle data without the prefix. An empty name still needs a file on
  // disk, so it becomes "unnamed".
  BundleFile b{folder / (name.empty() ? std::string("unnamed") : name), *engine::BundleDataCrc(data)};
  orefield::test::WriteFile(b.path, file);
  return b;
}

class FileOffsetDecryptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("orefield_fod_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  FileOffsetDecryption service;
};

TEST_F(FileOffsetDecryptionTest, ReadsFromTheByteAfterTheNamesLength) {
  ASSERT_EQ(std::string("twelve_chars").size(), 12u);
  // The lengths are 0, 1 and 12: no prefix at all, the shortest one and a longer one.
  for (const std::string name : {"", "a", "twelve_chars"}) {
    ASSERT_EQ(FileOffsetDecryption::GetFileOffset({name, "", 0}), name.size());
    BundleFile f = WriteBundleFile(folder, name, name.size());
    auto result = service.OpenBundle(BundleFileInfo{name, f.path.string(), f.crc});
    ASSERT_NE(result.bundle, nullptr) << "name length " << name.size() << ": " << result.error;
    EXPECT_NE(result.bundle->Find("Config_A"), nullptr);
    // A direct open hands back the bundle itself, with no pending request and no stream.
    EXPECT_EQ(result.request, nullptr);
    EXPECT_EQ(result.stream, nullptr);

    // A prefix one byte longer than the name is not skipped far enough: no bundle.
    BundleFile shifted = WriteBundleFile(folder, name + "x", name.size() + 1);
    EXPECT_EQ(service.OpenBundle(BundleFileInfo{name, shifted.path.string(), shifted.crc}).bundle, nullptr);
  }
}

TEST_F(FileOffsetDecryptionTest, AShortFileOpensNoBundle) {
  orefield::test::WriteFile(folder / "short", "abc");
  // The name asks for an offset of 12 in a file of 3 bytes, and the error has to give that 12.
  auto result = service.OpenBundle(BundleFileInfo{"twelve_chars", (folder / "short").string(), 0});
  EXPECT_EQ(result.bundle, nullptr);
  EXPECT_NE(result.error.find("shorter than its 12-byte prefix"), std::string::npos) << result.error;

  // Exactly the prefix and nothing after it.
  orefield::test::WriteFile(folder / "prefix_only", "twelve_chars");
  // Here the offset of 12 is also the end of the file, so no bytes remain to form a bundle.
  result = service.OpenBundle(BundleFileInfo{"twelve_chars", (folder / "prefix_only").string(), 0});
  EXPECT_EQ(result.bundle, nullptr);
}

TEST_F(FileOffsetDecryptionTest, ACrcMismatchOpensNoBundle) {
  BundleFile f = WriteBundleFile(folder, "config", 6);
  // Name and prefix are both 6 long, so the offset is right and the checksum alone causes the
  // failure.
  auto result = service.OpenBundle(BundleFileInfo{"config", f.path.string(), f.crc + 1});
  EXPECT_EQ(result.bundle, nullptr);
  EXPECT_NE(result.error.find("manifest expects"), std::string::npos) << result.error;
  EXPECT_EQ(service.OpenBundle(BundleFileInfo{"config", (folder / "none").string(), f.crc}).bundle, nullptr);
}

TEST_F(FileOffsetDecryptionTest, OpensAsynchronouslyThroughARequest) {
  BundleFile f = WriteBundleFile(folder, "config", 6);
  auto result = service.OpenBundleAsync(BundleFileInfo{"config", f.path.string(), f.crc});
  // The bundle comes through the request and is not in the immediate result, which is why Wait
  // comes before it is read.
  EXPECT_EQ(result.bundle, nullptr);
  ASSERT_NE(result.request, nullptr);
  result.request->Wait();
  ASSERT_TRUE(result.request->isDone());
  EXPECT_NE(result.request->bundle(), nullptr) << result.request->error();

  // Flipping the low three bits gives a different checksum whatever f.crc is. The failure must
  // show up on the request, with an error text.
  auto bad = service.OpenBundleAsync(BundleFileInfo{"config", f.path.string(), f.crc ^ 7u});
  bad.request->Wait();
  EXPECT_EQ(bad.request->bundle(), nullptr);
  EXPECT_FALSE(bad.request->error().empty());
}

TEST_F(FileOffsetDecryptionTest, RawAndTextReadsAreNotSupported) {
  EXPECT_THROW(service.ReadFileData(BundleFileInfo{"config", "x", 0}), std::logic_error);
  EXPECT_THROW(service.ReadFileText(BundleFileInfo{"config", "x", 0}), std::logic_error);
}

TEST(FileOffsetDecryptionPackage, OpensThePackersLayoutEndToEnd) {
  orefield::test::TestPackage files;
  // Two bundles with names of 12 and 1 characters need different offsets within one package.
  files.AddText("twelve_chars", "Config_A", "[1]").AddText("b", "Config_B", "[2]");
  files.Write();
  engine::AssetPackage p("GameRes");
  ASSERT_TRUE(p.Initialize({files.folder(), std::make_shared<FileOffsetDecryption>()}).succeeded);
  EXPECT_TRUE(p.LoadAssetSync("Config_A").isLoaded());
  EXPECT_TRUE(p.LoadAssetSync("Config_B").isLoaded());
}

}  // namespace
}  // namespace resources

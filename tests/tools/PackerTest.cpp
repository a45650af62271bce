/*
 * Runs the packer on a small source tree in a temporary folder and checks both the manifest it
 * returns and the files it leaves on disk. SetUp writes a valid tree, and the tests pack it,
 * change it and pack again. The output folder survives between packs within a test, which is how
 * version changes and the removal of stale files become visible. Bundles are read back through the
 * engine's own loader, so packer and loader have to agree on the layout.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Packer.h"
#include "engine/assets/AssetBundle.h"
#include "support/TestPackage.h"

namespace orefield::tools {
namespace {

namespace fs = std::filesystem;
using orefield::test::ReadFile;
using orefield::test::WriteFile;

class PackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. Tests
    // in one process share the path, hence the wipe before the tree is written.
    root = fs::temp_directory_path() / ("orefield_packer_" + std::to_string(::getpid()));
    fs::remove_all(root);
    source = root / "assets";
    out = root / "out";
    WriteFile(source / "Config/ItemConfig.json", "[]");
    WriteFile(source / "UI/Screens/GameView.template.json", R"({"name":"GameView"})");
    WriteFile(source / "Sounds/bgm.ogg", "OggS");
    WriteFile(source / "Resources/Config/LanguageConfig.json", "[1]");
    // This file and the hidden one below must be passed over silently. A README.md directly under
    // the source would otherwise count as a file outside any group and fail the pack.
    WriteFile(source / "README.md", "notes");
    WriteFile(source / "Config/.hidden.json", "skipped");
  }
  void TearDown() override { fs::remove_all(root); }

  engine::AssetManifest PackNow() { return Pack(PackOptions{source, out, "GameRes"}); }

  // Open a bundle the way the game does: skip as many bytes as the name has characters.
  std::shared_ptr<engine::AssetBundle> Open(const engine::AssetManifest& m, const std::string& name) {
    // A name missing from the manifest gives null without a failure recorded here, so callers
    // assert on the result. A bundle that is listed but does not load also records the loader's
    // error.
    const auto* b = m.FindBundle(name);
    if (!b) return nullptr;
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromFile((out / "GameRes" / b->file).string(), b->crc, name.size(), &error);
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
  }

  fs::path root, source, out;
};

TEST_F(PackerTest, GroupsBecomeBundlesAndFilesBecomeLocations) {
  auto m = PackNow();
  ASSERT_NE(m.FindAsset("Config_ItemConfig"), nullptr);
  EXPECT_EQ(m.FindAsset("Config_ItemConfig")->bundle, "config");
  ASSERT_NE(m.FindAsset("UI_GameView"), nullptr) << "nested folders keep only the file's stem";
  EXPECT_EQ(m.FindAsset("UI_GameView")->kind, engine::AssetKind::Template);
  EXPECT_EQ(m.FindAsset("Sounds_bgm")->kind, engine::AssetKind::Audio);
  EXPECT_EQ(m.assets.size(), 3u) << "Resources, markdown and hidden files are not packed";
  EXPECT_EQ(m.bundles.size(), 3u);

  auto ui = Open(m, "ui");
  ASSERT_NE(ui, nullptr);
  auto payload = ui->Payload(*ui->Find("UI_GameView"));
  EXPECT_EQ(std::string(payload.begin(), payload.end()), R"({"name":"GameView"})");
  // The prefix is the bundle's name.
  EXPECT_EQ(ReadFile(out / "GameRes/ui.bundle").substr(0, 2), "ui");

  auto written = engine::AssetManifest::Parse(ReadFile(out / "GameRes/GameRes.manifest.json"));
  EXPECT_EQ(written.version, m.version);
  EXPECT_EQ(ReadFile(out / "GameRes/GameRes.version"), m.version + "\n");
}

TEST_F(PackerTest, TheVersionFollowsTheContent) {
  auto first = PackNow();
  EXPECT_EQ(PackNow().version, first.version) << "the same content packs to the same version";
  // Going from "[]" to "[{}]" alters the data of the config bundle alone, and that must be enough
  // to move the version.
  WriteFile(source / "Config/ItemConfig.json", "[{}]");
  EXPECT_NE(PackNow().version, first.version);
}

TEST_F(PackerTest, StaleBundlesAndResourcesGo) {
  PackNow();
  ASSERT_TRUE(fs::exists(out / "GameRes/sounds.bundle"));
  ASSERT_EQ(ReadFile(out / "Resources/Config/LanguageConfig.json"), "[1]");
  fs::remove_all(source / "Sounds");
  fs::remove(source / "Resources/Config/LanguageConfig.json");
  WriteFile(source / "Resources/Loading/LoadingView.template.json", "{}");
  PackNow();
  EXPECT_FALSE(fs::exists(out / "GameRes/sounds.bundle"));
  EXPECT_FALSE(fs::exists(out / "Resources/Config/LanguageConfig.json"));
  EXPECT_TRUE(fs::exists(out / "Resources/Loading/LoadingView.template.json"));
}

TEST_F(PackerTest, RejectsTreesItCannotPackSafely) {
  struct Case {
    const char* name;
    const char* file;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"an unknown file type", "Config/table.xlsx", "unknown asset type"},
      {"a file outside any group", "loose.json", "belong in a group folder"},
      {"two files with one location", "Config/More/ItemConfig.txt", "both give the location 'Config_ItemConfig'"},
      {"two groups with one bundle", "config/Other.json", "would both be the bundle 'config'"},
      {"a group name that is no bundle name", "My Group/a.json", "a group name must be"},
  };
  // Each bad file is added alone to the valid tree and removed afterwards, so a case meets just
  // its own error. Config/More/ItemConfig.txt, for example, clashes with the
  // Config/ItemConfig.json from SetUp.
  for (const auto& c : cases) {
    WriteFile(source / c.file, "x");
    try {
      PackNow();
      ADD_FAILURE() << c.name << ": packed";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
    }
    fs::remove(source / c.file);
    std::error_code ec;
    // For "loose.json" the parent path is empty, so this points at the source folder itself. That
    // folder still has files in it, so the removal fails into ec and nothing is lost.
    fs::remove(source / fs::path(c.file).parent_path(), ec);  // only when it became empty
  }
  // The slash is refused before the source is looked at; the next call has a good name but a
  // source folder that does not exist.
  EXPECT_THROW(Pack(PackOptions{source, out, "Game/Res"}), PackError);
  EXPECT_THROW(Pack(PackOptions{root / "none", out, "GameRes"}), PackError);
}

}  // namespace
}  // namespace orefield::tools

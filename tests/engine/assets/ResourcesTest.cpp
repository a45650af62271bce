/*
 * Runs the path-based asset lookup against real files on disk. The fixture writes four small files
 * into a folder named after the process id, points the static Resources at it and undoes both
 * afterwards, so every fixture test depends on one process-wide setting. Those tests cover lookup
 * by stem, filtering by kind, keeping loaded assets, refusing odd paths, and telling a failed load
 * from a miss. The last test checks the file-name rules alone and needs no folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetKind.h"
#include "engine/assets/Resources.h"
#include "support/TestPackage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side from deleting each other's files;
    // the remove_all below clears leftovers from an earlier run with the same id.
    folder_ = fs::temp_directory_path() / ("orefield_resources_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    orefield::test::WriteFile(folder_ / "Config/LanguageConfig.json", R"([{"LanguageKey":"OK"}])");
    orefield::test::WriteFile(folder_ / "Loading/LoadingView.template.json", R"({"name":"LoadingView"})");
    orefield::test::WriteFile(folder_ / "Sound/click.wav", "RIFF");
    // A lone brace is found by name but cannot be parsed, which separates Failed from NotFound.
    orefield::test::WriteFile(folder_ / "Tip/Broken.template.json", "{");
    Resources::SetFolder(folder_);
  }
  void TearDown() override {
    Resources::SetFolder({});
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtension) {
  auto text = Resources::LoadText("Config/LanguageConfig");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), R"([{"LanguageKey":"OK"}])");
  auto view = Resources::LoadTemplate("Loading/LoadingView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->value().nodes()[0].name, "LoadingView");
  EXPECT_NE(Resources::LoadAudioClip("Sound/click"), nullptr);
  EXPECT_EQ(Resources::Load("Loading/LoadingView").status(), AssetStatus::Loaded);
}

TEST_F(ResourcesTest, TypedLoadsSeeOnlyTheirKind) {
  EXPECT_EQ(Resources::LoadText("Loading/LoadingView"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Config/LanguageConfig"), nullptr);
  EXPECT_TRUE(Resources::Load("Sound/click", AssetKind::Image).isNotFound());
}

TEST_F(ResourcesTest, KeepsWhatItLoaded) {
  auto first = Resources::LoadText("Config/LanguageConfig");
  // With the file gone from disk, only a kept asset can answer the second load, and the pointer
  // comparison shows it is the same object.
  fs::remove(folder_ / "Config/LanguageConfig.json");
  EXPECT_EQ(Resources::LoadText("Config/LanguageConfig"), first);
}

TEST_F(ResourcesTest, PathsStayInsideTheFolder) {
  orefield::test::WriteFile(folder_.parent_path() / "outside.json", "[]");
  // Several of these would reach an existing file if handed to the file system as they are, so the
  // refusal must come from the spelling of the path.
  for (const char* path : {"../outside", "/etc/passwd", "Config/../Config/LanguageConfig", "Config//LanguageConfig",
                           "Config/LanguageConfig.json", "", "Config\\LanguageConfig"}) {
    EXPECT_TRUE(Resources::Load(path).isNotFound()) << path;
  }
  fs::remove(folder_.parent_path() / "outside.json");
}

TEST_F(ResourcesTest, ABadTemplateIsAFailureNotAMiss) {
  AssetHandle h = Resources::Load("Tip/Broken");
  EXPECT_TRUE(h.isFailed());
  EXPECT_NE(h.error().find("Broken.template.json"), std::string::npos) << h.error();
  EXPECT_TRUE(Resources::Load("Tip/None").isNotFound());
}

TEST(AssetKindTest, KindsFollowTheFileName) {
  EXPECT_EQ(AssetKindOfFile("GameMain.template.json"), AssetKind::Template);
  EXPECT_EQ(AssetKindOfFile("ItemConfig.json"), AssetKind::Text);
  EXPECT_EQ(AssetKindOfFile("bgm.ogg"), AssetKind::Audio);
  EXPECT_EQ(AssetKindOfFile("coin.png"), AssetKind::Image);
  EXPECT_EQ(AssetKindOfFile("notes.docx"), std::nullopt);
  EXPECT_EQ(AssetKindOfFile(".json"), std::nullopt);
  EXPECT_EQ(AssetKindOfFile("Coin.PNG"), std::nullopt) << "extensions are lower case";
  EXPECT_EQ(AssetStem("GameMain.template.json"), "GameMain");
}

}  // namespace
}  // namespace engine

/*
 * Tests the resource helpers against a real temporary folder that the fixture fills with small
 * files and sets as the engine's resource root. The tests then load texts, sprites, materials and
 * sounds by short names and check the results for present, missing and malformed files. A captured
 * log shows which failures are reported and which stay silent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "framework/util/ResourceUtil.h"

namespace {

using framework::ResourceUtil;
namespace fs = std::filesystem;

class ResourceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("orefield_resourceutil_" + std::to_string(::getpid()));
    // A run that was killed may have left a folder under a reused process id.
    fs::remove_all(folder_);
    Write("Config/GameConfig.json", R"({"a":1})");
    Write("Sound/click.wav", "RIFF....WAVE");
    Write("Icons/coin.png", "\x89PNG");
    Write("Materials/Copper.json", R"({"shader": "Lit", "color": [0.9, 0.5, 0.2, 1]})");
    Write("Materials/Broken.json", R"({"color": "orange"})");
    engine::Resources::SetFolder(folder_);
  }
  void TearDown() override {
    // Detach the engine first, so that it no longer points at the folder when the files go.
    engine::Resources::SetFolder({});
    fs::remove_all(folder_);
  }
  void Write(const std::string& relative, const std::string& content) {
    fs::create_directories((folder_ / relative).parent_path());
    // Binary mode keeps the bytes as given, and the temporary stream is flushed and closed at the
    // end of the statement, so the file is complete before anything loads it.
    std::ofstream(folder_ / relative, std::ios::binary) << content;
  }
  fs::path folder_;
};

TEST_F(ResourceFolder, ConfigTexts) {
  EXPECT_EQ(ResourceUtil::GetConfig("GameConfig"), R"({"a":1})");
  EXPECT_EQ(ResourceUtil::GetConfig("Missing"), "");
  // The path would lead back to an existing file, so the empty answer comes from refusing the
  // upward step and not from a missing file.
  EXPECT_EQ(ResourceUtil::GetConfig("../Config/GameConfig"), "");  // stays inside the folder
}

TEST_F(ResourceFolder, SpritesAndPrefabs) {
  EXPECT_NE(ResourceUtil::LoadSprite("Icons/coin"), nullptr);
  EXPECT_EQ(ResourceUtil::LoadSprite("Icons/none"), nullptr);
  EXPECT_EQ(ResourceUtil::LoadPrefab("Icons/coin"), nullptr);  // an image is no template
}

TEST_F(ResourceFolder, MaterialsByLocation) {
  engine::LogCapture log;
  auto copper = ResourceUtil::LoadMaterial("Materials/Copper");
  ASSERT_NE(copper, nullptr);
  EXPECT_EQ(copper->GetColor("_BaseColor"), (engine::Color{0.9f, 0.5f, 0.2f, 1}));
  EXPECT_EQ(ResourceUtil::LoadMaterial("Materials/Copper"), copper);  // shared
  // A missing material is a quiet null, hence no error so far; the broken one, whose color is a
  // word instead of numbers, is null as well but logs one error.
  EXPECT_EQ(ResourceUtil::LoadMaterial("Materials/None"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(ResourceUtil::LoadMaterial("Materials/Broken"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(ResourceFolder, AudioClipsAreCachedByName) {
  engine::LogCapture log;
  auto clip = ResourceUtil::GetAudioClip("click");
  ASSERT_NE(clip, nullptr);
  // With the file gone and the folder set again, the same pointer can come only from the helper's
  // own cache.
  fs::remove(folder_ / "Sound/click.wav");
  engine::Resources::SetFolder(folder_);  // forget the engine's own cache: only ours is left
  EXPECT_EQ(ResourceUtil::GetAudioClip("click"), clip);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  EXPECT_EQ(ResourceUtil::GetAudioClip("boom"), nullptr);
  // The whole text is compared, so any change to the logged wording has to be made here too.
  EXPECT_EQ(log.Messages(engine::LogLevel::Error), std::vector<std::string>{"boom this audio clip doesn't exit"});
  Write("Sound/boom.wav", "RIFF");
  EXPECT_NE(ResourceUtil::GetAudioClip("boom"), nullptr);  // a miss was not cached
}

}  // namespace

/*
 * Compares the sound files in the source tree with a fixed table of the clips in use. One test
 * reads and decodes each listed file and checks its format and its length, which depends on
 * whether the clip loops. The other lists the folder and demands exactly the same set of names
 * within a size limit, so adding or dropping a sound means changing both the table and the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "support/TestEngine.h"

namespace framework {
namespace {

struct ClipUse {
  const char* name;  // the file under assets/Sounds; the game plays it as "Sounds_" + name
  // Selects the length rule: a looping clip has a minimum of half a second, any other a maximum of
  // two seconds.
  bool loops;
};

// Every clip the game plays.
const ClipUse kClips[] = {
    {"bgm", true},
    {"click", false},
    {"get_money", false},
    {"get_exp", false},
    {"get_item", false},
    {"tractor_start", false},
    {"ore_change", false},
    {"resource_in", false},
    {"resource_out", false},
    {"building_cost", false},
    {"icon_show", false},
    {"win", false},
    {"fail", false},
    {"vehicle_change", false},
    {"footsteps", true},
    {"tractor_drill", true},
    {"vacuum_cleaner", true},
    {"tractor_crystal", true},
    {"converter", true},
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators hand over the raw bytes without skipping white space. A file that
  // can't be opened gives an empty vector and no error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SoundAssets, EveryClipTheGamePlaysIsThereAndDecodes) {
  for (const ClipUse& use : kClips) {
    // Adds the clip name to any failure inside the loop, since the checks themselves don't mention
    // it.
    SCOPED_TRACE(use.name);
    auto path = orefield::test::SourcePath(std::string("assets/Sounds/") + use.name + ".wav");
    // Has to come before the read, because a missing file would otherwise show up as an empty one
    // that fails to decode.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    auto clip = engine::AudioClip::FromBytes(use.name, ReadFile(path));
    EXPECT_EQ(clip->format(), engine::AudioFormat::Wav);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    if (use.loops) {
      EXPECT_GE(clip->length(), 0.5);  // long enough not to buzz at the loop rate
    } else {
      EXPECT_LE(clip->length(), 2.0);  // one-shots stay short
    }
  }
  // The table asks just half a second of a loop, so the music gets its own check: 20 to 30
  // seconds.
  auto bgm = engine::AudioClip::FromBytes("bgm", ReadFile(orefield::test::SourcePath("assets/Sounds/bgm.wav")));
  EXPECT_GE(bgm->length(), 20.0);
  EXPECT_LE(bgm->length(), 30.0);
}

TEST(SoundAssets, TheFolderHoldsOnlyThoseClipsAndStaysSmall) {
  std::set<std::string> expected;
  for (const ClipUse& use : kClips) expected.insert(std::string(use.name) + ".wav");
  std::set<std::string> found;
  uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(orefield::test::SourcePath("assets/Sounds"))) {
    found.insert(entry.path().filename().string());
    bytes += entry.file_size();
  }
  // Comparing whole sets catches both directions: a listed clip without a file and a file that no
  // table row mentions.
  EXPECT_EQ(found, expected);
  // The limit of 3 MiB applies to the sum over the folder, not to single files.
  EXPECT_LT(bytes, 3u * 1024u * 1024u);
}

}  // namespace
}  // namespace framework

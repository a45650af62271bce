/*
 * Writes a small manifest to JSON and parses it back, then makes single changes to that same text
 * and expects each result to be refused with a ManifestError. Both tests start from one sample, so
 * a change to it also affects the strings searched for in the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetManifest.h"

namespace engine {
namespace {

AssetManifest Sample() {
  AssetManifest m;
  m.package = "GameRes";
  m.version = "0a1b2c3d";
  // The checksums here and below have their top bit set, so a round trip through a signed 32-bit
  // number would not bring them back.
  m.bundles = {ManifestBundle{"config", "config.bundle", 120, 0xDEADBEEFu}};
  m.assets = {ManifestAsset{"Config_A", "config", AssetKind::Text, 5, 7},
              ManifestAsset{"Config_B", "config", AssetKind::Template, 9, 0xFFFFFFFFu}};
  m.BuildIndex();
  return m;
}

TEST(AssetManifest, RoundTripsThroughJson) {
  AssetManifest back = AssetManifest::Parse(Sample().ToJson());
  EXPECT_EQ(back.package, "GameRes");
  EXPECT_EQ(back.version, "0a1b2c3d");
  ASSERT_NE(back.FindBundle("config"), nullptr);
  EXPECT_EQ(back.FindBundle("config")->crc, 0xDEADBEEFu);
  ASSERT_NE(back.FindAsset("Config_B"), nullptr);
  EXPECT_EQ(back.FindAsset("Config_B")->kind, AssetKind::Template);
  EXPECT_EQ(back.FindAsset("Config_B")->crc, 0xFFFFFFFFu);
  EXPECT_EQ(back.FindAsset("Config_C"), nullptr);
}

TEST(AssetManifest, RejectsBrokenManifests) {
  const std::string good = Sample().ToJson();
  // Changes the first match only. The search text must follow the writer's exact spacing, with a
  // blank after the colon at the top level and none inside the entries; the check names a pattern
  // that no longer occurs.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // The CRC case uses 4294967296, which is 2 to the power 32 and so one more than 32 bits can
  // hold. Renaming Config_B to Config_A leaves two assets at one location.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "{"},
      {"an array", "[]"},
      {"another format", replaced("\"format\": 1", "\"format\": 2")},
      {"no version", replaced("\"version\": \"0a1b2c3d\",", "")},
      {"a negative size", replaced("\"size\":120", "\"size\":-1")},
      {"a CRC beyond 32 bits", replaced("\"crc\":3735928559", "\"crc\":4294967296")},
      {"an unknown kind", replaced("\"kind\":\"text\"", "\"kind\":\"movie\"")},
      {"an unknown bundle", replaced("\"bundle\":\"config\"", "\"bundle\":\"ui\"")},
      {"a duplicate location", replaced("\"Config_B\"", "\"Config_A\"")},
      {"a file path", replaced("\"config.bundle\"", "\"../config.bundle\"")},
  };
  for (const auto& [name, text] : cases) EXPECT_THROW(AssetManifest::Parse(text), ManifestError) << name;
}

}  // namespace
}  // namespace engine

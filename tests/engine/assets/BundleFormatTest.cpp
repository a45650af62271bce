/*
 * Builds bundles in memory and reads them back, checking entries, payloads and checksums. Damaged,
 * mismatched and hand-made data must be refused with no bundle and an error text that tells the
 * cause. The reader takes the checksum the caller expects next to the data, so the tests can vary
 * either side on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Crc32.h"

namespace engine {
namespace {

// Copies the characters without a terminating zero, so the sizes match the text exactly.
std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> SampleData() {
  return WriteBundleData({BundleInput{"Config_A", AssetKind::Text, Bytes("[1,2]")},
                          BundleInput{"UI_Menu", AssetKind::Template, Bytes(R"({"name":"Menu"})")},
                          BundleInput{"Sounds_click", AssetKind::Audio, Bytes("RIFF")}});
}

TEST(Crc32, MatchesTheZipCheckValue) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
  // Continuing over a second piece gives the CRC of the whole.
  auto whole = Crc32("hello world");
  // The checksum of the first piece is the starting value for the second, so data can be checked
  // piece by piece without joining it.
  auto first = Crc32("hello ");
  EXPECT_EQ(Crc32Update(first, Bytes("world")), whole);
}

TEST(BundleFormat, RoundTripsEntriesAndPayloads) {
  auto data = SampleData();
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(data, *BundleDataCrc(data), &error);
  ASSERT_NE(bundle, nullptr) << error;
  ASSERT_EQ(bundle->entries().size(), 3u);
  const BundleEntry* menu = bundle->Find("UI_Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->kind, AssetKind::Template);
  auto payload = bundle->Payload(*menu);
  EXPECT_EQ(std::string(payload.begin(), payload.end()), R"({"name":"Menu"})");
  // Each entry has a checksum of its payload alone, separate from the one over the whole bundle.
  EXPECT_EQ(menu->crc, Crc32(R"({"name":"Menu"})"));
  EXPECT_EQ(bundle->Find("UI_Other"), nullptr);
}

TEST(BundleFormat, AnEmptyBundleIsValid) {
  // Having no entries is not an error: the header and trailer still form a bundle that loads.
  auto data = WriteBundleData({});
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(data, *BundleDataCrc(data), &error);
  ASSERT_NE(bundle, nullptr) << error;
  EXPECT_TRUE(bundle->entries().empty());
}

TEST(BundleFormat, PrefixIsTheNameItself) {
  EXPECT_EQ(BundlePrefix(""), "");
  EXPECT_EQ(BundlePrefix("config"), "config");
  EXPECT_TRUE(IsValidBundleName("ui_screens-2"));
  EXPECT_FALSE(IsValidBundleName(""));
  EXPECT_FALSE(IsValidBundleName("UI"));
  EXPECT_FALSE(IsValidBundleName("a/b"));
}

struct DamageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* expected;  // part of the error text
};

TEST(BundleFormat, DamagedDataFailsCleanly) {
  // The last four bytes are the trailer, so size - 6 falls in the payload, two bytes before it.
  // The wrong magic case also upsets the checksum, yet must be reported as a magic problem, so the
  // magic has to be tested first.
  const std::vector<DamageCase> cases = {
      {"empty", [](auto& d) { d.clear(); }, "shorter than the smallest bundle"},
      {"truncated", [](auto& d) { d.resize(d.size() / 2); }, "damaged"},
      {"one flipped payload byte", [](auto& d) { d[d.size() - 6] ^= 0x40; }, "damaged"},
      {"flipped trailer", [](auto& d) { d.back() ^= 0x01; }, "damaged"},
      {"wrong magic", [](auto& d) { d[0] = 'X'; }, "magic"},
  };
  for (const auto& c : cases) {
    auto data = SampleData();
    // Taken before the damage, so it stands for the value a manifest would have recorded for the
    // good data.
    uint32_t crc = *BundleDataCrc(data);
    c.damage(data);
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(data, crc, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }
}

TEST(BundleFormat, AWellFormedBundleOtherThanTheExpectedOneFails) {
  auto data = SampleData();
  std::string error;
  // The data is intact and only the expected value differs by one bit, so the message must speak
  // of the mismatch and not of damage.
  EXPECT_EQ(AssetBundle::LoadFromMemory(data, *BundleDataCrc(data) ^ 1u, &error), nullptr);
  EXPECT_NE(error.find("manifest expects"), std::string::npos) << error;
}

TEST(BundleFormat, AnEntryPointingPastTheDataFails) {
  // A hand-made bundle whose one entry claims more payload than there is, with a valid CRC.
  std::vector<uint8_t> d = {'O', 'R', 'B', '1', 1, 0, 0, 0, 1, 0, 'A', 1};
  // The bytes so far number 12, and the three 32-bit values added next take 12 more, so the
  // payload would begin at 24.
  uint32_t offset = static_cast<uint32_t>(d.size() + 12);
  // Written low byte first: the offset 24, a length of 100 and a payload checksum of 0. Only the
  // four-byte trailer follows, so 100 bytes from 24 run far past the end.
  for (uint32_t v : {offset, 100u, 0u})
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
  // Covers everything before the trailer and is also passed as the expected value, so both
  // checksum tests pass and only the entry's range can be refused.
  uint32_t crc = Crc32(d);
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  std::string error;
  EXPECT_EQ(AssetBundle::LoadFromMemory(d, crc, &error), nullptr);
  EXPECT_NE(error.find("outside the payload area"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine

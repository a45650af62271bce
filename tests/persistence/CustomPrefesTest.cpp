/*
 * Checks how CustomPrefes turns typed values into encrypted entries of the shared Preferences and
 * back. A value becomes text, JSON for records and lists, is encrypted with the build's key and
 * stored under the MD5 digest of its key; a read goes the other way and falls back to the caller's
 * default. Encrypt, Decrypt and PutEntry repeat those steps outside the store, so entries can be
 * checked or planted directly. A save is readable in memory at once but reaches the disk only
 * through a timed flush or SaveToDisk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "SaveFolderTest.h"
#include "persistence/CustomPrefes.h"
#include "persistence/SaveRecords.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

using engine::Preferences;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string Encrypt(std::string_view text) {
  return crypto::AESUtils::AESEncrtyptToStr(text, orefield::build::kSaveKey, orefield::build::kSaveIV);
}
std::string Decrypt(std::string_view text) {
  return crypto::AESUtils::AESDecryptToStr(text, orefield::build::kSaveKey, orefield::build::kSaveIV);
}
// Puts an entry text into the container as another writer would have left it.
void PutEntry(std::string_view key, std::string text) {
  // Goes around the store, so the text is neither encrypted nor flushed. Tests that need a valid
  // entry must pass it through Encrypt first.
  Preferences::Shared().SetString(crypto::MD5Utils::Md5Encript(key), std::move(text));
}

class CustomPrefesTest : public testing::SaveFolderTest {
 protected:
  // Works on the same Preferences::Shared container that PutEntry fills, but keeps its own time of
  // the last flush.
  CustomPrefes store_;
};

TEST_F(CustomPrefesTest, ValuesAreStoredAsTheEncryptionOfTheirTextUnderTheKeyDigest) {
  struct Case {
    const char* key;
    // Each save is a closure because the argument's type selects the ReadyToSave overload. The key
    // inside has to repeat the row's key, or the lookup below finds nothing.
    std::function<void(CustomPrefes&)> save;
    std::string text;
  } cases[] = {
      {"flag_true", [](CustomPrefes& s) { s.ReadyToSave("flag_true", true); }, "1"},
      {"flag_false", [](CustomPrefes& s) { s.ReadyToSave("flag_false", false); }, "0"},
      {"int", [](CustomPrefes& s) { s.ReadyToSave("int", int32_t{-42}); }, "-42"},
      {"long", [](CustomPrefes& s) { s.ReadyToSave("long", int64_t{9000000000}); }, "9000000000"},
      {"double", [](CustomPrefes& s) { s.ReadyToSave("double", 0.1); }, "0.1"},
      {"text", [](CustomPrefes& s) { s.ReadyToSave("text", std::string("a \"b\"")); }, "a \"b\""},
      {"robot",
       [](CustomPrefes& s) {
         s.ReadyToSave("robot", RobotProperty{true, 2, 3});
       },
       R"({"unlock":true,"speed_level":2,"carry_level":3})"},
      {"steps",
       [](CustomPrefes& s) {
         s.ReadyToSave("steps", std::vector<int32_t>{3, 1, 2});
       },
       "[3,1,2]"},
  };
  for (const auto& c : cases) {
    c.save(store_);
    const std::string entry = Preferences::Shared().GetString(crypto::MD5Utils::Md5Encript(c.key), "<none>");
    // Key and IV are fixed, so equal texts give equal entries and the ciphertext can be compared
    // directly.
    EXPECT_EQ(entry, Encrypt(c.text)) << c.key;
    EXPECT_EQ(Decrypt(entry), c.text) << c.key;
  }
  // The game key itself never appears in the container.
  for (const auto& [name, text] : Preferences::Shared().entries()) {
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
  }
}

TEST_F(CustomPrefesTest, TypedReadsOfStoredMissingUndecryptableAndUnparsableValues) {
  // Per key: what the entry holds, then the read with a default and the expected value.
  enum class Entry { Stored, Missing, NotBase64, OtherSettings, Unparsable };
  // Prepares one entry in the wanted state. The text is used for Stored and OtherSettings and
  // ignored for the rest.
  auto put = [&](std::string_view key, Entry entry, std::string_view text) {
    switch (entry) {
      case Entry::Stored: PutEntry(key, Encrypt(text)); break;
      case Entry::Missing: break;
      case Entry::NotBase64: PutEntry(key, "%%% not base64 %%%"); break;
      case Entry::OtherSettings:
        // Proper ciphertext, but made with a different key and IV, as if written by a build with
        // other settings.
        PutEntry(key, crypto::AESUtils::AESEncrtyptToStr(text, "another key of 32 characters!!!!",
                                                         "AAECAwQFBgcICQoLDA0ODw=="));
        break;
      // Decrypts well but is neither a number nor JSON. The leading 12 must not be accepted as a
      // number.
      case Entry::Unparsable: PutEntry(key, Encrypt("12abc")); break;
    }
  };
  const Entry entries[] = {Entry::Stored, Entry::Missing, Entry::NotBase64, Entry::OtherSettings, Entry::Unparsable};
  for (Entry entry : entries) {
    const bool stored = entry == Entry::Stored;
    // Puts the state's number into each key, "int0" for Stored and "int1" for Missing. With a
    // shared key, Missing would find the entry left by the state before it.
    const std::string tag = std::to_string(static_cast<int>(entry));
    put("int" + tag, entry, "7");
    EXPECT_EQ(store_.ReadyToGetValue("int" + tag, int32_t{5}), stored ? 7 : 5) << tag;
    put("long" + tag, entry, "-9000000000");
    EXPECT_EQ(store_.ReadyToGetValue("long" + tag, int64_t{40}), stored ? -9000000000 : 40) << tag;
    put("bool" + tag, entry, "1");
    // The default is false and the stored text is "1", so the result is true for the Stored state
    // alone.
    EXPECT_EQ(store_.ReadyToGetValue("bool" + tag, false), stored) << tag;
    put("float" + tag, entry, "2.5");
    EXPECT_EQ(store_.ReadyToGetValue("float" + tag, 1.5f), stored ? 2.5f : 1.5f) << tag;
    put("double" + tag, entry, "0.1");
    EXPECT_EQ(store_.ReadyToGetValue("double" + tag, 3.0), stored ? 0.1 : 3.0) << tag;
    put("robot" + tag, entry, R"({"unlock":true,"speed_level":4,"carry_level":5})");
    const RobotProperty robot = stored ? RobotProperty{true, 4, 5} : RobotProperty{};
    EXPECT_EQ(store_.ReadyToGetValue("robot" + tag, RobotProperty{}), robot) << tag;
    put("list" + tag, entry, "[8001,8002]");
    const std::vector<int32_t> list = stored ? std::vector<int32_t>{8001, 8002} : std::vector<int32_t>{9};
    EXPECT_EQ(store_.ReadyToGetValue("list" + tag, std::vector<int32_t>{9}), list) << tag;
    // A text reads as "" when its entry cannot be decrypted, as the default when there is none.
    put("text" + tag, entry, "hello");
    // A text needs no parsing, so "12abc" is a perfectly good value here, although the typed reads
    // above reject it.
    const std::string expectedText = stored                       ? "hello"
                                     : entry == Entry::Missing    ? "default"
                                     : entry == Entry::Unparsable ? "12abc"
                                                                  : "";
    EXPECT_EQ(store_.ReadyToGetValue("text" + tag, std::string("default")), expectedText) << tag;
  }
}

TEST_F(CustomPrefesTest, FlagsReadTrueExactlyWhenTheTextIsOne) {
  // The text is read as a number and compared with 1, so "01" is true while "2" and "-1" are false
  // even against a default of true. The empty text and "yes" are not numbers and give the default.
  struct Case {
    const char* text;
    bool defaultValue;
    bool expected;
  } cases[] = {{"1", false, true},  {"0", true, false}, {"2", true, false},  {"-1", true, false},
               {"01", false, true}, {"", true, true},   {"yes", true, true}, {"99999999999", false, false}};
  for (const auto& c : cases) {
    PutEntry("flag", Encrypt(c.text));
    EXPECT_EQ(store_.ReadyToGetValue("flag", c.defaultValue), c.expected) << '"' << c.text << '"';
  }
  store_.ReadyToSave("flag", true);
  EXPECT_TRUE(store_.ReadyToGetValue("flag", false));
}

TEST_F(CustomPrefesTest, RecordsReadMissingMembersAsConstructedAndIgnoreUnknownOnes) {
  PutEntry("robot", Encrypt(R"({"unlock":true,"speed_level":3,"extra":[1,2]})"));
  // carry_level is missing from the JSON and becomes 1, the value a new RobotProperty has, not the
  // 9 of the default passed in. That default is used for the record as a whole or not at all.
  EXPECT_EQ(store_.ReadyToGetValue("robot", RobotProperty{false, 9, 9}), (RobotProperty{true, 3, 1}));
  PutEntry("robot", Encrypt(R"({"unlock":1})"));  // a number where a bool belongs
  // One member of the wrong type rejects the whole record, so the caller's default comes back
  // unchanged.
  EXPECT_EQ(store_.ReadyToGetValue("robot", RobotProperty{false, 9, 9}), (RobotProperty{false, 9, 9}));
  PutEntry("car", Encrypt(R"({"Position":{"X":1.5,"Y":0,"Z":-2},"Rotate":null,"headType":2})"));
  PlayerCarStateProperty car = store_.ReadyToGetValue("car", PlayerCarStateProperty{});
  EXPECT_EQ(car.Position, (XYZ{1.5, 0, -2}));
  // A JSON null reads as an empty optional and does not spoil the other members.
  EXPECT_FALSE(car.Rotate.has_value());
  EXPECT_EQ(car.headType, 2);
}

TEST_F(CustomPrefesTest, NonAsciiTextsReadBackWhole) {
  const std::string names[] = {
      "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2 "
      "\xE0\xB9\x83\xE0\xB8\x88\xE0\xB8\x94\xE0\xB8\xB5",  // Thai
      "\xC3\x91"
      "and\xC3\xBA Zo\xC3\xAB",  // accented
      "\xF0\x9F\x98\x80 \"quoted\" \\ \n",
  };
  for (const auto& name : names) {
    store_.ReadyToSave("player_name", name);
    EXPECT_EQ(store_.ReadyToGetValue("player_name", std::string()), name);
    // Passing true writes the file now, without waiting for the sixty seconds that ordinary saves
    // observe. Load then replaces the values in memory with what the file holds.
    store_.SaveToDisk(true);
    Preferences::Shared().Load();  // what the next run reads
    EXPECT_EQ(store_.ReadyToGetValue("player_name", std::string()), name);
  }
}

TEST_F(CustomPrefesTest, OrdinarySavesFlushOnlyAfterSixtySecondsOfGameTime) {
  // The flush needs strictly more than 60 seconds since the last one, counted from 0 at first.
  // 60.5 - 0 is enough and moves the mark to 60.5; 120.5 - 60.5 is exactly 60 and waits; 120.6
  // flushes again.
  struct Step {
    double time;
    bool flushes;
  } steps[] = {
      {0.0, false},  {30.0, false}, {60.0, false},   // exactly 60 s after the start: not more than 60
      {60.5, true},  {61.0, false}, {120.5, false},  // exactly 60 s after the last flush
      {120.6, true}, {500.0, true},
  };
  int i = 0;
  for (const auto& step : steps) {
    SetGameTime(step.time);
    // A different value in each step keeps an older flush from being mistaken for a new one.
    const std::string value = "value " + std::to_string(i++);
    store_.ReadyToSave("money", value);
    auto disk = OnDisk();
    auto it = disk.find(crypto::MD5Utils::Md5Encript("money"));
    const bool flushed = it != disk.end() && Decrypt(it->second) == value;
    EXPECT_EQ(flushed, step.flushes) << "save at " << step.time;
    // The value is readable at once either way.
    EXPECT_EQ(store_.ReadyToGetValue("money", std::string()), value);
  }
}

TEST_F(CustomPrefesTest, SavingNullStoresNothingAndFlushesNothing) {
  // Well past the sixty seconds, so a save that went through would also flush. The missing file
  // and the unchanged lastSaveTime show that null stops the save before either step.
  SetGameTime(100.0);
  // A typed pointer is needed to select the overload, as a bare nullptr does not say which type is
  // being saved.
  const RobotProperty* none = nullptr;
  store_.ReadyToSave("robot1", none);
  const std::string* noText = nullptr;
  store_.ReadyToSave("player_name", noText);
  EXPECT_TRUE(Preferences::Shared().entries().empty());
  EXPECT_FALSE(ReadFileBytes(dir_.File(Preferences::kFileName)).has_value());
  EXPECT_EQ(store_.lastSaveTime(), 0.0f);
}

TEST_F(CustomPrefesTest, ClearTextEntriesShareTheDigestNames) {
  // Skips the encryption but not the digest, so a clear and an encrypted save under one key would
  // share a single entry.
  store_.NormalSave("gaid", "clear text");
  EXPECT_EQ(Preferences::Shared().GetString(crypto::MD5Utils::Md5Encript("gaid"), ""), "clear text");
  EXPECT_EQ(store_.NoramlGet("gaid", "default"), "clear text");
  EXPECT_EQ(store_.NoramlGet("missing", "default"), "default");
  store_.NormalSave("empty", "");
  // An empty clear text cannot be told from a missing one: both read as the default.
  EXPECT_EQ(store_.NoramlGet("empty", "default"), "default");
}

TEST_F(CustomPrefesTest, TheCipherSettingsNeverReachTheLog) {
  store_.ReadyToSave("money", int64_t{5});
  store_.SaveToDisk(true);
  // Gives GetBinary an unreadable file under the name it looks for, which leads it into its error
  // handling.
  WriteFileBytes(dir_.File(crypto::MD5Utils::Md5Encript("OreList") + ".bin"), "garbage");
  store_.GetBinary<OreInfo>("OreList", {});
  // Without this check the loop below would pass on an empty log and prove nothing.
  ASSERT_GT(log_.Entries().size(), 0u);
  for (const auto& entry : log_.Entries()) {
    EXPECT_EQ(entry.message.find(orefield::build::kSaveKey), std::string::npos);
    EXPECT_EQ(entry.message.find(orefield::build::kSaveIV), std::string::npos);
  }
}

}  // namespace
}  // namespace persistence

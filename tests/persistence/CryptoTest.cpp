/*
 * Pins down the text formats that saved data depends on: MD5 entry names, strict Base64, AES
 * ciphertext, and the rules for the build's key and IV. Most tests walk a table of cases and
 * compare with fixed answers, and the AES cases run in both directions. A changed answer would
 * mean that existing entries are no longer found or decrypted. Errors follow one pattern:
 * decryption gives the empty text, while encryption throws on an unusable key or IV.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "BuildSettings.h"
#include "persistence/CustomPrefes.h"
#include "persistence/crypto/AESUtils.h"
#include "persistence/crypto/Base64.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

using namespace std::literals;

// A fixed key and IV for known answers (the answers come from the openssl command line tool).
constexpr std::string_view kTestKey = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kTestIV = "AAECAwQFBgcICQoLDA0ODw==";  // bytes 0x00 to 0x0F

// The digest is taken over bytes, so é counts as the two bytes C3 A9. The empty key has a name as
// well.
TEST(MD5Utils, EntryNamesAreLowercaseHexDigestsOfTheUtf8Key) {
  struct Case {
    std::string_view key;
    std::string_view name;
  } cases[] = {
      {"money", "9726255eec083aa56dc0449a21b33190"},
      {"OreList", "cb725889d4a20fee7a3a3ccc562deb69"},
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},  // é
  };
  for (const auto& c : cases) EXPECT_EQ(crypto::MD5Utils::Md5Encript(c.key), c.name) << c.key;
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The "foobar" series covers each padding length: one leftover byte ends in "==", two end in
  // "=", and three need none. The sv suffix on the last case keeps its zero byte, which a plain
  // literal would end at.
  struct Case {
    std::string_view bytes;
    std::string_view text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"\xFF\xFE\x00"sv, "//4A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::Base64::Encode(c.bytes), c.text);
    // The empty text decodes to an empty string, which is a result and not the missing value that
    // stands for an error.
    EXPECT_EQ(crypto::Base64::Decode(c.text), std::string(c.bytes)) << c.text;
  }
}

TEST(Base64, RejectsEverythingButCanonicalText) {
  // Covers wrong padding, white space, the URL-safe characters and a zero byte. "Zh==" and "Zm9="
  // look well formed but have leftover bits that are not zero: "h" is 33, binary 100001, and its
  // last four bits belong to no byte. The canonical form is "Zg==", where "g" is 100000.
  const std::string_view bad[] = {"Zg=",  "Zg==\n", " Zg==",    "Z g=",     "Zh==", "Zm9=", "=Zg=",
                                  "Zg=a", "====",   "Zg==Zg==", "Zm9v\r\n", "Zm-v", "Zm_v", "Zg\0="sv};
  for (std::string_view text : bad) {
    EXPECT_FALSE(crypto::Base64::Decode(text).has_value()) << text;
  }
}

// Padding is added even to whole blocks: the 16 characters of "0123456789abcdef" become 32 bytes,
// or 44 Base64 characters, where shorter texts take 16 bytes and 24 characters.
TEST(AESUtils, EncryptionMatchesKnownAnswers) {
  struct Case {
    std::string_view plain;
    std::string_view cipher;
  } cases[] = {
      {"1", "vutGdvpoufANOzk6cIQH5Q=="},
      {"money", "hn+Ba9XUJ91dSiV/lK1StQ=="},
      {"", "b7GfSdrqnR1cMmy4e2fc6A=="},  // a whole block of padding
      {"0123456789abcdef", "oChxUuEMxdC3iAHYNh2h5VWkxZsYc9rhqBe0rGMnrHc="},
      {R"({"unlock":true,"speed_level":2,"carry_level":3})",
       "tfhRQBwvDPdZ4BqWqVYWgQalwdchTv/Fiks+nnvKc3xqU+BTs8bxk4MVf0VYPcFM"},
      {"\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\x8A\xE0\xB8\xB2\xE0\xB8\xA2", "YbGiVQeAAJtwWVfTpT03qA=="},  // Thai
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::AESUtils::AESEncrtyptToStr(c.plain, kTestKey, kTestIV), c.cipher) << c.plain;
    EXPECT_EQ(crypto::AESUtils::AESDecryptToStr(c.cipher, kTestKey, kTestIV), c.plain) << c.cipher;
  }
  // The overload for raw bytes takes the IV undecoded. The bytes 0 to 15 are what kTestIV decodes
  // to, so the result must equal the "money" case above.
  std::vector<uint8_t> key(kTestKey.begin(), kTestKey.end());
  std::vector<uint8_t> iv;
  for (uint8_t i = 0; i < 16; ++i) iv.push_back(i);
  EXPECT_EQ(crypto::AESUtils::AESEncrtyptToStr("money", key, iv), "hn+Ba9XUJ91dSiV/lK1StQ==");
  EXPECT_EQ(crypto::AESUtils::AESDecryptToStr("hn+Ba9XUJ91dSiV/lK1StQ==", key, iv), "money");
}

// Since an encrypted empty text also decrypts to "", a caller cannot tell that from a failure by
// the result alone.
TEST(AESUtils, DecryptionFailuresGiveTheEmptyText) {
  const std::string otherKey = "fedcba9876543210fedcba9876543210";
  const std::string_view bad[] = {
      "", "not base64!",
      "AAAA",                      // 3 bytes: not whole blocks
      "hn+Ba9XUJ91dSiV/lK1Stg==",  // last byte changed: bad padding
  };
  for (std::string_view cipher : bad) {
    EXPECT_EQ(crypto::AESUtils::AESDecryptToStr(cipher, kTestKey, kTestIV), "") << cipher;
  }
  EXPECT_EQ(crypto::AESUtils::AESDecryptToStr("hn+Ba9XUJ91dSiV/lK1StQ==", otherKey, kTestIV), "");
  // A key or IV of the wrong length is swallowed here like any other failure, although the same
  // mistake throws when encrypting.
  EXPECT_EQ(crypto::AESUtils::AESDecryptToStr("hn+Ba9XUJ91dSiV/lK1StQ==", "short key", kTestIV), "");
  EXPECT_EQ(crypto::AESUtils::AESDecryptToStr("hn+Ba9XUJ91dSiV/lK1StQ==", kTestKey, "AAAA"), "");
}

TEST(AESUtils, AKeyOrIVOfAWrongLengthIsPassedToTheCaller) {
  // This key has 20 bytes, which is none of the AES key lengths 16, 24 and 32.
  EXPECT_THROW(crypto::AESUtils::AESEncrtyptToStr("x", "only twenty bytes!!!", kTestIV), std::invalid_argument);
  EXPECT_THROW(crypto::AESUtils::AESEncrtyptToStr("x", kTestKey, "AAECAwQFBgcICQoL"),
               std::invalid_argument);  // 12 bytes
  EXPECT_THROW(crypto::AESUtils::AESEncrtyptToStr("x", kTestKey, "not base64"), std::invalid_argument);
  // 16 and 24 byte keys choose AES-128 and AES-192.
  for (std::string_view key : {"0123456789abcdef"sv, "0123456789abcdef01234567"sv}) {
    // The AES functions accept these shorter keys, while CheckSettings insists on 32 characters
    // for the build's own key.
    std::string cipher = crypto::AESUtils::AESEncrtyptToStr("money", key, kTestIV);
    EXPECT_EQ(crypto::AESUtils::AESDecryptToStr(cipher, key, kTestIV), "money");
  }
}

TEST(AESUtils, DecryptedBytesThatAreNotUtf8ReadAsReplacementCharacters) {
  // Encryption takes any bytes without checking them. FF cannot occur in UTF-8, so decryption
  // turns it into EF BF BD, the replacement character, and keeps the letters on both sides.
  std::string cipher = crypto::AESUtils::AESEncrtyptToStr(
      "a\xFF"
      "b",
      kTestKey, kTestIV);
  EXPECT_EQ(crypto::AESUtils::AESDecryptToStr(cipher, kTestKey, kTestIV),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(AESUtils, ZeroPaddingVariantsKeepTheirZeros) {
  // These variants use the characters of both key and IV directly, so the IV is 16 plain
  // characters and not Base64.
  constexpr std::string_view key = "0123456789abcdef";
  constexpr std::string_view iv = "fedcba9876543210";
  EXPECT_EQ(crypto::AESUtils::EncryptZero("hello", key, iv), "HtsO5gRwNQBua8vlXwDMMQ==");
  EXPECT_EQ(crypto::AESUtils::EncryptZero("0123456789abcdef", key, iv),
            "ZXXPazdHnZIVM3/5dn/nhg==");  // no padding block
  // "hello" is filled up with 11 zeros to one block of 16, and decryption hands them back. The
  // caller has to know the real length, and the explicit 16 keeps the zeros in the expected
  // string.
  EXPECT_EQ(crypto::AESUtils::DecryptZero("HtsO5gRwNQBua8vlXwDMMQ==", key, iv),
            std::string("hello\0\0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(crypto::AESUtils::DecryptZero("", key, iv), "");
  EXPECT_EQ(crypto::AESUtils::DecryptZero("HtsO5gRwNQBua8vlXwDMMQ==", "short", iv), "");
  EXPECT_THROW(crypto::AESUtils::EncryptZero("hello", kTestKey, iv), std::invalid_argument);
  // kTestIV is 24 characters long and is not decoded here, so it has the wrong length.
  EXPECT_THROW(crypto::AESUtils::EncryptZero("hello", key, kTestIV), std::invalid_argument);
}

TEST(CipherSettings, OnlyA32CharacterAsciiKeyAndA16ByteIVAreAccepted) {
  // The key with é has 30 letters plus two bytes, so it passes a check for 32 bytes and must be
  // caught by the ASCII rule. A 16-byte IV takes exactly 24 Base64 characters, two of them
  // padding; without the padding, 24 characters hold 18 bytes.
  struct Case {
    std::string_view key;
    std::string_view iv;
    const char* problem;  // a word the message names, or null when usable
  } cases[] = {
      {kTestKey, kTestIV, nullptr},
      {"0123456789abcdef0123456789abcde", kTestIV, "OREFIELD_SAVE_KEY"},    // 31 characters
      {"0123456789abcdef0123456789abcdef0", kTestIV, "OREFIELD_SAVE_KEY"},  // 33
      {"0123456789abcdef0123456789abcd\xC3\xA9", kTestIV, "ASCII"},         // 32 bytes, not ASCII
      {kTestKey, "AAECAwQFBgcICQoLDA0ODw=", "OREFIELD_SAVE_IV"},            // 23 characters
      {kTestKey, "AAECAwQFBgcICQoLDA0ODwAA", "OREFIELD_SAVE_IV"},           // decodes to 18 bytes
      {kTestKey, "AAECAwQFBgcICQoLDA0OD!==", "OREFIELD_SAVE_IV"},           // not Base64
  };
  for (const auto& c : cases) {
    // The result is a message describing the problem, or nothing when the pair can be used.
    auto problem = CustomPrefes::CheckSettings(c.key, c.iv);
    if (!c.problem) {
      EXPECT_FALSE(problem.has_value()) << *problem;
    } else {
      ASSERT_TRUE(problem.has_value()) << c.key << " / " << c.iv;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      // Such messages may end up in a log, so they name the setting but must not quote its value.
      EXPECT_EQ(problem->find(c.key), std::string::npos) << "the message shows the key";
    }
  }
}

// Looks at the key and IV compiled into this very build, so a build configured with a 31-character
// key, for instance, fails here.
TEST(CipherSettings, TheBuildsOwnSettingsAreUsable) {
  EXPECT_NO_THROW(CustomPrefes::ValidateSettings());
  EXPECT_EQ(std::string_view(orefield::build::kSaveKey).size(), 32u);
  EXPECT_EQ(crypto::Base64::Decode(orefield::build::kSaveIV)->size(), 16u);
}

}  // namespace
}  // namespace persistence

/*
 * Fills a temporary save folder through CustomPrefesUtil, or puts raw text, stray bytes and named
 * pipes in it, then runs InspectSaveFolder over it and looks for expected pieces of its text
 * report. The inspector is given only the folder path and an output stream, so whatever a test
 * stores has to be on disk before the inspection starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "GoldenListFiles.h"
#include "SaveFolderTest.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/SaveInspector.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

class SaveInspectorTest : public testing::SaveFolderTest {
 protected:
  std::string Inspect() {
    std::ostringstream out;
    EXPECT_TRUE(InspectSaveFolder(dir_.path(), out));
    return out.str();
  }
};

TEST_F(SaveInspectorTest, PrintsValuesUnderTheirKeysAndDecodesListFiles) {
  CustomPrefesUtil::SaveCommonData("money", int64_t{1250});
  CustomPrefesUtil::SaveCommonData("player_name", std::string("\xE0\xB8\xAA\xE0\xB8\xA1"));
  CustomPrefesUtil::SaveCommonData("IsPropUnlcok", true);
  CustomPrefesUtil::SaveCommonData("robot1", RobotProperty{true, 2, 3});
  CustomPrefesUtil::SaveCommonData("not_a_game_key", std::string("x"));
  // Plain text stored under the hashed key skips the encryption step, so decrypting it fails and
  // the report has to fall back to the raw entry text.
  engine::Preferences::Shared().SetString(crypto::MD5Utils::Md5Encript("ores_level"), "damaged!");
  CustomPrefesUtil::SaveBinary("OreList", GoldenOreInfos());
  // These four bytes are no valid list, which is where "not readable (4 bytes)" below comes from.
  testing::WriteFileBytes(CustomPrefes::BinaryFilePath(dir_.path(), "Trigger_Sale_OreList"), "junk");
  CustomPrefesUtil::ForceSave();

  const std::string text = Inspect();
  // The six entries are the five SaveCommonData calls plus the damaged one; list files are not
  // counted. Pieces that stop mid-line leave the rest of that line unchecked, and the order of the
  // lines is not checked either.
  for (const char* line : {
           "Preferences: 6 entries\n",
           "  money (long) = 1250\n",
           "  player_name (text) = \"\xE0\xB8\xAA\xE0\xB8\xA1\"\n",
           "  IsPropUnlcok (bool) = true (\"1\")\n",
           "  robot1 (json) = {\"unlock\":true,\"speed_level\":2,\"carry_level\":3}\n",
           "  ores_level (int) = cannot be decrypted; entry text \"damaged!\"\n",
           " (a key the game does not save) = \"x\"\n",
           "  OreList (OreInfo list, cb725889d4a20fee7a3a3ccc562deb69.bin)\n    2 records (651 bytes)\n",
           "    [0] {\"Id\":1001,\"Position\":{\"X\":1.5,\"Y\":0,\"Z\":-2},\"Rotate\":null,\"OreType\":2,\"Step\":1}\n",
           "  Trigger_Sale_OreList (TriggerOre list, ",
           "    not readable (4 bytes): ",
           "  OreItemList (OreItemInfo list, ",
           "    no file\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
  }
}

// Opening a FIFO for reading normally blocks until a writer appears, so an inspector that simply
// opened these paths would hang the test instead of failing it.
TEST_F(SaveInspectorTest, FifosInPlaceOfTheFilesAreReportedNotWaitedOn) {
  const std::string prefs = dir_.File(engine::Preferences::kFileName);
  const std::string list = CustomPrefes::BinaryFilePath(dir_.path(), "OreList");
  ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
  const std::string text = Inspect();
  for (const std::string& line : {"Preferences: cannot read '" + prefs + "': not a regular file\n",
                                  "    cannot be read: cannot read '" + list + "': not a regular file\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
  }
}

// Only the return value tells that there is no save; the text written to the stream is left
// unchecked.
TEST_F(SaveInspectorTest, AnEmptyFolderHoldsNoSave) {
  std::ostringstream out;
  EXPECT_FALSE(InspectSaveFolder(dir_.path(), out));
}

}  // namespace
}  // namespace persistence

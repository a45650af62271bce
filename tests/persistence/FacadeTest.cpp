/*
 * Drives the static save calls and the launch counter against the fixture's save folder. A value
 * saved through CustomPrefesUtil first lies in memory under the MD5 of its key. It reaches disk on
 * ForceSave, or on a save made once sixty seconds have passed since the last flush. Game time is
 * set by hand, so the order of SetGameTime and save calls decides what OnDisk holds.
 */
#include <gtest/gtest.h>

#include "SaveFolderTest.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/DataHander.h"
#include "persistence/crypto/MD5Utils.h"

namespace persistence {
namespace {

class FacadeTest : public testing::SaveFolderTest {};

TEST_F(FacadeTest, ValuesNeverSavedReadAsTheGivenDefaultOrTheTypesEmptyValue) {
  EXPECT_EQ(CustomPrefesUtil::GetCommonData("play_level", int32_t{1}), 1);
  EXPECT_EQ(CustomPrefesUtil::GetCommonData<int32_t>("play_level"), 0);
  EXPECT_EQ(CustomPrefesUtil::GetCommonData<int64_t>("money"), 0);
  EXPECT_FALSE(CustomPrefesUtil::GetCommonData<bool>("IsPropUnlcok"));
  EXPECT_EQ(CustomPrefesUtil::GetCommonData<std::string>("language"), "");
  EXPECT_TRUE(CustomPrefesUtil::GetBinary<TriggerOre>("Trigger_Sale_OreList").empty());
  CustomPrefesUtil::SaveCommonData("language", std::string("th"));
  EXPECT_EQ(CustomPrefesUtil::GetCommonData<std::string>("language"), "th");
  CustomPrefesUtil::SaveCommonData("language", "en");  // a literal is a text, not JSON
  EXPECT_EQ(CustomPrefesUtil::GetCommonData<std::string>("language"), "en");
  EXPECT_EQ(CustomPrefesUtil::PlayLevel, 1);
}

TEST_F(FacadeTest, ForceSaveFlushesAtOnceAndRestartsTheSixtySecondClock) {
  SetGameTime(1000.0);
  CustomPrefesUtil::ForceSave();
  SetGameTime(1001.0);
  CustomPrefesUtil::SaveCommonData("music_open", int32_t{0});
  const std::string music = crypto::MD5Utils::Md5Encript("music_open");
  EXPECT_FALSE(OnDisk().contains(music));  // a second after a flush: the ordinary rule waits
  // This second flush moves the start of the clock to 1001. The save at 1030 comes 29 seconds
  // later and waits; the one at 1061.5 comes 60.5 seconds later and flushes within the save call
  // itself.
  CustomPrefesUtil::ForceSave();
  EXPECT_TRUE(OnDisk().contains(music));
  SetGameTime(1030.0);
  CustomPrefesUtil::SaveCommonData("sound_open", int32_t{0});
  EXPECT_FALSE(OnDisk().contains(crypto::MD5Utils::Md5Encript("sound_open")));
  SetGameTime(1061.5);
  CustomPrefesUtil::SaveCommonData("sound_open", int32_t{1});
  EXPECT_TRUE(OnDisk().contains(crypto::MD5Utils::Md5Encript("sound_open")));
}

TEST_F(FacadeTest, LoginCountStartsAtZeroAndCountsLaunches) {
  auto& handler = DataHander::Instance();
  EXPECT_EQ(handler.LoginCount(), 0);
  handler.SetLoginCount(handler.LoginCount() + 1);
  EXPECT_EQ(handler.LoginCount(), 1);
  // The count has to be on disk before Load reads the file again, or the reload would have nothing
  // to find.
  CustomPrefesUtil::ForceSave();
  engine::Preferences::Shared().Load();  // the next launch
  EXPECT_EQ(handler.LoginCount(), 1);
  EXPECT_EQ(handler.ShownGuide(), 0);
}

}  // namespace
}  // namespace persistence

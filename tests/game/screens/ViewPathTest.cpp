#include <gtest/gtest.h>

#include <string>

#include "game/screens/ViewPath.h"

namespace screens {
namespace {

TEST(ViewPathTest, HoldsTheSixteenRows) {
  struct Row {
    const char* key;
    int id;
    const char* package;
    const char* path;
  };
  const Row rows[] = {
      {"Loading", 1, "Resources", "Loading/LoadingView"}, {"MsgTip", 2, "Resources", "Tip/MsgTip"},
      {"Main", 3, "", "UI_MainView"},                      {"Game", 4, "", "UI_GameView"},
      {"GameOver", 5, "", "UI_GameOver"},                  {"GamePause", 6, "", "UI_GamePause"},
      {"GameGuide", 7, "", "UI_GameGuide"},                {"UpgradeView", 8, "", "UI_UpgradeView"},
      {"AssistantView", 9, "", "UI_AssistantView"},        {"UnlockAreaView", 10, "", "UI_UnlockAreaView"},
      {"IndividuationView", 11, "", "UI_IndividuationView"}, {"LevelUpView", 12, "", "UI_LevelUpView"},
      {"DailyQuestView", 13, "", "UI_DailyQuestView"},     {"PropView", 14, "", "UI_PropView"},
      {"NetErrView", 15, "", "UI_NetErrView"},             {"MapView", 16, "", "UI_MapView"},
  };
  EXPECT_EQ(ViewPath::viewPathDic.size(), 16u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    auto it = ViewPath::viewPathDic.find(r.key);
    ASSERT_NE(it, ViewPath::viewPathDic.end());
    EXPECT_EQ(it->second, framework::ViewConf(r.id, r.package, r.path));
  }
  EXPECT_EQ(std::string(ViewId::IndividuationView), "IndividuationView");
}

}  // namespace
}  // namespace screens

/*
 * Checks the screen table ViewPath::viewPathDic against two outside facts: a list of expected rows
 * written out in the test, and the template files in the source tree. The first test compares ids,
 * packages and paths. The second turns each dictionary row into a file name through TemplateFile,
 * parses that JSON and looks at its root components for the screen class. A row can therefore be
 * right in the first test and still fail in the second when its template is missing or carries
 * another class.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/screens/ViewPath.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"

namespace game::screens {
namespace {

// The rows repeat the table by hand on purpose, so changing an id, package or path in the
// dictionary means changing it here too.
TEST(ViewPathTest, HoldsTheSixteenRows) {
  struct Row {
    const char* key;
    int id;
    const char* package;
    const char* path;
  };
  const Row rows[] = {
      {"Loading", 1, "Resources", "Loading/LoadingView"},
      {"MsgTip", 2, "Resources", "Tip/MsgTip"},
      {"Main", 3, "", "UI_MainView"},
      {"Game", 4, "", "UI_GameView"},
      {"GameOver", 5, "", "UI_GameOver"},
      {"GamePause", 6, "", "UI_GamePause"},
      {"GameGuide", 7, "", "UI_GameGuide"},
      {"UpgradeView", 8, "", "UI_UpgradeView"},
      {"AssistantView", 9, "", "UI_AssistantView"},
      {"UnlockAreaView", 10, "", "UI_UnlockAreaView"},
      {"IndividuationView", 11, "", "UI_IndividuationView"},
      {"LevelUpView", 12, "", "UI_LevelUpView"},
      {"DailyQuestView", 13, "", "UI_DailyQuestView"},
      {"PropView", 14, "", "UI_PropView"},
      {"NetErrView", 15, "", "UI_NetErrView"},
      {"MapView", 16, "", "UI_MapView"},
  };
  // Sixteen entries in the dictionary plus sixteen different keys found below leave no room for an
  // extra row.
  EXPECT_EQ(ViewPath::viewPathDic.size(), 16u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    auto it = ViewPath::viewPathDic.find(r.key);
    // ASSERT leaves the test here, since the next line reads through the iterator and must not do
    // so at end().
    ASSERT_NE(it, ViewPath::viewPathDic.end());
    EXPECT_EQ(it->second, framework::ViewConf(r.id, r.package, r.path));
  }
  EXPECT_EQ(std::string(ViewId::IndividuationView), "IndividuationView");
}

// The file a row's template is authored in: built-in rows under assets/Resources, package rows
// "UI_<name>" under assets/UI.
std::filesystem::path TemplateFile(const framework::ViewConf& row) {
  // The path keeps its folder for built-in rows: "Tip/MsgTip" gives
  // assets/Resources/Tip/MsgTip.template.json.
  if (row.Package == "Resources") return orefield::test::SourcePath("assets/Resources/" + row.Path + ".template.json");
  // substr(3) drops the "UI_" prefix, so "UI_GameOver" gives assets/UI/GameOver.template.json. A
  // package path must have at least three characters, or substr throws.
  return orefield::test::SourcePath("assets/UI/" + row.Path.substr(3) + ".template.json");
}

// Key, file name and class are three separate names: the key "GameOver" leads to
// GameOver.template.json, whose root must carry "GameOverView".
TEST(ViewPathTest, EveryRowResolvesToATemplateCarryingItsClass) {
  // The screen class on each template's root; "MsgTip" is a toast without one.
  const std::map<std::string, std::string> classes = {{"Loading", "LoadingView"},
                                                      {"MsgTip", ""},
                                                      {"Main", "MainView"},
                                                      {"Game", "GameView"},
                                                      {"GameOver", "GameOverView"},
                                                      {"GamePause", "GamePauseView"},
                                                      {"GameGuide", "UIGuideCtrl"},
                                                      {"LevelUpView", "LevelUpVew"},
                                                      {"NetErrView", "NetErrView"},
                                                      {"MapView", "MapVew"},
                                                      {"UpgradeView", "UpgradeView"},
                                                      {"AssistantView", "AssistantView"},
                                                      {"PropView", "PropView"},
                                                      {"IndividuationView", "IndividuationView"},
                                                      {"DailyQuestView", "DailyQuestView"},
                                                      {"UnlockAreaView", "UnlockAreaView"}};
  // The screens of the upgrade, assistant, booster, profile, quest and area pages come next.
  const std::set<std::string> toCome = {"UpgradeView",       "AssistantView",  "UnlockAreaView",
                                        "IndividuationView", "DailyQuestView", "PropView"};
  const std::set<std::string> screenTypes = {"LoadingView",    "GameView",      "GameOverView", "GamePauseView",
                                             "UIGuideCtrl",    "LevelUpVew",    "NetErrView",   "MapVew",
                                             "UpgradeView",    "AssistantView", "PropView",     "IndividuationView",
                                             "DailyQuestView", "UnlockAreaView"};
  for (const auto& [key, row] : ViewPath::viewPathDic) {
    SCOPED_TRACE(key);
    const std::filesystem::path file = TemplateFile(row);
    // A listed screen is passed over just while its file is absent; once the file exists, it is
    // checked like the others.
    if (toCome.count(key) && !std::filesystem::exists(file)) continue;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const auto root = nlohmann::json::parse(orefield::test::ReadFile(file));
    std::string found;
    for (const auto& c : root["components"]) {
      const std::string type = c["type"];
      // Components of other types are ignored. If several screen classes stand on one root, the
      // last one is compared.
      if (screenTypes.count(type) || type == "MainView") found = type;
    }
    if (classes.count(key)) {
      // For "MsgTip" the expected text is empty, so this also fails if the toast gains one of the
      // known screen classes.
      EXPECT_EQ(found, classes.at(key));
    } else {
      // Reached by a key that the map above does not list: its template must still carry some
      // known screen class.
      EXPECT_FALSE(found.empty());
    }
  }
}

}  // namespace
}  // namespace game::screens

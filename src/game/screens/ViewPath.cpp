#include "game/screens/ViewPath.h"

namespace game::screens {

using framework::ViewConf;

// A row without a package comes from the default asset package; "Resources" rows are built in.
const framework::ViewPathDictionary ViewPath::viewPathDic = {
    {ViewId::Loading, ViewConf(1, "Resources", "Loading/LoadingView")},
    {ViewId::MsgTip, ViewConf(2, "Resources", "Tip/MsgTip")},
    {ViewId::Main, ViewConf(3, "UI_MainView")},
    {ViewId::Game, ViewConf(4, "UI_GameView")},
    {ViewId::GameOver, ViewConf(5, "UI_GameOver")},
    {ViewId::GamePause, ViewConf(6, "UI_GamePause")},
    {ViewId::GameGuide, ViewConf(7, "UI_GameGuide")},
    {ViewId::UpgradeView, ViewConf(8, "UI_UpgradeView")},
    {ViewId::AssistantView, ViewConf(9, "UI_AssistantView")},
    {ViewId::UnlockAreaView, ViewConf(10, "UI_UnlockAreaView")},
    {ViewId::IndividuationView, ViewConf(11, "UI_IndividuationView")},
    {ViewId::LevelUpView, ViewConf(12, "UI_LevelUpView")},
    {ViewId::DailyQuestView, ViewConf(13, "UI_DailyQuestView")},
    {ViewId::PropView, ViewConf(14, "UI_PropView")},
    {ViewId::NetErrView, ViewConf(15, "UI_NetErrView")},
    {ViewId::MapView, ViewConf(16, "UI_MapView")},
};

}  // namespace game::screens

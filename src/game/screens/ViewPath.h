#pragma once

#include "framework/ui/ViewConf.h"

namespace game::screens {

/// The view keys, each equal to its own name. Code that opens or closes a screen uses these.
struct ViewId {
  static constexpr const char* Loading = "Loading";
  static constexpr const char* MsgTip = "MsgTip";
  static constexpr const char* Main = "Main";
  static constexpr const char* Game = "Game";
  static constexpr const char* GameOver = "GameOver";
  static constexpr const char* GamePause = "GamePause";
  static constexpr const char* GameGuide = "GameGuide";
  static constexpr const char* UpgradeView = "UpgradeView";
  static constexpr const char* AssistantView = "AssistantView";
  static constexpr const char* UnlockAreaView = "UnlockAreaView";
  static constexpr const char* IndividuationView = "IndividuationView";
  static constexpr const char* LevelUpView = "LevelUpView";
  static constexpr const char* DailyQuestView = "DailyQuestView";
  static constexpr const char* PropView = "PropView";
  static constexpr const char* NetErrView = "NetErrView";
  static constexpr const char* MapView = "MapView";
};

/// The view table start-up hands to the screen manager (UIManager::Init): view key to page id,
/// package and template location. Built on first use and never changed.
class ViewPath {
 public:
  ViewPath() = delete;
  static const framework::ViewPathDictionary viewPathDic;
};

}  // namespace game::screens

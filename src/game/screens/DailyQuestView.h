#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/ConfigItems.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemBase.h"
#include "framework/ui/ViewBase.h"
#include "game/screens/RewardFlights.h"

namespace game::screens {

/// One row of the daily-quest screen (list template "DailyQuestItem"): text, reward, progress and
/// the claim button.
class DailyQuestItem : public framework::ItemBase {
 public:
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Text> _desText;
  engine::Ref<engine::Text> _rewardText;
  engine::Ref<engine::Text> _progressText;
  /// Its child "Red" marks a claimable quest.
  engine::Ref<engine::Button> _claimBtn;
  /// Covers the button while the quest cannot be claimed.
  engine::Ref<engine::GameObject> _claimMask;
  engine::Ref<engine::GameObject> _claimedGo;
  config::DailyQuestConfigItem configItem;
  int32_t doNum = 0;

  static void RegisterFields(engine::FieldRegistry<DailyQuestItem>& f);

  void OnItemInit() override;
  /// Show the quest from the table row and today's record (none: progress 0, unclaimed).
  void Init(const config::DailyQuestConfigItem& item);
  void OnClickClaimBtn();

 private:
  engine::UIEvent<>::ListenerId claimListener_ = 0;
};

/// The daily-quest layer "DailyQuestView": every quest of the table, the time to the next UTC day
/// and a coin flight to the money display whenever money is added.
class DailyQuestView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _closeBtn;
  engine::Ref<engine::LoopListView> _loopList;
  engine::Ref<engine::Text> _countdownText;
  engine::Ref<engine::Text> _moneyText;
  /// Where the coins fly: the money display.
  engine::Ref<engine::Transform> _animTarget;
  /// An inactive coin flight, copied for each flight.
  engine::Ref<CoinAnimItem> _coinAnimItem;
  /// Game time of the last countdown update.
  float refreshTime = 0.0f;

  static void RegisterFields(engine::FieldRegistry<DailyQuestView>& f);

  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  /// The countdown, once a game second.
  void OnViewUpdate() override;
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;

  engine::LoopListViewItem* OnGetItemByIndex(engine::LoopListView& list, int index);
  /// "DailyQuest_Time" + " " + HH:MM:SS to the next UTC midnight.
  void UpdateCountdown();
  void UpdateMoney();
  void PlayCoinAnim(int32_t num);

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

}  // namespace game::screens

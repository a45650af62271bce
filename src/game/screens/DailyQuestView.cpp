/*
 * Fills a list with one row per quest of the config table and keeps the countdown and the money
 * text beside it current. A claim only tells the quest model; the shown rows are refreshed when
 * "daily_quest_change" arrives. Money uses two messages, one that starts a coin flight and one
 * that rewrites the amount. The countdown alone is polled, from OnViewUpdate.
 */
#include "game/screens/DailyQuestView.h"

#include <string>

#include "config/ConfigManager.h"
#include "engine/scene/Time.h"
#include "engine/template/Template.h"
#include "framework/time/TimeUtil.h"
#include "framework/util/StringUtil.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/ModelMgr.h"
#include "localization/LocalizationUtil.h"

namespace game::screens {

void DailyQuestItem::RegisterFields(engine::FieldRegistry<DailyQuestItem>& f) {
  f.Field("_slider", &DailyQuestItem::_slider)
      .Field("_desText", &DailyQuestItem::_desText)
      .Field("_rewardText", &DailyQuestItem::_rewardText)
      .Field("_progressText", &DailyQuestItem::_progressText)
      .Field("_claimBtn", &DailyQuestItem::_claimBtn)
      .Field("_claimMask", &DailyQuestItem::_claimMask)
      .Field("_claimedGo", &DailyQuestItem::_claimedGo);
}

void DailyQuestItem::OnItemInit() {
  // An id of 0 means not connected yet, so a repeated call does not add a second listener that
  // would claim twice per tap.
  if (_claimBtn && !claimListener_)
    claimListener_ = _claimBtn->onClick().AddListener(this, [this] { OnClickClaimBtn(); });
}

void DailyQuestItem::Init(const config::DailyQuestConfigItem& item) {
  // The row keeps its own copy, because the click handler needs the quest id long after Init has
  // returned.
  configItem = item;
  if (_desText) _desText->SetText(localization::LocalizationUtil::GetLocalValue(item.Text, std::to_string(item.Para)));
  if (_rewardText) _rewardText->SetText(std::to_string(item.RewardsMoney));
  auto& quests = game::Models().DailyQuest();
  const game::DailyQuestSaveModel* record = quests.GetDailyQuestSaveModel(item.QuestID);
  doNum = record ? record->DoNum : 0;
  // With 3 done of 5 the text is "3/5" and the slider stands at 0.6.
  if (_progressText) _progressText->SetText(std::to_string(doNum) + "/" + std::to_string(item.Para));
  // The table's lint keeps Para >= 1; a broken row shows a full bar rather than divide by zero.
  if (_slider) _slider->SetValue(item.Para > 0 ? static_cast<float>(doNum) / static_cast<float>(item.Para) : 1.0f);
  // One answer from the model drives both the red mark and the mask, so the two cannot disagree.
  const bool claimable = quests.CanClaim(item.QuestID);
  if (_claimBtn) {
    if (engine::Transform* red = _claimBtn->transform()->Find("Red")) red->gameObject()->SetActive(claimable);
  }
  if (_claimMask) _claimMask->SetActive(!claimable);
  if (_claimedGo) _claimedGo->SetActive(record && record->Claim > 0);
}

void DailyQuestItem::OnClickClaimBtn() {
  auto& quests = game::Models().DailyQuest();
  // Asked again at the tap, because the button shows only the state of the last fill.
  if (quests.CanClaim(configItem.QuestID)) quests.Claim(configItem.QuestID);
}

void DailyQuestView::RegisterFields(engine::FieldRegistry<DailyQuestView>& f) {
  ViewBase::RegisterFields(f);
  f.Field("_closeBtn", &DailyQuestView::_closeBtn)
      .Field("_loopList", &DailyQuestView::_loopList)
      .Field("_countdownText", &DailyQuestView::_countdownText)
      .Field("_moneyText", &DailyQuestView::_moneyText)
      .Field("_animTarget", &DailyQuestView::_animTarget)
      .Field("_coinAnimItem", &DailyQuestView::_coinAnimItem);
}

void DailyQuestView::OnShowView(const std::optional<framework::ViewContextData>& /*data*/) {
  // The same guard as in the row: a view that is shown again keeps its one listener.
  if (_closeBtn && !closeListener_)
    closeListener_ = _closeBtn->onClick().AddListener(this, [this] { OnClickCloseBtn(); });
  if (_loopList) {
    const int count = static_cast<int>(config::ConfigManager::Instance().DailyQuestConfigItems.size());
    _loopList->InitListView(count,
                            [this](engine::LoopListView& list, int index) { return OnGetItemByIndex(list, index); });
  }
  UpdateCountdown();
  UpdateMoney();
}

engine::LoopListViewItem* DailyQuestView::OnGetItemByIndex(engine::LoopListView& list, int index) {
  const auto& table = config::ConfigManager::Instance().DailyQuestConfigItems;
  // An index outside the table gets null, which tells the list that there is no row at that place.
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  engine::LoopListViewItem* row = list.NewListViewItem("DailyQuestItem");
  if (!row) return nullptr;
  if (auto* item = row->GetComponent<DailyQuestItem>()) item->Init(table[static_cast<size_t>(index)]);
  return row;
}

void DailyQuestView::UpdateCountdown() {
  if (!_countdownText) return;
  // Both times are UTC seconds, so the difference does not depend on the time zone of the device.
  const int64_t left = framework::TimeUtil::GetTomorrowBeginUTCSconds() - framework::TimeUtil::GetCurrentUTSeconds();
  _countdownText->SetText(localization::LocalizationUtil::GetLocalValue("DailyQuest_Time") + " " +
                          framework::TimeUtil::GetTimeStrFromSeconds(static_cast<double>(left)));
}

void DailyQuestView::UpdateMoney() {
  if (_moneyText) _moneyText->SetText(framework::StringUtil::FormatMoney(game::Models().Currency().Money, 1));
}

void DailyQuestView::OnViewUpdate() {
  const float now = engine::Time::time();
  // Game time sets only the pace. The value shown is computed from the clock each time, so a late
  // update does not add up to an error.
  if (now - refreshTime < 1.0f) return;
  refreshTime = now;
  UpdateCountdown();
}

std::vector<std::string>& DailyQuestView::AddMessage() {
  messageList.emplace_back("daily_quest_change");
  messageList.emplace_back("Update_Money_Add");
  messageList.emplace_back("Update_Money");
  return messageList;
}

void DailyQuestView::HandleMessage(const framework::MessageBody& message) {
  if (message.name == "daily_quest_change") {
    if (_loopList) _loopList->RefreshAllShownItem();
  } else if (message.name == "Update_Money_Add") {
    // The type is tested before Param reads an int32_t, so a message with no parameter or one of
    // another type still plays a flight, with the number 0.
    const bool boxed = !message.param.empty() && message.param[0].type() == typeid(int32_t);
    PlayCoinAnim(boxed ? message.Param<int32_t>() : 0);
  } else if (message.name == "Update_Money") {
    UpdateMoney();
  }
}

void DailyQuestView::PlayCoinAnim(int32_t num) {
  if (!_coinAnimItem || !_animTarget) return;
  engine::GameObject& original = *_coinAnimItem->gameObject();
  engine::Transform* parent = original.transform()->parent();
  engine::GameObject* copy = engine::Instantiate(original, parent);
  // The flight starts where the pattern sits, and the copy is switched on before PlayAnim because
  // the pattern itself is inactive.
  copy->transform()->SetLocalPosition(original.transform()->localPosition());
  copy->SetActive(true);
  if (auto* flight = copy->GetComponent<CoinAnimItem>()) flight->PlayAnim(_animTarget, num);
}

}  // namespace game::screens

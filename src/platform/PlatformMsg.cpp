/*
 * Receives host messages and either stores an advertising id or settles a waiting advertisement
 * request. AddAdEvent keeps one callback per format, OnAdAction decides which statuses finish it,
 * and Answer removes and runs it.
 */
#include "platform/PlatformMsg.h"

#include <exception>
#include <utility>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "framework/json/Json.h"
#include "framework/log/Debugger.h"
#include "framework/ui/UIManager.h"
#include "localization/LocalizationUtil.h"
#include "platform/AdFormat.h"
#include "platform/NativeMessage.h"
#include "platform/PlatformHelper.h"

namespace platform {

void PlatformMsg::Awake() { instance = this; }

void PlatformMsg::MsgFromNative(std::string_view msg) {
  framework::Debugger::Log("MsgFromNative: " + std::string(msg));
  try {
    std::optional<NativeMessage> message = NativeMessage::Read(msg);
    if (!message) return;
    if (message->name == "gaid") {
      PlatformHelper::Platform().SetGaid(message->data);
    } else if (message->name == "ad_action") {
      OnAdAction(framework::Json::Read<AdInfo>(message->data));
    }
  } catch (const std::exception& e) {
    engine::Log::Error("MsgFromNative: the message was not processed: {}", e.what());
  }
}

void PlatformMsg::AddAdEvent(std::string_view adFormat, AdCallback action) {
  if (!action) return;
  // A second request for the same format replaces the callback still waiting, which then gets no
  // answer.
  adCallBackDic[std::string(adFormat)] = std::move(action);
}

void PlatformMsg::OnAdAction(AdInfo info) {
  bool reward = info.adFormat == AdFormat::REWARD;
  if (!reward && info.adFormat != AdFormat::INTERSTITIAL) return;
  bool pending = adCallBackDic.contains(info.adFormat);
  if (info.status == AdStatus::ShowFailed) {
    if (pending) Answer(info);
    if (reward) {
      framework::UIManager::Instance().Tip(localization::LocalizationUtil::GetLocalValue("ToastWatchADFailed"));
    }
  } else if (info.status == AdStatus::Close) {
    // Close is the event that completes a request. After a ShowFailed the callback is already
    // gone, so a Close that follows finds nothing pending and rewards nothing.
    if (pending) {
      info.status = AdStatus::RewardUser;
      Answer(std::move(info));
    }
  }
}

void PlatformMsg::Answer(AdInfo info) {
  auto it = adCallBackDic.find(info.adFormat);
  if (it == adCallBackDic.end()) return;
  // The entry is moved out and erased before the call, so a callback that registers a new request
  // for the same format does not have it erased afterwards.
  AdCallback callback = std::move(it->second);
  adCallBackDic.erase(it);
  if (callback) {
    engine::Guarded([&] { callback(std::move(info)); }, [] { return "advertisement result callback"; });
  }
}

}  // namespace platform

/*
 * Serves the game's device interface by forwarding calls to the host bridge, answering identity
 * questions from a record parsed once at construction. Advertisement results do not come back
 * through the bridge call: PlayAd leaves the callback with PlatformMsg, where a later native
 * message finds it. If construction fails, Create supplies a fallback that needs no bridge.
 */
#include "platform/android/AndroidPlatform.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/json/Json.h"
#include "persistence/CustomPrefesUtil.h"
#include "platform/LogMgr.h"
#include "platform/PlatformMsg.h"

namespace platform::android {

namespace {

/// Take the pending callback of the format out of PlatformMsg and answer it with ShowFailed.
void AnswerPendingShowFailed(std::string_view adFormat, std::string_view placementName) {
  // No receiver or no entry means nothing is owed. The entry is already gone when the host
  // answered inside ShowAd, so the caller is not answered twice.
  PlatformMsg* msg = PlatformMsg::Instance().Get();
  if (!msg) return;
  auto it = msg->adCallBackDic.find(std::string(adFormat));
  if (it == msg->adCallBackDic.end()) return;
  // Moved out and erased before the call, because the callback may itself request the next
  // advertisement of this format and register a new entry under the same key.
  AdCallback act = std::move(it->second);
  msg->adCallBackDic.erase(it);
  if (act) act(AdInfo{std::string(adFormat), std::string(placementName), AdStatus::ShowFailed});
}

}  // namespace

AndroidPlatform::AndroidPlatform(std::unique_ptr<HostBridge> bridge, std::string prodPkg)
    : androidJavaApi_(std::move(bridge)), prodPkg_(std::move(prodPkg)) {
  // Checked before the first use of the bridge; a throw here or below ends in Create's fallback.
  if (!androidJavaApi_) throw std::runtime_error("no bridge object");
  std::optional<std::string> json = androidJavaApi_->GetCommonParamJson();
  if (!json) throw std::runtime_error("the host gave no parameter text");
  engine::Log::Info("jsonData: {}", *json);
  deviceInfo_ = framework::Json::Read<platform::DeviceInfo>(*json);
}

std::unique_ptr<IPlatform> AndroidPlatform::Create(const std::function<std::unique_ptr<HostBridge>()>& makeBridge,
                                                   std::string prodPkg) {
  try {
    // An empty maker becomes a null bridge, which the constructor rejects, so it takes the same
    // path as a maker that throws.
    return std::make_unique<AndroidPlatform>(makeBridge ? makeBridge() : nullptr, std::move(prodPkg));
  } catch (const std::exception& e) {
    engine::Log::Error("AndroidPlatform: the host bridge could not be made ({}); using the editor implementation",
                       e.what());
    return std::make_unique<AndroidFallbackPlatform>();
  }
}

// The advertising id wins once known. With gaid empty and aid "a1" the result is "a1"; after
// SetGaid("g1") it is "g1", so callers should not assume a constant value.
std::string AndroidPlatform::Did() const { return deviceInfo_.gaid.empty() ? deviceInfo_.aid : deviceInfo_.gaid; }

void AndroidPlatform::SetGaid(std::string gaid) {
  deviceInfo_.gaid = std::move(gaid);
  persistence::CustomPrefesUtil::SaveCommonData("gaid", deviceInfo_.gaid);
}

void AndroidPlatform::Vibrate(int32_t duration, int32_t amplitude) { androidJavaApi_->Vibrate(duration, amplitude); }

StringDictionary AndroidPlatform::GetCommonLogParamDic() { return LogMgr::CommonLogParamDic(*this); }

void AndroidPlatform::SendAdjustEvent(std::string_view eventName, std::string_view jsonStr) {
  // The three senders differ only in the channel number that the host receives; a failed call is
  // not reported to the caller.
  androidJavaApi_->AddLog(3, eventName, jsonStr);
}

void AndroidPlatform::SendFirebaseEvent(std::string_view eventName, std::string_view jsonStr) {
  androidJavaApi_->AddLog(4, eventName, jsonStr);
}

void AndroidPlatform::SendOursEvent(std::string_view eventName, std::string_view jsonStr) {
  androidJavaApi_->AddLog(2, eventName, jsonStr);
}

void AndroidPlatform::LoadAd(std::string_view adFormat) { androidJavaApi_->LoadAd(adFormat); }

bool AndroidPlatform::IsAdReady(std::string_view adFormat, std::string_view) {
  return androidJavaApi_->HasAd(adFormat);
}

void AndroidPlatform::PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view ext,
                             AdCallback act) {
  framework::JsonWriter w;
  w.BeginObject().Key("placementName").String(placementName).Key("ext").String(ext).EndObject();
  PlatformMsg* msg = PlatformMsg::Instance().Get();
  if (!msg) {
    // Without the message receiver no result could ever arrive: answer now rather than never.
    engine::Log::Error("AndroidPlatform.PlayAd: no PlatformMsg to receive the result of '{}'", adFormat);
    // Nothing was registered and the host is not asked, so this is the single answer to the
    // request.
    if (act) act(AdInfo{std::string(adFormat), std::string(placementName), AdStatus::ShowFailed});
    return;
  }
  // Registered before the host is asked: a host may answer inside the call.
  msg->AddAdEvent(adFormat, std::move(act));
  // False means the host call itself failed. An advertisement that fails after a successful call
  // is reported by a native message instead.
  if (!androidJavaApi_->ShowAd(adFormat, w.str())) AnswerPendingShowFailed(adFormat, placementName);
}

void AndroidPlatform::CopyStr(std::string_view str) { androidJavaApi_->CopyStr(str); }

void AndroidPlatform::RateUs() { androidJavaApi_->RateUs(); }

void AndroidPlatform::SetCustomData(std::string_view json) { androidJavaApi_->SetCustomData(json); }

void AndroidFallbackPlatform::PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view,
                                     AdCallback act) {
  if (act) act(AdInfo{std::string(adFormat), std::string(placementName), AdStatus::ShowFailed});
}

}  // namespace platform::android

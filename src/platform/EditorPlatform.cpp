/*
 * Answers device queries from fixed data instead of a native host. The constructor turns the
 * dictionary into JSON and reads it back into the device record, which then supplies the ids.
 * Events go to AnalyticsLog under a channel number, and an advertisement request is answered
 * inside the call, so no callback is stored.
 */
#include "platform/EditorPlatform.h"

#include "engine/core/Log.h"
#include "framework/json/Json.h"
#include "platform/AnalyticsLog.h"
#include "platform/LogMgr.h"

namespace platform {

// `anm`, `log_id`, `pf`, `subanm`, `logtime` and `did` have no field in the record: they can be
// seen through paramDic() but not through DeviceInfo().
EditorPlatform::EditorPlatform()
    : paramDic_{
          {"mod", "Orefield Test Device"},
          {"sys_vc", "31"},
          {"isp", "46000"},
          {"cou", "US"},
          {"has_sim_card", "1"},
          {"pkg", "com.puzzle.peltrane"},
          {"sid", "5b0e7c41-9a3d-4f62-8e15-c2d7a0f9b384"},
          {"uid", "7f3a9c0d5e1b2846"},
          {"brd", "Orefield"},
          {"verc", "3"},
          {"net", "wifi"},
          {"anm", "page"},
          {"log_id", "e2c4a6f8-1b3d-4e5f-9a7b-0c2d4e6f8a1b"},
          {"ver", "1.0.1"},
          {"os", "31"},
          {"net_mcc_mnc", "46000"},
          {"sim_mcc_mnc", "46007"},
          {"bucket", "51"},
          {"slan", "zh_CN_#Hans"},
          {"pf", "android"},
          {"sys_vn", "12"},
          {"subanm", "corvane"},
          {"aid", "a3f91c07e5b2d4861"},
          {"logtime", "1709540773764"},
          {"did", ""},
          {"lan", "en"},
      } {
  // Through the JSON text, as the host's parameters are read: keys without a field are dropped.
  deviceInfo_ = framework::Json::Read<platform::DeviceInfo>(ToJson(paramDic_));
  engine::Log::Info(framework::Json::Write(deviceInfo_));
}

// The fixed data has no gaid, so this gives aid until SetGaid stores a non-empty id. Setting an
// empty one brings aid back.
std::string EditorPlatform::Did() const { return deviceInfo_.gaid.empty() ? deviceInfo_.aid : deviceInfo_.gaid; }

StringDictionary EditorPlatform::GetCommonLogParamDic() { return LogMgr::CommonLogParamDic(*this); }

void EditorPlatform::SendAdjustEvent(std::string_view eventName, std::string_view jsonStr) {
  AnalyticsLog::Write(3, eventName, jsonStr);
}

void EditorPlatform::SendFirebaseEvent(std::string_view eventName, std::string_view jsonStr) {
  AnalyticsLog::Write(4, eventName, jsonStr);
}

void EditorPlatform::SendOursEvent(std::string_view eventName, std::string_view jsonStr) {
  AnalyticsLog::Write(2, eventName, jsonStr);
}

// The callback runs before PlayAd returns, so a caller must finish preparing its own state before
// the call. The unnamed parameter is `ext`, which has no use without a host.
void EditorPlatform::PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view,
                            AdCallback act) {
  AdInfo info{std::string(adFormat), std::string(placementName), AdStatus::RewardUser};
  if (act) act(std::move(info));
}

}  // namespace platform

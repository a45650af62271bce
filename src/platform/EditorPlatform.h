#pragma once

#include <string>

#include "platform/IPlatform.h"

namespace platform {

/// The device interface without a native host (desktop builds, tests, and every platform but
/// Android): fixed test parameters, never a production install, every advertisement rewarded at
/// once. Analytics go nowhere, unless the analytics log is enabled (AnalyticsLog), which then
/// receives every event as the host would; vibration and the other host calls do nothing.
class EditorPlatform : public IPlatform {
 public:
  /// Builds paramDic, reads it into the device record and writes that record to the engine log.
  EditorPlatform();

  /// The fixed test parameters, in order; keys the record has no field for are ignored by it.
  const StringDictionary& paramDic() const { return paramDic_; }

  const platform::DeviceInfo& DeviceInfo() const override { return deviceInfo_; }
  std::string Did() const override;
  /// Always false.
  bool IsProd() const override { return false; }
  /// Sets the record's gaid; nothing is saved.
  void SetGaid(std::string gaid) override { deviceInfo_.gaid = std::move(gaid); }
  /// "editor".
  std::string Platform() const override { return "editor"; }
  /// The device id aid (not uid).
  std::string Uid() const override { return deviceInfo_.aid; }
  void Vibrate(int32_t, int32_t) override {}
  StringDictionary GetCommonLogParamDic() override;
  void SendAdjustEvent(std::string_view eventName, std::string_view jsonStr) override;
  void SendFirebaseEvent(std::string_view eventName, std::string_view jsonStr) override;
  void SendOursEvent(std::string_view eventName, std::string_view jsonStr) override;
  void LoadAd(std::string_view) override {}
  /// Always true.
  bool IsAdReady(std::string_view, std::string_view) override { return true; }
  /// Calls `act` at once, inside this call, with the format, the placement and RewardUser.
  void PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view ext, AdCallback act) override;
  void CopyStr(std::string_view) override {}
  void RateUs() override {}
  void SetCustomData(std::string_view) override {}

 private:
  StringDictionary paramDic_;
  platform::DeviceInfo deviceInfo_;
};

}  // namespace platform

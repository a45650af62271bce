#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/EditorPlatform.h"
#include "platform/IPlatform.h"
#include "platform/android/HostBridge.h"

namespace platform::android {

/// The device interface on Android: device information read from the host once, every other
/// operation one call on the host's bridge object. Main thread only.
class AndroidPlatform : public IPlatform {
 public:
  /// Reads the device record from the host's parameter text. Throws std::runtime_error when the
  /// host gives no text or the text is not a JSON object of the record (Create falls back then).
  AndroidPlatform(std::unique_ptr<HostBridge> bridge, std::string prodPkg);

  /// Makes the bridge and the platform; when either fails, the failure is logged and the
  /// stand-alone implementation is used instead, whose advertisements answer ShowFailed (there is
  /// no host to show them). A null bridge counts as a failure.
  static std::unique_ptr<IPlatform> Create(const std::function<std::unique_ptr<HostBridge>()>& makeBridge,
                                           std::string prodPkg);

  const platform::DeviceInfo& DeviceInfo() const override { return deviceInfo_; }
  std::string Did() const override;
  /// pkg equals the production package id (exact comparison).
  bool IsProd() const override { return deviceInfo_.pkg == prodPkg_; }
  /// Sets the record's gaid and saves it under "gaid".
  void SetGaid(std::string gaid) override;
  /// "android".
  std::string Platform() const override { return "android"; }
  std::string Uid() const override { return deviceInfo_.uid; }
  void Vibrate(int32_t duration, int32_t amplitude) override;
  StringDictionary GetCommonLogParamDic() override;
  void SendAdjustEvent(std::string_view eventName, std::string_view jsonStr) override;
  void SendFirebaseEvent(std::string_view eventName, std::string_view jsonStr) override;
  void SendOursEvent(std::string_view eventName, std::string_view jsonStr) override;
  void LoadAd(std::string_view adFormat) override;
  /// The host's "hasAd" for the format; the placement is not passed.
  bool IsAdReady(std::string_view adFormat, std::string_view placementName) override;
  /// Registers `act` as the format's pending callback with PlatformMsg, then asks the host with
  /// {"placementName", "ext"}. The result arrives as a native message; when the host call fails,
  /// the pending callback is answered with ShowFailed at once.
  void PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view ext, AdCallback act) override;
  void CopyStr(std::string_view str) override;
  void RateUs() override;
  void SetCustomData(std::string_view json) override;

 private:
  std::unique_ptr<HostBridge> androidJavaApi_;
  platform::DeviceInfo deviceInfo_;
  std::string prodPkg_;
};

/// What a failed Android start-up runs on: the stand-alone implementation, except that every
/// advertisement answers ShowFailed at once (no reward without a host).
class AndroidFallbackPlatform : public EditorPlatform {
 public:
  void PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view ext, AdCallback act) override;
};

}  // namespace platform::android

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AdInfo.h"
#include "platform/DeviceInfo.h"
#include "platform/StringDictionary.h"

namespace platform {

/// Everything the game needs from the device and its native host. Implementations: EditorPlatform
/// (stand-alone, fixed test data; every platform but Android) and the Android bridge. Reached through
/// PlatformHelper::Platform(). Main thread only.
class IPlatform {
 public:
  virtual ~IPlatform() = default;

  /// Device and app information: the same record on every call; only its gaid ever changes.
  virtual const platform::DeviceInfo& DeviceInfo() const = 0;
  /// gaid when it is not empty, else aid.
  virtual std::string Did() const = 0;
  /// True only on a production install; the network layer picks its endpoints by it.
  virtual bool IsProd() const = 0;
  /// Store the advertising id in DeviceInfo().gaid.
  virtual void SetGaid(std::string gaid) = 0;
  /// "android" or "editor".
  virtual std::string Platform() const = 0;
  /// The user id.
  virtual std::string Uid() const = 0;
  /// Vibrate for `duration` milliseconds at strength `amplitude`, both passed to the host unchanged.
  virtual void Vibrate(int32_t duration, int32_t amplitude) = 0;
  /// The 26 common log parameters (LogMgr::CommonLogParamDic).
  virtual StringDictionary GetCommonLogParamDic() = 0;
  /// Analytics on host channel 3.
  virtual void SendAdjustEvent(std::string_view eventName, std::string_view jsonStr) = 0;
  /// Analytics on host channel 4.
  virtual void SendFirebaseEvent(std::string_view eventName, std::string_view jsonStr) = 0;
  /// Analytics on host channel 2: every event of LogMgr.
  virtual void SendOursEvent(std::string_view eventName, std::string_view jsonStr) = 0;
  /// Ask the host to preload an advertisement of a format (an AdFormat text).
  virtual void LoadAd(std::string_view adFormat) = 0;
  /// Whether the host has an advertisement of the format ready.
  virtual bool IsAdReady(std::string_view adFormat, std::string_view placementName) = 0;
  /// Show an advertisement; `act` (may be empty) receives the result once: RewardUser for a
  /// success, ShowFailed for a failure. `ext` is a JSON text for the host.
  virtual void PlayAd(std::string_view adFormat, std::string_view placementName, std::string_view ext,
                      AdCallback act) = 0;
  /// Copy a text to the clipboard.
  virtual void CopyStr(std::string_view str) = 0;
  /// Open the store rating.
  virtual void RateUs() = 0;
  /// Hand a JSON text of custom user data to the host.
  virtual void SetCustomData(std::string_view json) = 0;
};

}  // namespace platform

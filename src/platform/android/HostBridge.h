#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::android {

/// The calls the game makes on the Android host's bridge object, one method per host method, with
/// the host's argument orders. An implementation never throws from a call: when the host fails, it
/// writes one error line and the call answers as if it did nothing (false, or no text).
class HostBridge {
 public:
  virtual ~HostBridge() = default;

  /// "getCommonParamJson"(): the device parameters as a JSON text; nothing when the host failed.
  virtual std::optional<std::string> GetCommonParamJson() = 0;
  /// "addLog"(int channel, String eventName, String json). False when the host failed.
  virtual bool AddLog(int32_t channel, std::string_view eventName, std::string_view json) = 0;
  /// "vibrate"(int duration, int amplitude).
  virtual bool Vibrate(int32_t duration, int32_t amplitude) = 0;
  /// "loadAd"(String adFormat).
  virtual bool LoadAd(std::string_view adFormat) = 0;
  /// "hasAd"(String adFormat): the host's answer; false when the host failed.
  virtual bool HasAd(std::string_view adFormat) = 0;
  /// "showAd"(String adFormat, String placementJson).
  virtual bool ShowAd(std::string_view adFormat, std::string_view placementJson) = 0;
  /// "copyStr"(String text).
  virtual bool CopyStr(std::string_view text) = 0;
  /// "rateUs"().
  virtual bool RateUs() = 0;
  /// "setCustomData"(String json).
  virtual bool SetCustomData(std::string_view json) = 0;
};

}  // namespace platform::android

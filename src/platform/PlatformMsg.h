#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "platform/AdInfo.h"

namespace platform {

/// The scene component that receives the native host's messages: it stores the advertising id and
/// turns the host's advertisement events into exactly one result per advertisement request.
///
/// A native message is a JSON object of text members with "name" and "data":
/// - "gaid": data is the advertising id, handed to IPlatform::SetGaid;
/// - "ad_action": data is the JSON text of an AdInfo. For the formats "reward" and "interstitial",
///   Close answers the pending callback of the format with RewardUser and ShowFailed with
///   ShowFailed; a rewarded ShowFailed also shows the "ToastWatchADFailed" toast, pending or not.
///   Every other status, and every other format, changes nothing.
/// Anything else (not JSON, not an object of texts, without "name" or "data", another name) is
/// ignored; a text that cannot be read writes one error line. Main thread only.
class PlatformMsg : public engine::Component {
 public:
  /// The component, published when it awakes; empty when there is none.
  static engine::Ref<PlatformMsg> Instance() { return instance; }

  /// The pending callback of each advertisement format (at most one per format).
  std::unordered_map<std::string, AdCallback> adCallBackDic;

  void Awake() override;

  /// The host's entry point. Never throws: failures are written to the engine log.
  void MsgFromNative(std::string_view msg);
  /// Register the pending callback of a format, replacing an earlier one; an empty action changes
  /// nothing. Called just before the host is asked to show an advertisement.
  void AddAdEvent(std::string_view adFormat, AdCallback action);

 private:
  void OnAdAction(AdInfo info);
  /// Take the pending callback of the format out of the map, then call it (so a callback that
  /// requests the next advertisement of the format keeps its registration).
  void Answer(AdInfo info);

  static inline engine::Ref<PlatformMsg> instance;
};

}  // namespace platform

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/async/Task.h"
#include "game/models/GameEnums.h"
#include "platform/AdInfo.h"

namespace game {

/// Advertisement placements, show ids and plays, and the connectivity check. Main thread only.
class CommonModel {
 public:
  CommonModel() = default;

  /// Placement name to the show id of its button as last shown.
  std::unordered_map<std::string, std::string> logAdIdMap;
  /// While true every advertisement counts as watched at once and nothing is shown (a test switch).
  bool removeAds = false;

  /// "hire_assistant_" + id.
  static std::string GetPlacementNameFromUnlockAsstId(int32_t id);
  /// The booster's placement for PropType 1 to 11, else "empty".
  static std::string GetPlacementNameFromPropType(int32_t propType);
  /// The placement of an attribute rise, chosen by the attribute's enumeration type; assistants
  /// append the id. Any other type or value (account attributes included) gives "empty".
  template <typename T>
  static std::string GetPlaceNameFromAttrType(T attrType, int32_t id);

  /// A new show id: a random version-4 UUID as 32 lowercase hex digits.
  static std::string GenUUID();
  /// The placement's show id, made and stored on first use.
  std::string getAdShowId(const std::string& placementName);
  /// A button was shown: new show id, "ad_button_show" event.
  void LogAdBtnShow(const std::string& placementName, int32_t op);
  /// A button was clicked: "ad_button_click" with the placement's current show id.
  void LogAdBtnClick(const std::string& placementName);
  /// Play an advertisement of format "reward" or "interstitial"; `act` (may be empty) gets the
  /// result. Callers grant a reward only on RewardUser.
  void PlayAd(const std::string& adFormat, const std::string& placementName, platform::AdCallback act);
  bool IsAdUnlock() const { return true; }
  /// Ping the backend up to three times in a row; the third failure opens "NetErrView" (or, when
  /// it is already open, shows the "ToastNetworkRequestFailed" toast); a success closes it. Without
  /// a backend root nothing is sent and the check counts as online.
  engine::Task<> CheckForceNet(int32_t times);

 private:
  static std::string VehiclePlace(int32_t v);
  static std::string PlayerPlace(int32_t v);
  static std::string ConverterPlace(int32_t v);
  static std::string AssistantPlace(int32_t v, int32_t id);
  engine::Task<bool> Ping();
};

template <typename T>
std::string CommonModel::GetPlaceNameFromAttrType(T attrType, int32_t id) {
  if constexpr (std::is_same_v<T, VehicleAttributeType>) {
    return VehiclePlace(ToInt(attrType));
  } else if constexpr (std::is_same_v<T, PlayerAttribute>) {
    return PlayerPlace(ToInt(attrType));
  } else if constexpr (std::is_same_v<T, ConverterAttribute>) {
    return ConverterPlace(ToInt(attrType));
  } else if constexpr (std::is_same_v<T, AssistantAttribute>) {
    return AssistantPlace(ToInt(attrType), id);
  } else {
    return "empty";
  }
}

}  // namespace game

#pragma once

#include <functional>
#include <string>
#include <tuple>

#include "framework/json/Json.h"
#include "platform/AdStatus.h"

namespace platform {

/// One advertisement event or result. JSON: {"adFormat", "placementName", "status" as its number}.
struct AdInfo {
  std::string adFormat;  // an AdFormat text
  std::string placementName;
  AdStatus status = AdStatus::LoadFailed;

  static constexpr auto JsonFields() {
    return std::tuple{framework::JsonField("adFormat", &AdInfo::adFormat),
                      framework::JsonField("placementName", &AdInfo::placementName),
                      framework::JsonField("status", &AdInfo::status)};
  }
};

/// Receives the one result of an advertisement request.
using AdCallback = std::function<void(AdInfo info)>;

}  // namespace platform

#include "game/screens/RewardAd.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "game/models/CommonModel.h"
#include "game/models/ModelMgr.h"
#include "platform/AdFormat.h"

namespace screens {

void PlayRewardAd(const std::string& placement, std::function<void()> grant) {
  auto granted = std::make_shared<bool>(false);
  game::Models().Common().PlayAd(std::string(platform::AdFormat::REWARD), placement,
                                 [granted, grant = std::move(grant)](const platform::AdInfo& info) {
                                   if (info.status != platform::AdStatus::RewardUser || *granted) return;
                                   *granted = true;
                                   if (grant) grant();
                                 });
}

std::string ValueText(double value) {
  if (!std::isfinite(value)) return "0";
  double rounded = std::round(value * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  // Two decimals, then the trailing zeros and a bare point go.
  std::string text = fmt::format("{:.2f}", rounded);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace screens

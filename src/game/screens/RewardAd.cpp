/*
 * Turns the advertisement reports of the host into at most one call of the caller's reward
 * callback.
 */
#include "game/screens/RewardAd.h"

#include <memory>

#include "game/models/CommonModel.h"
#include "game/models/ModelMgr.h"
#include "platform/AdFormat.h"

namespace game::screens {

void PlayRewardAd(const std::string& placement, std::function<void()> grant) {
  // Lives on the heap because copies of the callback must share one flag; captured by value, each
  // copy would have its own.
  auto granted = std::make_shared<bool>(false);
  game::Models().Common().PlayAd(std::string(platform::AdFormat::REWARD), placement,
                                 [granted, grant = std::move(grant)](const platform::AdInfo& info) {
                                   if (info.status != platform::AdStatus::RewardUser || *granted) return;
                                   *granted = true;
                                   if (grant) grant();
                                 });
}

}  // namespace game::screens

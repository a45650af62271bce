#pragma once

#include <functional>
#include <string>

namespace game::screens {

/// Ask for a rewarded advertisement at a placement; `grant` runs on the first report that the
/// player earned the reward and never again for this request, however often the host reports it.
/// Other reports change nothing. `grant` must hold handles, not raw pointers: the screen that
/// asked may be gone when the answer comes.
void PlayRewardAd(const std::string& placement, std::function<void()> grant);

}  // namespace game::screens

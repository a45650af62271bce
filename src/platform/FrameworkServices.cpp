/*
 * Installs callbacks in the framework that pass screen events and vibrations on to the platform
 * layer.
 */
#include "platform/FrameworkServices.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/sound/SoundManager.h"
#include "framework/ui/UIServices.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"

namespace platform {

namespace {

// Clamping comes before the narrowing cast: -5 becomes 0 and 3000000000 becomes 2147483647, where
// a bare cast would give a negative duration.
void Vibrate(int64_t milliseconds, int32_t amplitude) {
  // The host takes a 32-bit duration; the game's durations are tens of milliseconds.
  auto duration = static_cast<int32_t>(std::clamp<int64_t>(milliseconds, 0, std::numeric_limits<int32_t>::max()));
  PlatformHelper::Platform().Vibrate(duration, amplitude);
}

}  // namespace

void ConnectFrameworkServices() {
  framework::UIServices::SetAddLog([](const std::string& category, const framework::UIServices::LogParams& params) {
    // The temporary copy is needed because `params` is const and AddLog may append to its
    // dictionary.
    LogMgr::Instance().AddLog(category, StringDictionary(params));
  });
  framework::UIServices::SetVibrate(&Vibrate);
  framework::SoundManager::Instance().SetVibrator(&Vibrate);
}

}  // namespace platform

#pragma once

namespace platform {

/// Connect the framework's seams to the platform: the screens' analytics events (UIServices
/// AddLog) go to LogMgr, the screens' and the sound manager's vibrations (UIServices Vibrate,
/// SoundManager vibrator) to PlatformHelper::Platform().Vibrate. Call once after
/// PlatformHelper::Init; the seams look the platform up at each call.
void ConnectFrameworkServices();

}  // namespace platform

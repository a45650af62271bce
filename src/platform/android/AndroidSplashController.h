#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "platform/PlatformHelper.h"

namespace platform::android {

/// Removes the host's native splash screen half a second (game time) after the component starts.
/// Does nothing on any platform but Android. Failures never leave the component: they write one
/// error line and the game runs on.
class AndroidSplashController : public engine::Component {
 public:
  /// Hides the native splash; throws with a message when it cannot.
  using Hider = std::function<void()>;

  /// The platform the component acts for (the build's platform; tests set it).
  RuntimePlatform runtime = PlatformHelper::CurrentRuntime();

  /// Install the host call that hides the splash (the JNI bridge does); empty removes it.
  static void SetHider(Hider hider);

  /// Schedules HideManualSplash once, 0.5 s later.
  void Start() override;
  /// Hide the native splash now (Android only).
  void HideManualSplash();

 private:
  static Hider& hider();
};

}  // namespace platform::android

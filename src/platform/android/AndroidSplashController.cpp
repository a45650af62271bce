/*
 * Waits on a component routine after start, then calls a process-wide hook that removes the native
 * splash. The hook is installed separately from the component, so it has to be set before the
 * delay ends.
 */
#include "platform/android/AndroidSplashController.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"

namespace platform::android {

namespace {

engine::Task<void> HideLater(engine::Ref<AndroidSplashController> self) {
  co_await engine::Delay(0.5);
  // The component may be gone after the wait, so the reference is resolved again here.
  if (AndroidSplashController* c = self.Get()) c->HideManualSplash();
}

}  // namespace

AndroidSplashController::Hider& AndroidSplashController::hider() {
  static Hider h;
  return h;
}

void AndroidSplashController::SetHider(Hider h) { hider() = std::move(h); }

void AndroidSplashController::Start() { StartRoutine(HideLater(engine::Ref<AndroidSplashController>(this))); }

void AndroidSplashController::HideManualSplash() {
  if (runtime != RuntimePlatform::Android) return;
  try {
    // An empty hook joins the same error path as one that throws.
    if (!hider()) throw std::runtime_error("no splash plug-in in this build");
    hider()();
  } catch (const std::exception& e) {
    engine::Log::Error("隐藏原生闪屏失败: {}", e.what());
  }
}

}  // namespace platform::android

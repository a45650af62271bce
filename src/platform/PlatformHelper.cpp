/*
 * Chooses the device interface and owns it in a single static pointer that Platform()
 * dereferences. Init uses the registered factory on Android and makes EditorPlatform elsewhere,
 * then puts the result in place. The factory is read when Init runs, so SetAndroidFactory has to
 * come before it to have an effect.
 */
#include "platform/PlatformHelper.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "platform/EditorPlatform.h"
#include "platform/android/AndroidPlatform.h"

namespace platform {

namespace {

std::unique_ptr<IPlatform>& Holder() {
  static std::unique_ptr<IPlatform> platform;
  return platform;
}

// As a function-local static it is built on first use, so a factory can be registered even while
// other static objects are being initialised.
PlatformHelper::AndroidFactory& Factory() {
  static PlatformHelper::AndroidFactory factory;
  return factory;
}

// Every failure gives the fallback whose advertisements answer ShowFailed: without a host nothing
// may be rewarded.
std::unique_ptr<IPlatform> MakeAndroid(const std::string& prodPkg) {
  if (!Factory()) {
    engine::Log::Error("PlatformHelper: no Android implementation in this build; using the editor implementation");
    return std::make_unique<android::AndroidFallbackPlatform>();
  }
  try {
    std::unique_ptr<IPlatform> made = Factory()(prodPkg);
    // A null result does not return here; it is logged and reaches the same fallback as an
    // exception.
    if (made) return made;
    engine::Log::Error("PlatformHelper: the Android implementation was not made; using the editor implementation");
  } catch (const std::exception& e) {
    engine::Log::Error("PlatformHelper: the Android implementation failed ({}); using the editor implementation",
                       e.what());
  }
  return std::make_unique<android::AndroidFallbackPlatform>();
}

}  // namespace

void PlatformHelper::Init(const std::string& prodPkg) { Init(prodPkg, CurrentRuntime()); }

void PlatformHelper::Init(const std::string& prodPkg, RuntimePlatform runtime) {
  std::unique_ptr<IPlatform> chosen;
  if (runtime == RuntimePlatform::Android) chosen = MakeAndroid(prodPkg);
  // Desktop and any other platform: the implementation that needs no host (the package id is unused).
  if (!chosen) chosen = std::make_unique<EditorPlatform>();
  // Assigned last, so if creation throws, the earlier implementation stays in place. The
  // assignment destroys the earlier one, so references taken from Platform() must not be kept
  // across Init.
  Holder() = std::move(chosen);
}

IPlatform& PlatformHelper::Platform() {
  IPlatform* p = Holder().get();
  if (!p) throw std::logic_error("PlatformHelper::Platform: no device interface before PlatformHelper::Init");
  return *p;
}

bool PlatformHelper::HasPlatform() { return Holder() != nullptr; }

// Android is tested first because its compilers define __linux__ as well.
RuntimePlatform PlatformHelper::CurrentRuntime() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__linux__) || defined(_WIN32) || defined(__APPLE__)
  return RuntimePlatform::Desktop;
#else
  return RuntimePlatform::Other;
#endif
}

void PlatformHelper::SetAndroidFactory(AndroidFactory factory) { Factory() = std::move(factory); }

// Passing null restores the state before Init: HasPlatform() is false and Platform() throws.
void PlatformHelper::SetPlatform(std::unique_ptr<IPlatform> platform) { Holder() = std::move(platform); }

}  // namespace platform

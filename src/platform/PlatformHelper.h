#pragma once

#include <functional>
#include <memory>
#include <string>

#include "BuildSettings.h"
#include "platform/IPlatform.h"

namespace platform {

/// What the process runs on, as far as the choice of the device interface goes.
enum class RuntimePlatform {
  Desktop,  // Linux, Windows, macOS
  Android,
  Other,
};

/// Holds the device interface chosen at start-up (static). Android gets the Android bridge; every
/// other platform (desktop builds included) gets EditorPlatform, so Platform() is never empty
/// after Init. Main thread only.
class PlatformHelper {
 public:
  /// Makes the Android implementation from the production package id. It answers its own failures
  /// (falling back as it sees fit); a factory that throws or returns null gets EditorPlatform.
  using AndroidFactory = std::function<std::unique_ptr<IPlatform>(const std::string& prodPkg)>;

  PlatformHelper() = delete;

  /// Choose and create the implementation for the platform this build runs on, replacing any
  /// earlier one. Start-up calls it once, first thing, with the production package id.
  static void Init(const std::string& prodPkg);
  /// The same choice for a given runtime platform.
  static void Init(const std::string& prodPkg, RuntimePlatform runtime);
  /// The chosen implementation; std::logic_error before Init.
  static IPlatform& Platform();
  /// True once an implementation is set.
  static bool HasPlatform();
  /// Whether this is a test build (the build setting that also gates the development keys).
  static bool IsTestPackage() { return orefield::build::kTestBuild; }
  /// Always false.
  static bool IsEditor() { return false; }

  /// The platform this build runs on.
  static RuntimePlatform CurrentRuntime();
  /// Install the Android implementation's factory (the Android bridge does, before Init).
  static void SetAndroidFactory(AndroidFactory factory);
  /// Put an implementation in place directly, or none (tests).
  static void SetPlatform(std::unique_ptr<IPlatform> platform);
};

}  // namespace platform

#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/android/HostBridge.h"

namespace platform::android {

/// The Java names the bridge binds to. Class names in JNI form ("com/vornikapi/Api").
struct JniHostNames {
  /// The engine's player activity class and the JNI type of its static field "currentActivity".
  std::string activityClass = "com/orefield/host/PlayerActivity";
  std::string activityType = "Landroid/app/Activity;";
  /// The host's API class: static "instance"(activity) returns the bridge object; it declares
  /// `static native void MsgFromNative(String msg)`, which the bridge registers.
  std::string apiClass = "com/vornikapi/Api";
  /// The native splash plug-in class with static "hideSplash"().
  std::string splashClass = "com/orefield/host/SplashPlugin";
};

/// The host's classes as global references. On Android a thread attached from native code (the game
/// thread, workers) finds classes only through the system class loader, which does not see the
/// app's own classes; so they are resolved once where the app's loader is at hand (JNI_OnLoad) and
/// kept. A class that could not be resolved keeps the reason, and the step that needs it fails
/// with it.
class JniHostClasses {
 public:
  struct Entry {
    std::string name;
    jclass cls = nullptr;  // global reference; null when not resolved
    std::string error;     // why it was not resolved
  };
  /// Finds one class by JNI name on the calling thread: a local reference, or null with a Java
  /// exception pending.
  using Finder = std::function<jclass(JNIEnv* env, const std::string& name)>;

  /// Resolve the named classes on the calling thread, through `find` (default: FindClass).
  static std::shared_ptr<const JniHostClasses> Resolve(JavaVM* vm, const JniHostNames& names, const Finder& find = {});
  ~JniHostClasses();
  JniHostClasses(const JniHostClasses&) = delete;
  JniHostClasses& operator=(const JniHostClasses&) = delete;

  const JniHostNames& names() const { return names_; }
  const Entry& activity() const { return activity_; }
  const Entry& api() const { return api_; }
  const Entry& splash() const { return splash_; }

 private:
  JniHostClasses(JavaVM* vm, JniHostNames names) : vm_(vm), names_(std::move(names)) {}
  JavaVM* vm_;
  JniHostNames names_;
  Entry activity_;
  Entry api_;
  Entry splash_;
};

/// The host bridge over JNI. Holds a global reference to the bridge object; every call attaches the
/// calling thread when needed, runs inside its own local frame, passes strings as UTF-16 and, when
/// the host raised, clears the exception and logs it, answering as if nothing happened.
///
/// Pinned signatures on the bridge object:
///   getCommonParamJson ()Ljava/lang/String;             addLog (ILjava/lang/String;Ljava/lang/String;)V
///   vibrate (II)V        loadAd (Ljava/lang/String;)V     hasAd (Ljava/lang/String;)Z
///   showAd (Ljava/lang/String;Ljava/lang/String;)V       copyStr (Ljava/lang/String;)V
///   rateUs ()V           setCustomData (Ljava/lang/String;)V
class JniHostBridge : public HostBridge {
 public:
  /// Reads the activity, asks the API class for the bridge object and registers MsgFromNative,
  /// using the classes resolved before: no class is looked up here, so any thread may call it.
  /// Throws std::runtime_error (the Java exception's text) when any step fails.
  static std::unique_ptr<JniHostBridge> Create(JavaVM* vm, const JniHostClasses& classes);
  ~JniHostBridge() override;
  JniHostBridge(const JniHostBridge&) = delete;
  JniHostBridge& operator=(const JniHostBridge&) = delete;

  std::optional<std::string> GetCommonParamJson() override;
  bool AddLog(int32_t channel, std::string_view eventName, std::string_view json) override;
  bool Vibrate(int32_t duration, int32_t amplitude) override;
  bool LoadAd(std::string_view adFormat) override;
  bool HasAd(std::string_view adFormat) override;
  bool ShowAd(std::string_view adFormat, std::string_view placementJson) override;
  bool CopyStr(std::string_view text) override;
  bool RateUs() override;
  bool SetCustomData(std::string_view json) override;

 private:
  JniHostBridge(JavaVM* vm, jobject api) : vm_(vm), api_(api) {}

  template <typename R, typename Call>
  std::optional<R> Invoke(const char* method, const char* signature, Call call);

  JavaVM* vm_;
  jobject api_;  // global reference
};

/// Jni helpers shared by the bridge, the native entry and the splash hider.
namespace jni {
/// The calling thread's environment, attaching the thread (for its lifetime) when needed.
JNIEnv* Env(JavaVM* vm);
/// A new Java string from UTF-8 text (through UTF-16, so characters beyond U+FFFF survive).
jstring NewString(JNIEnv* env, std::string_view text);
/// A Java string as UTF-8; empty for null.
std::string ToUtf8(JNIEnv* env, jstring text);
/// When an exception is pending: clear it and return its text ("java.lang.X: message").
std::optional<std::string> TakeException(JNIEnv* env);
}  // namespace jni

/// Hides the native splash through the plug-in class's static "hideSplash"(); throws
/// std::runtime_error with the Java exception's text when the class or the method fails.
void HideSplashOverJni(JavaVM* vm, const JniHostClasses& classes);

/// Install the Android bridge over classes resolved before: PlatformHelper's Android factory
/// (AndroidPlatform over JniHostBridge, with its fallback) and the splash controller's hider.
void InstallJniBridge(JavaVM* vm, std::shared_ptr<const JniHostClasses> classes);
/// Resolve the host's classes on the calling thread and install the bridge over them. Called
/// from JNI_OnLoad, the one native entry that runs with the app's class loader.
void InstallJniBridge(JavaVM* vm, JniHostNames names = {});

}  // namespace platform::android

/*
 * Connects the game to the Java host in both directions. Loading the library resolves the host's
 * classes and installs two hooks; the platform factory later builds the bridge, and the splash
 * hook calls its plug-in class directly. Outgoing calls pass through Invoke, which turns Java
 * exceptions into log lines and empty results, while the set-up steps turn them into C++
 * exceptions. Incoming messages are only queued, so game code does not run on the host's calling
 * thread. Classes must be resolved before a bridge is created.
 */
#include "platform/android/jni/JniHostBridge.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "framework/util/Utf.h"
#include "platform/PlatformHelper.h"
#include "platform/android/AndroidPlatform.h"
#include "platform/android/AndroidSplashController.h"
#include "platform/android/NativeMessageQueue.h"

namespace platform::android {

namespace jni {

namespace {

/// Detaches, at thread exit, a thread that the bridge attached.
struct Attachment {
  // Stays null until an attach succeeds, so the destructor detaches nothing after a failed
  // attempt.
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};

}  // namespace

JNIEnv* Env(JavaVM* vm) {
  void* env = nullptr;
  jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (got == JNI_OK) return static_cast<JNIEnv*>(env);
  // Only a detached thread can be helped by attaching; another error, such as an unsupported
  // version, is final.
  if (got != JNI_EDETACHED) return nullptr;
  // Reached only by threads that were not attached. A thread that Java already owns returns
  // earlier and is never detached here, which would break the Java code still running on it.
  thread_local Attachment attachment;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  attachment.vm = vm;
  return static_cast<JNIEnv*>(env);
}

jstring NewString(JNIEnv* env, std::string_view text) {
  std::u16string utf16 = framework::Utf::ToUtf16(text);
  // The cast below reads the UTF-16 units as jchar, which needs equal sizes.
  static_assert(sizeof(jchar) == sizeof(char16_t));
  return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  // The length counts UTF-16 units, not characters: one character beyond U+FFFF takes two. The
  // region is copied into this buffer, so there is no Java-side buffer to release.
  std::u16string utf16(static_cast<size_t>(env->GetStringLength(text)), u'\0');
  env->GetStringRegion(text, 0, static_cast<jsize>(utf16.size()), reinterpret_cast<jchar*>(utf16.data()));
  return framework::Utf::ToUtf8(utf16);
}

std::optional<std::string> TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return std::nullopt;
  jthrowable error = env->ExceptionOccurred();
  // Cleared before anything else, since most JNI calls are not allowed while an exception is
  // pending. The local reference keeps the throwable usable for the description.
  env->ExceptionClear();
  std::string text = "a Java exception";
  // The exception's own class: no class lookup, which on a natively attached thread could fail.
  jclass objectClass = env->GetObjectClass(error);
  jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
  if (toString) {
    auto described = static_cast<jstring>(env->CallObjectMethod(error, toString));
    // When toString throws or returns null, the general text set above remains.
    if (!env->ExceptionCheck() && described) text = ToUtf8(env, described);
    if (described) env->DeleteLocalRef(described);
  }
  env->ExceptionClear();  // toString itself may have thrown
  // Deleted by hand because callers may have no local frame, as in Resolve, and a natively
  // attached thread would otherwise keep the references until it detaches.
  if (objectClass) env->DeleteLocalRef(objectClass);
  env->DeleteLocalRef(error);
  return text;
}

}  // namespace jni

namespace {

/// A local frame for one call: every local reference made inside is released with it.
class LocalFrame {
 public:
  // Asks for room for 16 local references. A failed push leaves no frame to pop, so the outcome is
  // remembered and callers must test pushed() before going on.
  explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == 0) {}
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  bool pushed() const { return pushed_; }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
  bool pushed_;
};

void JNICALL MsgFromNative(JNIEnv* env, jclass, jstring msg) {
  if (!msg) return;
  // Runs on whichever thread Java calls from, so it copies the text and leaves the handling to the
  // pump. The Java string is valid only during this call.
  NativeMessageQueue::Post(jni::ToUtf8(env, msg));
}

/// Throw std::runtime_error with the pending Java exception, or `problem` when a step failed
/// without one.
void Check(JNIEnv* env, bool ok, const std::string& problem) {
  // A pending exception fails the step even when `ok` is true, so calls without a usable return
  // value can pass true. A missing method gives, for example, "no method instance:
  // java.lang.NoSuchMethodError: ...".
  if (std::optional<std::string> error = jni::TakeException(env)) throw std::runtime_error(problem + ": " + *error);
  if (!ok) throw std::runtime_error(problem);
}

}  // namespace

// Handles the three classes independently: one that fails records its reason and the loop goes on,
// so a missing splash plug-in does not stop the advertisement bridge. This function reports
// failures only through the entries.
std::shared_ptr<const JniHostClasses> JniHostClasses::Resolve(JavaVM* vm, const JniHostNames& names,
                                                              const Finder& find) {
  std::shared_ptr<JniHostClasses> classes(new JniHostClasses(vm, names));
  JNIEnv* env = vm ? jni::Env(vm) : nullptr;
  for (Entry* e : {&classes->activity_, &classes->api_, &classes->splash_}) {
    // Set before the environment check, so that Need can name the class in its message even when
    // nothing could be looked up.
    e->name = e == &classes->activity_ ? names.activityClass : e == &classes->api_ ? names.apiClass : names.splashClass;
    if (!env) {
      e->error = "no Java environment on the thread that resolves the host's classes";
      continue;
    }
    jclass local = find ? find(env, e->name) : env->FindClass(e->name.c_str());
    // The exception has to be cleared here, or the lookup of the next class would run with it
    // pending.
    if (std::optional<std::string> error = jni::TakeException(env)) {
      e->error = *error;
    } else if (!local) {
      e->error = "not found";
    } else {
      // A local reference is bound to this thread and call, while the entries are used later from
      // other threads; only a global reference lasts that long.
      e->cls = static_cast<jclass>(env->NewGlobalRef(local));
      if (!e->cls) e->error = "no global reference";
    }
    if (local) env->DeleteLocalRef(local);
  }
  return classes;
}

JniHostClasses::~JniHostClasses() {
  // The last owner may let go on a thread that Java does not know, so the environment is obtained
  // here rather than stored. An environment pointer belongs to one thread.
  JNIEnv* env = vm_ ? jni::Env(vm_) : nullptr;
  if (!env) return;
  for (Entry* e : {&activity_, &api_, &splash_}) {
    if (e->cls) env->DeleteGlobalRef(e->cls);
  }
}

namespace {

/// The class of the entry, or std::runtime_error naming it and why it was not resolved.
jclass Need(const JniHostClasses::Entry& e) {
  if (!e.cls) throw std::runtime_error("no class " + e.name + ": " + e.error);
  return e.cls;
}

}  // namespace

// Goes from activity to API class to bridge object, with a check after each step so that no JNI
// call follows a pending exception. If a step throws, the frame's destructor still releases the
// local references made so far.
std::unique_ptr<JniHostBridge> JniHostBridge::Create(JavaVM* vm, const JniHostClasses& classes) {
  const JniHostNames& names = classes.names();
  jclass activityClass = Need(classes.activity());
  jclass apiClass = Need(classes.api());
  JNIEnv* env = vm ? jni::Env(vm) : nullptr;
  if (!env) throw std::runtime_error("no Java environment on this thread");
  LocalFrame frame(env);
  Check(env, frame.pushed(), "no local frame");

  jfieldID field = env->GetStaticFieldID(activityClass, "currentActivity", names.activityType.c_str());
  Check(env, field != nullptr, "no field currentActivity");
  jobject activity = env->GetStaticObjectField(activityClass, field);
  // Only an exception counts as failure here; a null activity is passed on to the host's
  // `instance`.
  Check(env, true, "currentActivity");

  // With the default names this gives "(Landroid/app/Activity;)Lcom/vornikapi/Api;". The return
  // type must be the API class itself, because JNI matches the whole signature.
  std::string instanceSignature = "(" + names.activityType + ")L" + names.apiClass + ";";
  jmethodID instance = env->GetStaticMethodID(apiClass, "instance", instanceSignature.c_str());
  Check(env, instance != nullptr, "no method instance");
  jobject api = env->CallStaticObjectMethod(apiClass, instance, activity);
  Check(env, api != nullptr, "instance gave no bridge object");

  // Without the message entry no advertisement result could arrive: a failure here fails the bridge.
  JNINativeMethod natives[] = {
      {const_cast<char*>("MsgFromNative"), const_cast<char*>("(Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&MsgFromNative)},
  };
  Check(env, env->RegisterNatives(apiClass, natives, 1) == JNI_OK, "MsgFromNative could not be registered");

  // The frame releases the local `api` on return, so the bridge needs its own global reference,
  // which its destructor deletes.
  jobject global = env->NewGlobalRef(api);
  Check(env, global != nullptr, "no global reference");
  return std::unique_ptr<JniHostBridge>(new JniHostBridge(vm, global));
}

JniHostBridge::~JniHostBridge() {
  if (JNIEnv* env = jni::Env(vm_)) env->DeleteGlobalRef(api_);
}

// Shared path of the outgoing calls: finds the method on the object's own class, runs `call`, and
// returns its value only if Java raised nothing. An empty result means failure and has already
// been logged, so callers add no log line.
template <typename R, typename Call>
std::optional<R> JniHostBridge::Invoke(const char* method, const char* signature, Call call) {
  JNIEnv* env = jni::Env(vm_);
  if (!env) {
    engine::Log::Error("JniHostBridge.{}: no Java environment on this thread", method);
    return std::nullopt;
  }
  LocalFrame frame(env);
  std::optional<R> result;
  if (frame.pushed()) {
    jclass cls = env->GetObjectClass(api_);
    jmethodID id = env->GetMethodID(cls, method, signature);
    if (id) {
      R value = call(env, id);
      // The value is dropped when an exception is pending, since what a JNI call returns then has
      // no meaning.
      if (!env->ExceptionCheck()) result = std::move(value);
    }
  }
  // Also covers a failed frame push or method lookup, which normally leave an exception; the log
  // line further down is for a failure without one.
  if (std::optional<std::string> error = jni::TakeException(env)) {
    engine::Log::Error("JniHostBridge.{}: {}", method, *error);
    return std::nullopt;
  }
  if (!result) engine::Log::Error("JniHostBridge.{}: the call could not be made", method);
  return result;
}

std::optional<std::string> JniHostBridge::GetCommonParamJson() {
  // Two layers of optional: the outer is empty when the call failed, the inner when the host
  // returned null. Both reach the caller as no text.
  std::optional<std::optional<std::string>> text = Invoke<std::optional<std::string>>(
      "getCommonParamJson", "()Ljava/lang/String;", [this](JNIEnv* env, jmethodID id) -> std::optional<std::string> {
        auto s = static_cast<jstring>(env->CallObjectMethod(api_, id));
        // The exception is tested first, because converting the string makes further JNI calls;
        // Invoke then clears and logs it.
        if (env->ExceptionCheck() || !s) return std::nullopt;
        return jni::ToUtf8(env, s);
      });
  return text ? *text : std::nullopt;
}

bool JniHostBridge::AddLog(int32_t channel, std::string_view eventName, std::string_view json) {
  // Void methods have no result to pass on, so the lambda returns true merely to mark completion,
  // and has_value() tells whether the call went through. The strings made for the arguments are
  // released by Invoke's frame.
  return Invoke<bool>("addLog", "(ILjava/lang/String;Ljava/lang/String;)V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id, static_cast<jint>(channel), jni::NewString(env, eventName),
                                            jni::NewString(env, json));
                        return true;
                      })
      .has_value();
}

bool JniHostBridge::Vibrate(int32_t duration, int32_t amplitude) {
  return Invoke<bool>("vibrate", "(II)V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id, static_cast<jint>(duration), static_cast<jint>(amplitude));
                        return true;
                      })
      .has_value();
}

bool JniHostBridge::LoadAd(std::string_view adFormat) {
  return Invoke<bool>("loadAd", "(Ljava/lang/String;)V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id, jni::NewString(env, adFormat));
                        return true;
                      })
      .has_value();
}

bool JniHostBridge::HasAd(std::string_view adFormat) {
  return Invoke<bool>("hasAd", "(Ljava/lang/String;)Z",
                      [&](JNIEnv* env, jmethodID id) {
                        // Here the value itself matters: has_value() would also be true when the
                        // host answers that it has no advertisement, hence value_or(false).
                        return env->CallBooleanMethod(api_, id, jni::NewString(env, adFormat)) == JNI_TRUE;
                      })
      .value_or(false);
}

bool JniHostBridge::ShowAd(std::string_view adFormat, std::string_view placementJson) {
  // True means only that the host accepted the call, not that an advertisement was shown. On
  // false, AndroidPlatform::PlayAd answers the pending callback at once.
  return Invoke<bool>("showAd", "(Ljava/lang/String;Ljava/lang/String;)V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id, jni::NewString(env, adFormat),
                                            jni::NewString(env, placementJson));
                        return true;
                      })
      .has_value();
}

bool JniHostBridge::CopyStr(std::string_view text) {
  return Invoke<bool>("copyStr", "(Ljava/lang/String;)V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id, jni::NewString(env, text));
                        return true;
                      })
      .has_value();
}

bool JniHostBridge::RateUs() {
  return Invoke<bool>("rateUs", "()V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id);
                        return true;
                      })
      .has_value();
}

bool JniHostBridge::SetCustomData(std::string_view json) {
  return Invoke<bool>("setCustomData", "(Ljava/lang/String;)V",
                      [&](JNIEnv* env, jmethodID id) {
                        env->CallVoidMethod(api_, id, jni::NewString(env, json));
                        return true;
                      })
      .has_value();
}

void HideSplashOverJni(JavaVM* vm, const JniHostClasses& classes) {
  // Throws with the reason recorded by Resolve when the class is missing. The splash controller
  // catches and logs it.
  jclass cls = Need(classes.splash());
  JNIEnv* env = vm ? jni::Env(vm) : nullptr;
  if (!env) throw std::runtime_error("no Java environment on this thread");
  jmethodID hide = env->GetStaticMethodID(cls, "hideSplash", "()V");
  Check(env, hide != nullptr, "no method hideSplash");
  // Static, so no bridge object is needed and the splash can be removed even when creating the
  // bridge failed. No local frame is opened, as this path keeps no local references.
  env->CallStaticVoidMethod(cls, hide);
  Check(env, true, "hideSplash");
}

void InstallJniBridge(JavaVM* vm, std::shared_ptr<const JniHostClasses> classes) {
  // Creation waits until the factory is called, and a failure then leads to the fallback platform.
  // Both hooks hold a share of `classes`, so the global references live as long as either hook
  // does.
  PlatformHelper::SetAndroidFactory([vm, classes](const std::string& prodPkg) {
    return AndroidPlatform::Create([&] { return JniHostBridge::Create(vm, *classes); }, prodPkg);
  });
  AndroidSplashController::SetHider([vm, classes] { HideSplashOverJni(vm, *classes); });
}

void InstallJniBridge(JavaVM* vm, JniHostNames names) { InstallJniBridge(vm, JniHostClasses::Resolve(vm, names)); }

}  // namespace platform::android

#if defined(__ANDROID__)
// The host's System.loadLibrary runs this first: the bridge is in place before start-up chooses
// the platform.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  // Classes that cannot be resolved do not make loading fail; their errors surface when the
  // factory or the splash hook runs.
  platform::android::InstallJniBridge(vm);
  // Tells Java which JNI version the library needs, the same one that Env asks for.
  return JNI_VERSION_1_6;
}
#endif

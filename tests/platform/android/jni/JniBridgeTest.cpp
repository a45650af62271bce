#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/GameObject.h"
#include "framework/util/Utf.h"
#include "platform/EditorPlatform.h"
#include "platform/PlatformHelper.h"
#include "platform/PlatformMsg.h"
#include "platform/android/AndroidPlatform.h"
#include "platform/android/AndroidSplashController.h"
#include "platform/android/NativeMessageQueue.h"
#include "platform/android/jni/JniHostBridge.h"
#include "support/TestEngine.h"

namespace platform::android {
namespace {

/// One Java VM per test process (a process can start only one). The stand-in host classes are not
/// on its class path: as on a device, they sit behind a class loader of their own, which a thread
/// attached from native code does not see.
JavaVM* Vm() {
  // A function-local static is initialised once even when several threads arrive together. The VM
  // is never destroyed, and the thread that creates it is attached to it from then on.
  static JavaVM* vm = [] {
    // Makes the VM check JNI use, such as calls made with an exception pending, which might
    // otherwise pass unnoticed.
    JavaVMOption options[] = {{const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 1;
    args.options = options;
    JavaVM* made = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      throw std::runtime_error("no Java VM");
    return made;
  }();
  return vm;
}

/// The loader of the stand-in classes: a URLClassLoader over the folder they were compiled to.
jobject Loader() {
  // Builds the loader step by step: File, URI, URL, then a one-element URL array. File.toURI ends
  // the address of an existing folder with a slash, and URLClassLoader needs that slash to search
  // a folder instead of opening a JAR.
  static jobject loader = [] {
    JNIEnv* env = jni::Env(Vm());
    jclass file = env->FindClass("java/io/File");
    jstring folder = jni::NewString(env, OREFIELD_TEST_CLASSES);
    jobject dir = env->NewObject(file, env->GetMethodID(file, "<init>", "(Ljava/lang/String;)V"), folder);
    jobject uri = env->CallObjectMethod(dir, env->GetMethodID(file, "toURI", "()Ljava/net/URI;"));
    // Checked before the next step, because most JNI functions must not be called while an
    // exception is pending.
    if (env->ExceptionCheck()) throw std::runtime_error("no URI for the stand-in classes");
    jclass uriClass = env->FindClass("java/net/URI");
    jobject url = env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    if (env->ExceptionCheck()) throw std::runtime_error("no URL for the stand-in classes");
    jclass urlClass = env->FindClass("java/net/URL");
    jobjectArray urls = env->NewObjectArray(1, urlClass, url);
    jclass loaderClass = env->FindClass("java/net/URLClassLoader");
    jobject made = env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    if (env->ExceptionCheck() || !made) throw std::runtime_error("no class loader for the stand-in classes");
    // A local reference belongs to one thread and its frame; the global one lets the cached loader
    // be used later and from any thread.
    return env->NewGlobalRef(made);
  }();
  return loader;
}

/// A stand-in class by JNI name through its loader: a local reference, or null with the Java
/// exception pending.
jclass LoaderClass(JNIEnv* env, const std::string& name) {
  std::string dotted = name;
  // loadClass wants dots where JNI names have slashes: "com/vornikapi/Api" becomes
  // "com.vornikapi.Api".
  for (char& c : dotted) c = c == '/' ? '.' : c;
  jclass loaderClass = env->GetObjectClass(Loader());
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring text = jni::NewString(env, dotted);
  auto cls = static_cast<jclass>(env->CallObjectMethod(Loader(), loadClass, text));
  // The returned value means nothing once Java has thrown, so it is replaced with null.
  // DeleteLocalRef is among the few JNI functions allowed while the exception is still pending.
  if (env->ExceptionCheck()) cls = nullptr;  // left pending for the caller
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(loaderClass);
  return cls;
}

JniHostNames TestNames() {
  JniHostNames n;
  // This is a type descriptor, with the leading L and the closing semicolon, unlike the class
  // names, which are plain slashed names.
  n.activityType = "Ljava/lang/Object;";  // no android.app.Activity on the desktop
  return n;
}

/// The host's classes as JNI_OnLoad resolves them, through the app's loader.
std::shared_ptr<const JniHostClasses> Classes(const JniHostNames& names = TestNames()) {
  return JniHostClasses::Resolve(Vm(), names, &LoaderClass);
}

/// The stand-in API class's static members, reached directly.
class FakeHost {
 public:
  // The class is held by a global reference for the helper's lifetime and released in the
  // destructor. A failed lookup leaves it null, which ends the test at once.
  FakeHost() : env(jni::Env(Vm())) {
    cls = static_cast<jclass>(env->NewGlobalRef(LoaderClass(env, "com/vornikapi/Api")));
    if (!cls) throw std::runtime_error("no com.vornikapi.Api behind the stand-in loader");
  }
  ~FakeHost() { env->DeleteGlobalRef(cls); }

  // A null value stores a Java null, which is how the fixture switches off throwIn. The string's
  // local reference is deleted by hand because no return to Java frees it here.
  void SetString(const char* field, const char* value) {
    jstring s = value ? jni::NewString(env, value) : nullptr;
    env->SetStaticObjectField(cls, env->GetStaticFieldID(cls, field, "Ljava/lang/String;"), s);
    if (s) env->DeleteLocalRef(s);
  }
  void SetBool(const char* field, bool value) {
    env->SetStaticBooleanField(cls, env->GetStaticFieldID(cls, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
  }
  // Returns the recorded calls, one per line of the Java text. The tests also call it just to
  // discard earlier records.
  std::vector<std::string> TakeCalls() {
    auto s = static_cast<jstring>(
        env->CallStaticObjectMethod(cls, env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;")));
    Checked();
    std::string all = jni::ToUtf8(env, s);
    env->DeleteLocalRef(s);
    std::vector<std::string> lines;
    size_t start = 0;
    // For "a\nb" the rounds yield "a" from 0 to 1 and "b" from 2 to 3, then start is 4 and the
    // loop ends. Without the check for an empty text, no calls at all would come out as one empty
    // line.
    while (!all.empty() && start <= all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      lines.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // Gives the number alone, which spares the caller from splitting a very long record.
  int CallCount() {
    int n = env->CallStaticIntMethod(cls, env->GetStaticMethodID(cls, "callCount", "()I"));
    Checked();
    return n;
  }
  bool GotActivity() {
    bool got = env->CallStaticBooleanMethod(cls, env->GetStaticMethodID(cls, "gotActivity", "()Z")) == JNI_TRUE;
    Checked();
    return got;
  }
  void SendFromThread(const char* msg) {
    jstring s = jni::NewString(env, msg);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "sendFromThread", "(Ljava/lang/String;)V"), s);
    Checked();
    env->DeleteLocalRef(s);
  }

  /// A stand-in call must not raise: the test fails if it did.
  void Checked() {
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      env->ExceptionClear();
      // This failure does not stop the test. The exception is cleared first so that later JNI
      // calls remain legal.
      ADD_FAILURE() << "the stand-in host raised";
    }
  }

  // Valid only on the thread that built this helper; another thread must get its own from
  // jni::Env.
  JNIEnv* env;
  jclass cls;
};

class JniBridgeTest : public ::testing::Test {
 protected:
  JniBridgeTest() {
    host.SetString("paramJson", R"({"pkg":"com.vornik","uid":"u-7","lan":"th"})");
    host.SetString("throwIn", nullptr);
    host.SetBool("adReady", true);
    host.TakeCalls();
  }

  orefield::test::TestEngine te;
  FakeHost host;
};

TEST_F(JniBridgeTest, EveryBridgeMethodRoundTripsWithExactArguments) {
  auto bridge = JniHostBridge::Create(Vm(), *Classes());
  EXPECT_TRUE(host.GotActivity());
  // Text lengths are UTF-16 code units: the emoji is a surrogate pair, the Thai letters one unit each.
  const std::string emoji = "💎";
  const std::string thai = "สวัสดี";
  EXPECT_EQ(bridge->GetCommonParamJson(), R"({"pkg":"com.vornik","uid":"u-7","lan":"th"})");
  EXPECT_TRUE(bridge->AddLog(2, "game_basic", emoji));
  EXPECT_TRUE(bridge->Vibrate(50, 100));
  EXPECT_TRUE(bridge->LoadAd("reward"));
  EXPECT_TRUE(bridge->HasAd("interstitial"));
  EXPECT_TRUE(bridge->ShowAd("reward", thai));
  // One letter, two units for the emoji and six for the Thai word make the 9 expected below. Mixed
  // text matters because JNI's own UTF functions use a modified UTF-8 that encodes an emoji
  // differently.
  EXPECT_TRUE(bridge->CopyStr("a" + emoji + thai));
  EXPECT_TRUE(bridge->RateUs());
  EXPECT_TRUE(bridge->SetCustomData(R"({"level":12})"));
  // With the flag off, HasAd must return false as the host's real answer, and the empty error list
  // at the end tells this apart from a failed call.
  host.SetBool("adReady", false);
  EXPECT_FALSE(bridge->HasAd("reward"));
  EXPECT_EQ(host.TakeCalls(), (std::vector<std::string>{
                                  "getCommonParamJson",
                                  "addLog|2|game_basic#10|" + emoji + "#2",
                                  "vibrate|50|100",
                                  "loadAd|reward#6",
                                  "hasAd|interstitial#12",
                                  "showAd|reward#6|" + thai + "#6",
                                  "copyStr|a" + emoji + thai + "#9",
                                  "rateUs",
                                  R"(setCustomData|{"level":12}#12)",
                                  "hasAd|reward#6",
                              }));
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(JniBridgeTest, AHostThatThrowsIsClearedLoggedAndAnswersAsIfNothingHappened) {
  auto bridge = JniHostBridge::Create(Vm(), *Classes());
  host.TakeCalls();
  struct Case {
    const char* method;
    std::function<bool()> call;
  };
  // Covers a call that returns only success, one that returns the host's answer, the ad show, and
  // the text query, whose failure shows as an empty optional.
  const Case cases[] = {
      {"addLog", [&] { return bridge->AddLog(2, "e", "{}"); }},
      {"hasAd", [&] { return bridge->HasAd("reward"); }},
      {"showAd", [&] { return bridge->ShowAd("reward", "{}"); }},
      {"getCommonParamJson", [&] { return bridge->GetCommonParamJson().has_value(); }},
  };
  for (const Case& c : cases) {
    host.SetString("throwIn", c.method);
    // Clearing the log for each case lets the check below demand exactly one error, naming the
    // method that threw.
    te.log().Clear();
    EXPECT_FALSE(c.call()) << c.method;
    ASSERT_EQ(te.Errors().size(), 1u) << c.method;
    EXPECT_NE(te.Errors()[0].find(std::string("host failed in ") + c.method), std::string::npos) << te.Errors()[0];
    // The bridge runs on this same thread, so an exception it left pending would be visible
    // through this environment.
    EXPECT_FALSE(host.env->ExceptionCheck());
    EXPECT_TRUE(bridge->RateUs());  // the next call works
  }
  // Four cases leave four records: a method told to throw adds none, and each RateUs after it adds
  // one.
  EXPECT_EQ(host.TakeCalls().size(), std::size(cases));  // the rateUs calls only
}

TEST_F(JniBridgeTest, AMissingMethodIsAClearedExceptionAndALoggedError) {
  JniHostNames names = TestNames();
  names.apiClass = "com/vornikapi/OldApi";
  auto bridge = JniHostBridge::Create(Vm(), *Classes(names));
  EXPECT_FALSE(bridge->Vibrate(20, 50));
  EXPECT_FALSE(bridge->HasAd("reward"));
  // Two calls give two errors, so creating the bridge logged none and a failed lookup is reported
  // each time.
  ASSERT_EQ(te.Errors().size(), 2u);
  EXPECT_NE(te.Errors()[0].find("NoSuchMethodError"), std::string::npos) << te.Errors()[0];
  EXPECT_FALSE(host.env->ExceptionCheck());
}

TEST_F(JniBridgeTest, TenThousandCallsDoNotExhaustLocalReferences) {
  auto bridge = JniHostBridge::Create(Vm(), *Classes());
  host.TakeCalls();
  // This thread never returns to Java, so local references are not freed for it between calls. A
  // bridge that kept even one per call would pile up ten thousand.
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(bridge->AddLog(2, "e", "{\"i\":1}")) << i;
  EXPECT_EQ(host.CallCount(), 10000);
  host.TakeCalls();
  EXPECT_TRUE(te.Errors().empty());
}

TEST_F(JniBridgeTest, AMissingClassFallsBackToTheEditorImplementationWhoseAdsFail) {
  JniHostNames names = TestNames();
  names.apiClass = "com/vornikapi/Missing";
  // Resolving happens inside the factory, so the missing class is met while the platform is being
  // created and leads to the fallback, not to an exception in the test.
  auto p = AndroidPlatform::Create([&] { return JniHostBridge::Create(Vm(), *Classes(names)); }, "com.vornik");
  EXPECT_EQ(p->Platform(), "editor");
  std::vector<AdInfo> answers;
  p->PlayAd("reward", "upgrade_speed", "{}", [&](AdInfo i) { answers.push_back(i); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, AdStatus::ShowFailed);
  ASSERT_FALSE(te.Errors().empty());
  // The name appears with dots because the loader was asked for it in that form.
  EXPECT_NE(te.Errors()[0].find("ClassNotFoundException: com.vornikapi.Missing"), std::string::npos) << te.Errors()[0];
}

TEST_F(JniBridgeTest, InstalledFactoryBuildsTheAndroidPlatformOverTheVm) {
  InstallJniBridge(Vm(), Classes());
  // Init takes the factory that InstallJniBridge registered, so the parameters travel the whole
  // way from the Java field to Uid.
  PlatformHelper::Init("com.vornik", RuntimePlatform::Android);
  EXPECT_EQ(PlatformHelper::Platform().Platform(), "android");
  EXPECT_TRUE(PlatformHelper::Platform().IsProd());
  EXPECT_EQ(PlatformHelper::Platform().Uid(), "u-7");
  // The platform and its factory are static and would otherwise carry over into the next test.
  PlatformHelper::SetPlatform(nullptr);
  PlatformHelper::SetAndroidFactory(nullptr);
}

TEST_F(JniBridgeTest, ClassesResolvedAtLoadServeANativeThreadThatCannotFindThem) {
  auto classes = Classes();  // as JNI_OnLoad resolves them, where the app's loader is at hand
  InstallJniBridge(Vm(), classes);
  jclass splash = LoaderClass(host.env, "com/orefield/host/SplashPlugin");
  jfieldID hidden = host.env->GetStaticFieldID(splash, "hidden", "I");
  // Other tests raise this Java counter too, so it is set to zero before the hide is counted.
  host.env->SetStaticIntField(splash, hidden, 0);
  std::string platform;
  std::string uid;
  bool foundByName = true;
  std::vector<std::string> errors;
  // The thread only fills local variables, and the checks run after the join, when reading them
  // from the main thread is free of races.
  std::thread game([&] {
    // A thread attached natively, like the game thread: its lookups use the system loader.
    JNIEnv* env = jni::Env(Vm());
    jclass direct = env->FindClass("com/vornikapi/Api");
    foundByName = direct != nullptr;
    // The failed FindClass leaves an exception pending, which must be cleared before Init makes
    // further JNI calls.
    env->ExceptionClear();
    PlatformHelper::Init("com.vornik", RuntimePlatform::Android);
    platform = PlatformHelper::Platform().Platform();
    uid = PlatformHelper::Platform().Uid();
    // Uses the class resolved earlier on the main thread, so no lookup by name is needed on this
    // one.
    HideSplashOverJni(Vm(), *classes);
  });
  game.join();
  EXPECT_FALSE(foundByName) << "the stand-in classes must be out of the system loader's sight";
  EXPECT_EQ(platform, "android");
  EXPECT_EQ(uid, "u-7");
  EXPECT_EQ(host.env->GetStaticIntField(splash, hidden), 1);
  host.env->DeleteLocalRef(splash);
  // The streamed front() is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
  PlatformHelper::SetPlatform(nullptr);
  PlatformHelper::SetAndroidFactory(nullptr);
  AndroidSplashController::SetHider(nullptr);
}

/// Records the thread on which the advertising id arrives.
class GaidPlatform : public EditorPlatform {
 public:
  // Adds one entry to both lists, so the same index gives an id and the thread that delivered it.
  void SetGaid(std::string gaid) override {
    gaids.push_back(gaid);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> gaids;
  std::vector<std::thread::id> threads;
};

TEST_F(JniBridgeTest, AMessageFromAJavaThreadIsDeliveredOnlyOnTheMainThread) {
  auto bridge = JniHostBridge::Create(Vm(), *Classes());  // registers MsgFromNative
  auto owned = std::make_unique<GaidPlatform>();
  // Kept because ownership moves to PlatformHelper on the next line; the pointer is good until the
  // platform is replaced at the end of the test.
  GaidPlatform* recorder = owned.get();
  PlatformHelper::SetPlatform(std::move(owned));
  engine::GameObject* go = engine::GameObject::Create("NativeHost");
  go->AddComponent<PlatformMsg>();
  go->AddComponent<NativeMessagePump>();

  host.SendFromThread(R"({"name":"gaid","data":"g-💎"})");  // returns after the Java thread ended
  // The Java thread has finished, yet nothing has arrived: the message waits for the pump, which
  // delivers it during the frame run next.
  EXPECT_TRUE(recorder->gaids.empty());
  te.Frames(1);
  EXPECT_EQ(recorder->gaids, std::vector<std::string>{"g-💎"});
  ASSERT_EQ(recorder->threads.size(), 1u);
  EXPECT_EQ(recorder->threads[0], std::this_thread::get_id());
  PlatformHelper::SetPlatform(nullptr);
}

TEST_F(JniBridgeTest, TheSplashIsHiddenOnceThroughThePlugInClass) {
  InstallJniBridge(Vm(), Classes());
  jclass splash = LoaderClass(host.env, "com/orefield/host/SplashPlugin");
  jfieldID hidden = host.env->GetStaticFieldID(splash, "hidden", "I");
  host.env->SetStaticIntField(splash, hidden, 0);
  auto* c = engine::GameObject::Create("Splash")->AddComponent<AndroidSplashController>();
  c->runtime = RuntimePlatform::Android;
  // One second is well past the controller's delay, and the counter must then read exactly 1.
  te.Seconds(1);
  EXPECT_EQ(host.env->GetStaticIntField(splash, hidden), 1);
  host.env->DeleteLocalRef(splash);

  JniHostNames missing = TestNames();
  missing.splashClass = "com/orefield/host/NoSplash";
  // Installing again replaces the hider, so the same controller now meets a plug-in class that
  // does not exist.
  InstallJniBridge(Vm(), Classes(missing));
  // Leaves only what HideManualSplash logs to be counted.
  te.log().Clear();
  c->HideManualSplash();
  ASSERT_EQ(te.Errors().size(), 1u);
  // rfind with position 0 tests for a prefix; the rest of the line is left open.
  EXPECT_EQ(te.Errors()[0].rfind("隐藏原生闪屏失败: ", 0), 0u) << te.Errors()[0];
  EXPECT_FALSE(host.env->ExceptionCheck());
  PlatformHelper::SetAndroidFactory(nullptr);
  AndroidSplashController::SetHider(nullptr);
}

}  // namespace
}  // namespace platform::android

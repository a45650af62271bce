/*
 * Drives the Android platform object against a fake host bridge, then checks the splash controller
 * under a test engine. The fixture prepares a fresh data folder and a PlatformMsg component, and
 * its Make builds a platform from chosen host parameters and, if wanted, one failing call.
 * Operations travel from the platform into the bridge and appear in the fixture's shared list of
 * calls. Ad answers come back through PlatformMsg or, when the host refuses the show, without any
 * host message. The splash hider is static state, so the tests that set it also unset it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "persistence/CustomPrefesUtil.h"
#include "platform/AdFormat.h"
#include "platform/PlatformMsg.h"
#include "platform/android/AndroidPlatform.h"
#include "platform/android/AndroidSplashController.h"
#include "support/TestEngine.h"

namespace platform::android {
namespace {

/// A host bridge that records each call as one text; `fail` names the call that fails.
class RecordingBridge : public HostBridge {
 public:
  // The fixture owns this list, so it outlives the bridge and collects the calls of every bridge
  // that one test makes.
  std::vector<std::string>& calls;
  std::optional<std::string> params;
  std::string fail;
  // Runs inside ShowAd before it returns, which lets a test send the host's answer while PlayAd is
  // still on the stack.
  std::function<void()> duringShowAd;

  RecordingBridge(std::vector<std::string>& c, std::optional<std::string> p) : calls(c), params(std::move(p)) {}

  // Records first and decides afterwards, so a failing call still shows in the list. With fail set
  // to "showAd", ShowAd adds its text and returns false while the other calls return true.
  bool Record(std::string call, const std::string& name) {
    calls.push_back(std::move(call));
    return fail != name;
  }
  std::optional<std::string> GetCommonParamJson() override {
    calls.push_back("getCommonParamJson");
    return params;
  }
  bool AddLog(int32_t c, std::string_view n, std::string_view j) override {
    return Record("addLog(" + std::to_string(c) + "," + std::string(n) + "," + std::string(j) + ")", "addLog");
  }
  bool Vibrate(int32_t d, int32_t a) override {
    return Record("vibrate(" + std::to_string(d) + "," + std::to_string(a) + ")", "vibrate");
  }
  bool LoadAd(std::string_view f) override { return Record("loadAd(" + std::string(f) + ")", "loadAd"); }
  bool HasAd(std::string_view f) override { return Record("hasAd(" + std::string(f) + ")", "hasAd"); }
  bool ShowAd(std::string_view f, std::string_view j) override {
    if (duringShowAd) duringShowAd();
    return Record("showAd(" + std::string(f) + "," + std::string(j) + ")", "showAd");
  }
  bool CopyStr(std::string_view t) override { return Record("copyStr(" + std::string(t) + ")", "copyStr"); }
  bool RateUs() override { return Record("rateUs()", "rateUs"); }
  bool SetCustomData(std::string_view j) override {
    return Record("setCustomData(" + std::string(j) + ")", "setCustomData");
  }
};

constexpr const char* kParams =
    R"({"pkg":"com.vornik","uid":"u-1","aid":"a-1","gaid":"","lan":"th","extra":"ignored","ver":"1.2"})";

class AndroidPlatformTest : public ::testing::Test {
 protected:
  AndroidPlatformTest() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // and holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "orefield-android-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    engine::Application::SetPersistentDataPath(dir);
    // The constructor body runs after all members are built, so the test engine already exists
    // when this object is created.
    msg = engine::GameObject::Create("PlatformMsg")->AddComponent<PlatformMsg>();
  }
  ~AndroidPlatformTest() override {
    engine::Application::SetPersistentDataPath("");
    std::filesystem::remove_all(dir);
  }

  // The factory captures both parameters by reference, so it is valid only while Create runs it,
  // before Make returns. The raw bridge pointer is kept because ownership goes to the platform;
  // use it only while that platform lives.
  std::unique_ptr<IPlatform> Make(std::optional<std::string> params = kParams, std::string fail = "") {
    return AndroidPlatform::Create(
        [&] {
          auto b = std::make_unique<RecordingBridge>(calls, params);
          b->fail = fail;
          bridge = b.get();
          return b;
        },
        "com.vornik");
  }

  std::string dir;
  orefield::test::TestEngine te;
  engine::Ref<PlatformMsg> msg;
  std::vector<std::string> calls;
  RecordingBridge* bridge = nullptr;
};

TEST_F(AndroidPlatformTest, EveryOperationIsOneHostCallWithItsArgumentsAndChannel) {
  auto p = Make();
  ASSERT_EQ(p->Platform(), "android");
  struct Case {
    std::function<void(IPlatform&)> op;
    std::string call;
  };
  // Channels 2, 3 and 4 tell the three event kinds apart. The placement given to IsAdReady does
  // not reach the host, only the format does. PlayAd nests its last argument as text, so {"k":1}
  // arrives under ext with its quotes escaped.
  const Case cases[] = {
      {[](IPlatform& x) { x.SendOursEvent("game_basic", R"({"a":"1"})"); }, R"(addLog(2,game_basic,{"a":"1"}))"},
      {[](IPlatform& x) { x.SendAdjustEvent("adj", "{}"); }, "addLog(3,adj,{})"},
      {[](IPlatform& x) { x.SendFirebaseEvent("fb", "{}"); }, "addLog(4,fb,{})"},
      {[](IPlatform& x) { x.Vibrate(20, 50); }, "vibrate(20,50)"},
      {[](IPlatform& x) { x.LoadAd(AdFormat::REWARD); }, "loadAd(reward)"},
      {[](IPlatform& x) { EXPECT_TRUE(x.IsAdReady(AdFormat::INTERSTITIAL, "interstitial1")); }, "hasAd(interstitial)"},
      {[](IPlatform& x) { x.CopyStr("สวัสดี"); }, "copyStr(สวัสดี)"},
      {[](IPlatform& x) { x.RateUs(); }, "rateUs()"},
      {[](IPlatform& x) { x.SetCustomData(R"({"level":3})"); }, R"(setCustomData({"level":3}))"},
      {[](IPlatform& x) { x.PlayAd(AdFormat::REWARD, "upgrade_speed", R"({"k":1})", nullptr); },
       R"(showAd(reward,{"placementName":"upgrade_speed","ext":"{\"k\":1}"}))"},
  };
  for (const Case& c : cases) {
    // Drops the parameter query made at creation and the previous case's call, so the comparison
    // proves exactly one host call per operation.
    calls.clear();
    c.op(*p);
    EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.call;
  }
}

TEST_F(AndroidPlatformTest, ReadsTheDeviceRecordFromTheHostsParameters) {
  auto p = Make();
  // One query during creation serves the whole record; the getters below read what was kept.
  EXPECT_EQ(calls, std::vector<std::string>{"getCommonParamJson"});
  EXPECT_EQ(p->DeviceInfo().pkg, "com.vornik");
  EXPECT_EQ(p->DeviceInfo().lan, "th");
  EXPECT_EQ(p->Uid(), "u-1");
  EXPECT_EQ(p->Did(), "a-1");
  EXPECT_TRUE(p->IsProd());
  // The package comparison is case-sensitive: "com.Vornik" differs from the expected "com.vornik"
  // in one letter, and IsProd turns false.
  auto other = Make(R"({"pkg":"com.Vornik"})");
  EXPECT_FALSE(other->IsProd());
}

TEST_F(AndroidPlatformTest, SetGaidWritesTheRecordAndTheSave) {
  auto p = Make();
  p->SetGaid("g-42");
  EXPECT_EQ(p->DeviceInfo().gaid, "g-42");
  // Did answered the aid, "a-1", for these same parameters in the test above; once a gaid is set,
  // it answers that instead.
  EXPECT_EQ(p->Did(), "g-42");
  EXPECT_EQ(persistence::CustomPrefesUtil::GetCommonData<std::string>("gaid"), "g-42");
}

TEST_F(AndroidPlatformTest, BadParametersFallBackToTheEditorImplementationWithoutRewards) {
  // The last two are valid JSON but not objects, and they are turned down just like a missing or
  // unparsable text.
  const std::optional<std::string> bad[] = {std::nullopt, "not json", "[1,2]", R"("pkg")"};
  for (const auto& params : bad) {
    auto p = Make(params);
    EXPECT_EQ(p->Platform(), "editor") << params.value_or("<none>");
    std::vector<AdInfo> answers;
    p->PlayAd(AdFormat::REWARD, "upgrade_speed", "{}", [&](AdInfo i) { answers.push_back(i); });
    // The answer arrives before PlayAd returns, exactly once, and as a failure, so a player on the
    // fallback gets no reward.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, AdStatus::ShowFailed);
  }
  EXPECT_FALSE(te.Errors().empty());
  // A factory that yields no bridge at all ends in the same fallback.
  auto none = AndroidPlatform::Create([] { return std::unique_ptr<HostBridge>(); }, "com.vornik");
  EXPECT_EQ(none->Platform(), "editor");
}

TEST_F(AndroidPlatformTest, NumbersAndBooleansInTheParametersAreReadAsTextWithoutFallingBack) {
  // Scalars become text: 31 gives "31" and true gives "1". The array in bucket leaves that field
  // empty and logs one error, but the platform stays Android.
  auto p = Make(R"({"pkg":"com.vornik","os":31,"has_sim_card":true,"verc":3,"bucket":[51]})");
  EXPECT_EQ(p->Platform(), "android");
  EXPECT_EQ(p->DeviceInfo().os, "31");
  EXPECT_EQ(p->DeviceInfo().has_sim_card, "1");
  EXPECT_EQ(p->DeviceInfo().verc, "3");
  EXPECT_EQ(p->DeviceInfo().bucket, "");
  EXPECT_EQ(te.Errors().size(), 1u);  // the array, named
}

TEST_F(AndroidPlatformTest, TheCallbackIsPendingBeforeTheHostIsAskedSoASynchronousAnswerArrives) {
  auto p = Make();
  std::vector<AdInfo> answers;
  // The data field is JSON inside a JSON string, and its status 5 arrives as RewardUser. If PlayAd
  // stored the callback only after calling the host, this answer would find nobody waiting and the
  // list would stay empty.
  bridge->duringShowAd = [&] {
    msg->MsgFromNative(
        R"({"name":"ad_action","data":"{\"adFormat\":\"interstitial\",\"placementName\":\"x\",\"status\":5}"})");
  };
  p->PlayAd(AdFormat::INTERSTITIAL, "x", "{}", [&](AdInfo i) { answers.push_back(i); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, AdStatus::RewardUser);
}

TEST_F(AndroidPlatformTest, AFailedShowAnswersThePendingCallbackWithShowFailedOnce) {
  auto p = Make(kParams, "showAd");
  std::vector<AdInfo> answers;
  p->PlayAd(AdFormat::REWARD, "upgrade_speed", "{}", [&](AdInfo i) { answers.push_back(i); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, AdStatus::ShowFailed);
  EXPECT_EQ(answers[0].placementName, "upgrade_speed");
  // The pending entry must be gone as well, or a late host message could answer the same request a
  // second time.
  EXPECT_TRUE(msg->adCallBackDic.empty());
}

TEST(AndroidSplashControllerTest, HidesOnceHalfASecondInOnlyOnAndroid) {
  for (RuntimePlatform runtime : {RuntimePlatform::Android, RuntimePlatform::Desktop}) {
    orefield::test::TestEngine te;
    int hidden = 0;
    AndroidSplashController::SetHider([&] { ++hidden; });
    auto* c = engine::GameObject::Create("Splash")->AddComponent<AndroidSplashController>();
    // Set before any time passes, so the controller sees the chosen runtime from its first frame
    // on.
    c->runtime = runtime;
    te.Seconds(0.45);
    EXPECT_EQ(hidden, 0);
    // Brings the total to 0.55 seconds, just past the half second; the two seconds after that show
    // that the hider is not called again.
    te.Seconds(0.1);
    EXPECT_EQ(hidden, runtime == RuntimePlatform::Android ? 1 : 0);
    te.Seconds(2);
    EXPECT_EQ(hidden, runtime == RuntimePlatform::Android ? 1 : 0);
    // The hider holds a reference to the local counter, so it must be removed before the counter
    // goes out of scope.
    AndroidSplashController::SetHider(nullptr);
  }
}

TEST(AndroidSplashControllerTest, AFailureWritesOneErrorLineAndGoesOn) {
  orefield::test::TestEngine te;
  AndroidSplashController::SetHider([] { throw std::runtime_error("no plug-in"); });
  auto* c = engine::GameObject::Create("Splash")->AddComponent<AndroidSplashController>();
  c->runtime = RuntimePlatform::Android;
  // Called directly, without waiting for the timer. The exception must stop here, and its text
  // follows the fixed prefix in the log.
  c->HideManualSplash();
  EXPECT_EQ(te.Errors(), std::vector<std::string>{"隐藏原生闪屏失败: no plug-in"});
  AndroidSplashController::SetHider(nullptr);
}

}  // namespace
}  // namespace platform::android

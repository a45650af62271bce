/*
 * Feeds JSON messages, as the native host would send them, to the message component and checks its
 * effects: which waiting advertisement callback runs, whether a toast appears and how the device
 * id changes. The fixture first prepares the toast view and its text table, then creates the
 * component. A test registers a callback under a format, sends a message, and reads the recorded
 * answers and the labels on screen. A callback waits in a map keyed by format until a status
 * answers it, and is then gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"
#include "framework/json/Json.h"
#include "localization/Localization.h"
#include "platform/AdFormat.h"
#include "platform/PlatformMsg.h"
#include "platform/RegisterComponents.h"
#include "platform/support/RecordingPlatform.h"
#include "support/TestEngine.h"
#include "support/TestPackage.h"
#include "support/framework/ScreenHarness.h"

namespace platform {
namespace {

using orefield::test::ScreenHarness;
using orefield::test::TestEngine;

// Written into the text table by the fixture and expected on screen by the tests, so both sides
// stay in step.
constexpr const char* kFailedText = "The video could not be shown";

// The advertisement record is JSON text inside a JSON string. It is written first and then passed
// to String, which escapes its quotes: the message reads
// {"name":"ad_action","data":"{\"adFormat\":...}"}. Passing it as a nested object would make the
// message unreadable, as one of the malformed rows shows.
std::string AdAction(std::string_view format, AdStatus status, std::string_view placement = "upgrade_speed") {
  AdInfo info{std::string(format), std::string(placement), status};
  framework::JsonWriter w;
  w.BeginObject().Key("name").String("ad_action").Key("data").String(framework::Json::Write(info)).EndObject();
  return w.Take();
}

class PlatformMsgTest : public ::testing::Test {
 protected:
  PlatformMsgTest() {
    // The view and its template must be known before the first message, because a failed reward
    // video opens this toast.
    h.manager().Init({{"MsgTip", framework::ViewConf(2, "Resources", "Tip/MsgTip")}});
    h.AddResource("Tip/MsgTip",
                  orefield::test::ReadFile(orefield::test::SourcePath("assets/Resources/Tip/MsgTip.template.json")));
    // The text table of the toast, in the same built-in resources folder.
    std::filesystem::path table = engine::Resources::folder() / "Config" / "LanguageConfig.json";
    std::filesystem::create_directories(table.parent_path());
    std::ofstream(table) << R"([{"LanguageKey":"ToastWatchADFailed","English":")" << kFailedText << R"("}])";
    engine::Resources::SetFolder(engine::Resources::folder());
    // Comes after the table has been written, since the toast text is looked up under
    // ToastWatchADFailed in the language chosen here.
    localization::Localization::Init("en", localization::LanguagePathConfig{});

    msg = engine::GameObject::Create("PlatformMsg")->AddComponent<PlatformMsg>();
  }
  // The text table is static state and would otherwise carry over into the next test.
  ~PlatformMsgTest() override { localization::Localization::Reset(); }

  /// The toasts on screen and their texts.
  std::vector<std::string> Tips() {
    std::vector<std::string> texts;
    engine::Transform& popups = h.ui().layer("UI/PopUp");
    for (int i = 0; i < popups.childCount(); ++i) {
      engine::GameObject* tip = popups.GetChild(i)->gameObject();
      // A destroyed toast can still hang under the layer for a while, so it is skipped and not
      // counted as being on screen.
      if (tip->IsDestroyed()) continue;
      texts.push_back(h.ui().Label("UI/PopUp/" + tip->name() + "/Text"));
    }
    return texts;
  }

  /// Register a recording callback for the format.
  void Pending(std::string_view format) {
    // Callbacks are stored per format, so a second call for the same format replaces the first.
    // The lambda keeps a pointer to the fixture.
    msg->AddAdEvent(format, [this](AdInfo info) { answers.push_back(info); });
  }

  TestEngine te;
  // Built from the engine above, so it must stay declared after it.
  ScreenHarness h{te};
  testing::InstalledPlatform platform;
  engine::Ref<PlatformMsg> msg;
  std::vector<AdInfo> answers;
};

// Destroying the object has to clear the instance as well, or callers would keep a reference to a
// component that is gone.
TEST_F(PlatformMsgTest, IsPublishedWhenItAwakes) {
  EXPECT_EQ(PlatformMsg::Instance(), msg);
  te.scene().Destroy(msg->gameObject());
  EXPECT_FALSE(PlatformMsg::Instance());
}

TEST_F(PlatformMsgTest, APlaySceneTemplateCanCarryIt) {
  // Must run before Instantiate, which finds the component by the type name in the JSON.
  RegisterComponentTypes();
  engine::GameObject* host = te.Instantiate(R"({"name": "NativeHost", "components": [{"type": "PlatformMsg"}]})");
  ASSERT_NE(host->GetComponent<PlatformMsg>(), nullptr);
  EXPECT_EQ(PlatformMsg::Instance().Get(), host->GetComponent<PlatformMsg>());  // the newest one answers
}

// Two statuses answer a waiting callback, and only for the reward and interstitial formats:
// ShowFailed is passed on as it is, and Close arrives as RewardUser. The toast belongs to a failed
// reward video alone and shows whether or not a callback is waiting. Other statuses and formats
// leave the callback in the map.
TEST_F(PlatformMsgTest, AdvertisementEventsFollowTheRulesTable) {
  struct Case {
    std::string_view format;
    AdStatus status;
    bool pending;
    std::optional<AdStatus> answer;  // the status the pending callback receives
    bool tip;
  };
  const Case cases[] = {
      {AdFormat::REWARD, AdStatus::ShowFailed, true, AdStatus::ShowFailed, true},
      {AdFormat::REWARD, AdStatus::ShowFailed, false, std::nullopt, true},
      {AdFormat::REWARD, AdStatus::Close, true, AdStatus::RewardUser, false},
      {AdFormat::REWARD, AdStatus::Close, false, std::nullopt, false},
      {AdFormat::INTERSTITIAL, AdStatus::ShowFailed, true, AdStatus::ShowFailed, false},
      {AdFormat::INTERSTITIAL, AdStatus::ShowFailed, false, std::nullopt, false},
      {AdFormat::INTERSTITIAL, AdStatus::Close, true, AdStatus::RewardUser, false},
      {AdFormat::INTERSTITIAL, AdStatus::Close, false, std::nullopt, false},
      // The host's own results and the load events change nothing.
      {AdFormat::REWARD, AdStatus::RewardUser, true, std::nullopt, false},
      {AdFormat::REWARD, AdStatus::ShowSuccess, true, std::nullopt, false},
      {AdFormat::REWARD, AdStatus::Click, true, std::nullopt, false},
      {AdFormat::REWARD, AdStatus::LoadFailed, true, std::nullopt, false},
      {AdFormat::REWARD, AdStatus::LoadSuccess, true, std::nullopt, false},
      {AdFormat::REWARD, AdStatus::RevenuePaid, true, std::nullopt, false},
      {AdFormat::REWARD, AdStatus::AdEnd, true, std::nullopt, false},
      {AdFormat::INTERSTITIAL, AdStatus::RewardUser, true, std::nullopt, false},
      {AdFormat::REWARD, static_cast<AdStatus>(42), true, std::nullopt, false},
      // Other formats are not answered, even when something waits under their name.
      {AdFormat::BANNER, AdStatus::Close, true, std::nullopt, false},
      {AdFormat::BANNER, AdStatus::ShowFailed, true, std::nullopt, false},
      {AdFormat::OPEN, AdStatus::Close, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " status " + std::to_string(static_cast<int>(c.status)) +
                 (c.pending ? " pending" : " not pending"));
    // Rows that expect no answer leave their callback waiting; without this, it would still be
    // there for the next row.
    msg->adCallBackDic.clear();
    answers.clear();
    te.Seconds(2);  // earlier toasts are gone
    ASSERT_TRUE(Tips().empty());
    if (c.pending) Pending(c.format);

    msg->MsgFromNative(AdAction(c.format, c.status));

    if (c.answer) {
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].status, *c.answer);
      EXPECT_EQ(answers[0].adFormat, c.format);
      EXPECT_EQ(answers[0].placementName, "upgrade_speed");
    } else {
      EXPECT_TRUE(answers.empty());
    }
    // Answered callbacks are gone; unanswered ones still wait.
    EXPECT_EQ(msg->adCallBackDic.contains(std::string(c.format)), c.pending && !c.answer);
    EXPECT_EQ(Tips(), c.tip ? std::vector<std::string>{kFailedText} : std::vector<std::string>{});
  }
}

// The first Close takes the callback out of the map, so the second finds nothing and the player is
// not rewarded twice.
TEST_F(PlatformMsgTest, ASecondCloseAfterOneRequestDoesNothing) {
  Pending(AdFormat::REWARD);
  msg->MsgFromNative(AdAction(AdFormat::REWARD, AdStatus::Close));
  msg->MsgFromNative(AdAction(AdFormat::REWARD, AdStatus::Close));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, AdStatus::RewardUser);
}

// Only the newest callback for a format is kept: the first one is dropped without ever being
// called.
TEST_F(PlatformMsgTest, ALaterRequestReplacesTheUnansweredOne) {
  int first = 0;
  msg->AddAdEvent(AdFormat::REWARD, [&](AdInfo) { ++first; });
  Pending(AdFormat::REWARD);
  msg->AddAdEvent(AdFormat::REWARD, nullptr);  // no action: nothing changes
  msg->MsgFromNative(AdAction(AdFormat::REWARD, AdStatus::Close));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(PlatformMsgTest, ACallbackThatRequestsTheNextAdvertisementKeepsItsRequest) {
  // The callback registers a new one under its own format while it is being answered. The old
  // entry therefore has to leave the map before the callback runs; removing it afterwards would
  // delete the new request, and the second Close would find nobody.
  msg->AddAdEvent(AdFormat::INTERSTITIAL, [this](AdInfo) { Pending(AdFormat::INTERSTITIAL); });
  msg->MsgFromNative(AdAction(AdFormat::INTERSTITIAL, AdStatus::Close));
  ASSERT_TRUE(msg->adCallBackDic.contains("interstitial"));
  msg->MsgFromNative(AdAction(AdFormat::INTERSTITIAL, AdStatus::Close));
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(PlatformMsgTest, AFailingCallbackIsLoggedAndAnsweredOnce) {
  int calls = 0;
  msg->AddAdEvent(AdFormat::REWARD, [&](AdInfo) {
    ++calls;
    throw std::runtime_error("reward failed");
  });
  // ShowFailed is used because it also raises a toast. The exception must neither stop that toast
  // nor leave the callback registered, so two messages give one call and two toasts.
  msg->MsgFromNative(AdAction(AdFormat::REWARD, AdStatus::ShowFailed));
  msg->MsgFromNative(AdAction(AdFormat::REWARD, AdStatus::ShowFailed));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(te.log().Contains(engine::LogLevel::Error, "reward failed"));
  EXPECT_EQ(Tips().size(), 2u);  // the toast still shows
}

TEST_F(PlatformMsgTest, GaidMessageSetsTheAdvertisingId) {
  const std::string aid = platform->DeviceInfo().aid;
  // Without an advertising id the device id is aid. Setting one replaces it, and the empty value
  // in the last message brings aid back. That message also swaps the member order and adds a text
  // member, neither of which matters.
  EXPECT_EQ(platform->Did(), aid);
  msg->MsgFromNative(R"({"name":"gaid","data":"38400000-8cf0-11bd-b23e-10b96e40000d"})");
  EXPECT_EQ(platform->DeviceInfo().gaid, "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(platform->Did(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  msg->MsgFromNative(R"({"data":"","name":"gaid","extra":"ignored"})");
  EXPECT_EQ(platform->Did(), aid);
}

TEST_F(PlatformMsgTest, MalformedMessagesChangeNothing) {
  struct Case {
    const char* msg;
    bool errorLine;  // unreadable text is reported; a well-formed message that does not apply is not
  };
  // The outer message must be an object whose members are all text: a number or null makes it
  // unreadable, even under a name that is not used, such as "n". Inside the advertisement data the
  // status must be a whole number, so "5" and 5.5 are refused. A missing member, or a name that
  // differs even in case, is ignored without an error line.
  const Case cases[] = {
      {"", true},
      {"not json", true},
      {R"({"name":"gaid","data":"x")", true},
      {R"([{"name":"gaid","data":"x"}])", true},
      {"null", true},
      {R"("gaid")", true},
      {R"({"name":"gaid","data":7})", true},
      {R"({"name":"gaid","data":null})", true},
      {R"({"name":"gaid","data":"x","n":1})", true},
      {R"({"name":"ad_action","data":"not json"})", true},
      {R"({"name":"ad_action","data":"[]"})", true},
      {R"({"name":"ad_action","data":"{\"adFormat\":\"reward\",\"status\":\"5\"}"})", true},
      {R"({"name":"ad_action","data":"{\"adFormat\":\"reward\",\"status\":5.5}"})", true},
      {R"({"name":"ad_action","data":{"adFormat":"reward","status":5}})", true},
      {R"({"name":"gaid"})", false},
      {R"({"data":"x"})", false},
      {R"({"name":"ad_action"})", false},
      {R"({})", false},
      {R"({"name":"GAID","data":"x"})", false},
      {R"({"name":"unknown","data":"x"})", false},
  };
  const std::string did = platform->Did();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    // Cleared for each row, so the count at the end of the loop belongs to this message alone.
    te.log().Clear();
    // Both formats wait during each row, so a message wrongly taken as an answer would show in the
    // recorded answers and in the map size. Registering again just replaces the entry, which keeps
    // the size at 2.
    Pending(AdFormat::REWARD);
    Pending(AdFormat::INTERSTITIAL);
    EXPECT_NO_THROW(msg->MsgFromNative(c.msg));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(msg->adCallBackDic.size(), 2u);
    EXPECT_EQ(platform->Did(), did);
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(te.log().Count(engine::LogLevel::Error), c.errorLine ? 1u : 0u);
  }
}

// The inner record is more tolerant than the outer message: an extra number such as revenue is
// passed over here, while an extra number beside "name" makes the whole message unreadable.
TEST_F(PlatformMsgTest, AdvertisementDataMayCarryMoreMembers) {
  Pending(AdFormat::REWARD);
  msg->MsgFromNative(
      R"({"name":"ad_action","data":"{\"adFormat\":\"reward\",\"status\":5,\"placementName\":\"p\",\"revenue\":0.1}"})");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].placementName, "p");
}

}  // namespace
}  // namespace platform

/*
 * Checks how the platform implementation is chosen, what the editor implementation reports about
 * its device and advertisements, which parameters go with each log event, and how the device
 * record is read from and written to JSON. The helper keeps the platform and the Android factory
 * in static state: a factory is registered first, Init then builds the platform, and Platform()
 * hands it out. The first fixture clears both after each test. The editor tests build their
 * platform directly and read its record and parameter list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/core/Clock.h"
#include "engine/core/IdStream.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/json/Json.h"
#include "platform/AdFormat.h"
#include "platform/AdInfo.h"
#include "platform/AdStatus.h"
#include "platform/DeviceInfo.h"
#include "platform/EditorPlatform.h"
#include "platform/LogMgr.h"
#include "platform/PlatformHelper.h"

namespace platform {
namespace {

// The length must match exactly, and no character outside the digits and the letters a to f may
// occur; upper-case letters fail.
bool IsLowerHex(const std::string& s, size_t length) {
  return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
/// 8-4-4-4-12 lower-case hex groups.
bool IsUuid(const std::string& s) {
  // The length is checked first, so the fixed positions read below are inside the string.
  if (s.size() != 36) return false;
  for (size_t dash : {8u, 13u, 18u, 23u}) {
    if (s[dash] != '-') return false;
  }
  // Cuts out the four dashes and tests what is left as one run: 8 + 4 + 4 + 4 + 12 = 32 digits.
  return IsLowerHex(s.substr(0, 8) + s.substr(9, 4) + s.substr(14, 4) + s.substr(19, 4) + s.substr(24), 32);
}

class PlatformHelperTest : public ::testing::Test {
 protected:
  // The platform and the factory are static and outlive the fixture. The test that expects no
  // platform before Init depends on this reset.
  ~PlatformHelperTest() override {
    PlatformHelper::SetPlatform(nullptr);
    PlatformHelper::SetAndroidFactory(nullptr);
  }
  engine::LogCapture log_;
};

/// An Android stand-in that remembers the package id it was made with.
class FakeAndroid : public EditorPlatform {
 public:
  explicit FakeAndroid(std::string packageId) : pkg(std::move(packageId)) {}
  // The one answer that differs from the base class, so a test can tell which implementation was
  // chosen. PlayAd is inherited, which is why the working Android row still rewards.
  std::string Platform() const override { return "android"; }
  std::string pkg;
};

TEST_F(PlatformHelperTest, ChoosesTheImplementationByRuntimePlatform) {
  struct Case {
    const char* name;
    RuntimePlatform runtime;
    // 0: no factory, 1: a working factory, 2: a factory giving null, 3: a factory that throws
    int factory;
    const char* platform;
    size_t errors;
    // What PlayAd answers: a failed Android start-up never rewards without a host.
    AdStatus adStatus;
  };
  // The factory matters only on Android; the other runtimes get the editor implementation even
  // when one is registered. If the factory is absent, returns null or throws, Init falls back to
  // the editor implementation, logs one error and has it answer advertisements with ShowFailed.
  const Case cases[] = {
      {"desktop", RuntimePlatform::Desktop, 0, "editor", 0, AdStatus::RewardUser},
      {"desktop ignores a factory", RuntimePlatform::Desktop, 1, "editor", 0, AdStatus::RewardUser},
      {"other platform", RuntimePlatform::Other, 1, "editor", 0, AdStatus::RewardUser},
      {"android", RuntimePlatform::Android, 1, "android", 0, AdStatus::RewardUser},
      {"android without a bridge", RuntimePlatform::Android, 0, "editor", 1, AdStatus::ShowFailed},
      {"android bridge made nothing", RuntimePlatform::Android, 2, "editor", 1, AdStatus::ShowFailed},
      {"android bridge failed", RuntimePlatform::Android, 3, "editor", 1, AdStatus::ShowFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    // Clears the factory of the row before, so a row with factory 0 really runs without one.
    PlatformHelper::SetAndroidFactory(nullptr);
    if (c.factory == 1) {
      PlatformHelper::SetAndroidFactory([](const std::string& pkg) { return std::make_unique<FakeAndroid>(pkg); });
    } else if (c.factory == 2) {
      PlatformHelper::SetAndroidFactory([](const std::string&) { return std::unique_ptr<IPlatform>(); });
    } else if (c.factory == 3) {
      PlatformHelper::SetAndroidFactory(
          [](const std::string&) -> std::unique_ptr<IPlatform> { throw std::runtime_error("no activity"); });
    }
    // The throwing factory is called from in here; its exception has to be caught inside Init, or
    // the test would end at this row.
    PlatformHelper::Init("com.vornik", c.runtime);
    ASSERT_TRUE(PlatformHelper::HasPlatform());
    EXPECT_EQ(PlatformHelper::Platform().Platform(), c.platform);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), c.errors);
    // The cast gives null for the editor implementation, so the package id is compared just for
    // the row that made a FakeAndroid.
    if (auto* android = dynamic_cast<FakeAndroid*>(&PlatformHelper::Platform())) {
      EXPECT_EQ(android->pkg, "com.vornik");
    }
    std::optional<AdStatus> answered;
    PlatformHelper::Platform().PlayAd(AdFormat::REWARD, "place", "", [&](AdInfo info) { answered = info.status; });
    // The optional is still empty if PlayAd has not answered by now, so this also checks that the
    // answer came during the call.
    EXPECT_EQ(answered, c.adStatus);
  }
}

TEST_F(PlatformHelperTest, ThisBuildRunsTheEditorImplementation) {
  EXPECT_EQ(PlatformHelper::CurrentRuntime(), RuntimePlatform::Desktop);
  // Without a second argument the outcome is that of the desktop runtime checked above.
  PlatformHelper::Init("com.vornik");
  EXPECT_EQ(PlatformHelper::Platform().Platform(), "editor");
  EXPECT_EQ(PlatformHelper::IsTestPackage(), orefield::build::kTestBuild);
  // False even though the editor implementation is in use: the name of the implementation and this
  // query are separate things.
  EXPECT_FALSE(PlatformHelper::IsEditor());
}

TEST_F(PlatformHelperTest, IsEmptyBeforeInitAndReplacedByASecondInit) {
  EXPECT_FALSE(PlatformHelper::HasPlatform());
  EXPECT_THROW(PlatformHelper::Platform(), std::logic_error);
  PlatformHelper::Init("com.vornik");
  // This pointer is used only until the second Init, which replaces the platform it points to.
  IPlatform* first = &PlatformHelper::Platform();
  first->SetGaid("kept-by-the-first");
  PlatformHelper::Init("com.vornik");
  // An empty id shows that the second Init built a new platform and did not keep the one changed
  // above.
  EXPECT_EQ(PlatformHelper::Platform().DeviceInfo().gaid, "");
}

TEST_F(PlatformHelperTest, TheEditorIsNeverAProductionInstall) {
  // The package id must not influence the answer, so several are tried, the empty one included.
  for (const char* pkg : {"com.vornik", "com.puzzle.peltrane", ""}) {
    PlatformHelper::Init(pkg, RuntimePlatform::Desktop);
    EXPECT_FALSE(PlatformHelper::Platform().IsProd()) << pkg;
  }
}

class EditorPlatformTest : public ::testing::Test {
 protected:
  // Declared before the platform so that the capture is already running when the platform writes
  // its record to the log during construction.
  engine::LogCapture log_;
  EditorPlatform editor_;
};

TEST_F(EditorPlatformTest, DidIsTheAdvertisingIdWhenSetElseTheDeviceId) {
  const std::string aid = editor_.DeviceInfo().aid;
  struct Step {
    std::optional<std::string> setGaid;  // none: the record as built
    std::string did;
  };
  // The steps build on each other with one platform: the id is unset, set to empty, set to a value
  // and emptied again. The last step shows that an empty value removes an earlier one.
  const Step steps[] = {
      {std::nullopt, aid},
      {"", aid},
      {"38400000-8cf0-11bd-b23e-10b96e40000d", "38400000-8cf0-11bd-b23e-10b96e40000d"},
      {"", aid},
  };
  for (const Step& s : steps) {
    if (s.setGaid) editor_.SetGaid(*s.setGaid);
    EXPECT_EQ(editor_.Did(), s.did) << (s.setGaid ? *s.setGaid : "(built)");
  }
}

TEST_F(EditorPlatformTest, TestParametersComeInTheirOrder) {
  const std::vector<std::string> keys = {
      "mod",  "sys_vc", "isp",    "cou",    "has_sim_card", "pkg",     "sid",         "uid",         "brd",
      "verc", "net",    "anm",    "log_id", "ver",          "os",      "net_mcc_mnc", "sim_mcc_mnc", "bucket",
      "slan", "pf",     "sys_vn", "subanm", "aid",          "logtime", "did",         "lan"};
  std::vector<std::string> got;
  // Collects the keys in stored order, so the comparison fails on a moved key as well as on a
  // missing or additional one.
  for (const auto& [k, v] : editor_.paramDic()) got.push_back(k);
  EXPECT_EQ(got, keys);

  const std::pair<const char*, const char*> fixed[] = {
      {"sys_vc", "31"},
      {"isp", "46000"},
      {"cou", "US"},
      {"has_sim_card", "1"},
      {"pkg", "com.puzzle.peltrane"},
      {"verc", "3"},
      {"net", "wifi"},
      {"anm", "page"},
      {"ver", "1.0.1"},
      {"os", "31"},
      {"net_mcc_mnc", "46000"},
      {"sim_mcc_mnc", "46007"},
      {"bucket", "51"},
      {"slan", "zh_CN_#Hans"},
      {"pf", "android"},
      {"sys_vn", "12"},
      {"subanm", "corvane"},
      {"logtime", "1709540773764"},
      {"did", ""},
      {"lan", "en"},
  };
  for (const auto& [key, value] : fixed) EXPECT_EQ(*FindValue(editor_.paramDic(), key), value) << key;
  // The ids are checked by their form and not by value. Note the lengths: uid has 16 hex digits
  // and aid has 17.
  EXPECT_TRUE(IsUuid(*FindValue(editor_.paramDic(), "sid")));
  EXPECT_TRUE(IsUuid(*FindValue(editor_.paramDic(), "log_id")));
  EXPECT_TRUE(IsLowerHex(*FindValue(editor_.paramDic(), "uid"), 16));
  EXPECT_TRUE(IsLowerHex(*FindValue(editor_.paramDic(), "aid"), 17));
  EXPECT_FALSE(FindValue(editor_.paramDic(), "mod")->empty());
  EXPECT_FALSE(FindValue(editor_.paramDic(), "brd")->empty());
}

TEST_F(EditorPlatformTest, TheRecordHoldsTheParametersItHasFieldsFor) {
  const DeviceInfo& d = editor_.DeviceInfo();
  // Fields() pairs each JSON name with a pointer to the member, so a field added there is covered
  // without a change here. A field with no parameter of its name must be empty.
  for (const auto& field : DeviceInfo::Fields()) {
    const std::string* param = FindValue(editor_.paramDic(), field.name);
    EXPECT_EQ(d.*field.member, param ? *param : std::string()) << field.name;
  }
  EXPECT_EQ(d.gaid, "");  // no "gaid" parameter
  EXPECT_EQ(d.lan, "en");
  EXPECT_EQ(d.ver, "1.0.1");
  // The record's JSON goes to the engine log when the platform is made.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, framework::Json::Write(d)));
  // The same address twice means that the record is returned by reference and not built anew for
  // each call.
  EXPECT_EQ(&editor_.DeviceInfo(), &editor_.DeviceInfo());
}

TEST_F(EditorPlatformTest, AnswersDeviceQueriesFromTheTestRecord) {
  EXPECT_EQ(editor_.Platform(), "editor");
  EXPECT_FALSE(editor_.IsProd());
  // Uid() returns the aid value and not the record's uid field; the two differ already in length,
  // 17 against 16.
  EXPECT_EQ(editor_.Uid(), editor_.DeviceInfo().aid);
  EXPECT_EQ(editor_.Uid().size(), 17u);
  EXPECT_NE(editor_.Uid(), editor_.DeviceInfo().uid);
  EXPECT_TRUE(editor_.IsAdReady(AdFormat::REWARD, "any"));
}

TEST_F(EditorPlatformTest, EveryAdvertisementIsRewardedBeforePlayAdReturns) {
  for (std::string_view format : {AdFormat::REWARD, AdFormat::INTERSTITIAL}) {
    std::vector<AdInfo> answers;
    // The callback captures a local by reference, which works because the answer comes before
    // PlayAd returns.
    editor_.PlayAd(format, "hire_assistant_2", "{\"id\":1}", [&](AdInfo info) { answers.push_back(info); });
    ASSERT_EQ(answers.size(), 1u) << format;
    EXPECT_EQ(answers[0].adFormat, format);
    EXPECT_EQ(answers[0].placementName, "hire_assistant_2");
    EXPECT_EQ(answers[0].status, AdStatus::RewardUser);
  }
  editor_.PlayAd(AdFormat::REWARD, "empty", "", nullptr);  // no callback: nothing to answer
}

TEST_F(EditorPlatformTest, CommonLogParametersAreTheTwentySixKeysInOrder) {
  // Fixes the wall clock, so the logtime parameter has a known value in milliseconds.
  auto clock = std::make_shared<engine::ManualWallClock>(1709540773764);
  engine::WallClock::SetCurrent(clock);
  // An id is set so that did and gaid both have a value to show: did follows the advertising id
  // once there is one, while aid keeps its own.
  editor_.SetGaid("ad-id-7");
  StringDictionary params = editor_.GetCommonLogParamDic();
  // Given back right after the call and before the first assertion, so a failed ASSERT cannot
  // leave the manual clock in place for later tests.
  engine::WallClock::SetCurrent(nullptr);

  const DeviceInfo& d = editor_.DeviceInfo();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"pkg", d.pkg},
      {"verc", d.verc},
      {"ver", d.ver},
      {"pf", "android"},
      {"did", "ad-id-7"},
      {"aid", d.aid},
      {"brd", d.brd},
      {"mod", d.mod},
      {"cou", "US"},
      {"slan", "zh_CN_#Hans"},
      {"has_sim_card", "1"},
      {"sim_mcc_mnc", "46007"},
      {"net_mcc_mnc", "46000"},
      {"isp", "46000"},
      {"net", "wifi"},
      {"sys_vc", "31"},
      {"sys_vn", "12"},
      {"sid", d.sid},
      {"bucket", "51"},
      {"os", "31"},
      {"abslot", "51"},
      {"idfa", "1"},
      {"idfv", "0"},
      {"gaid", "ad-id-7"},
      {"logtime", "1709540773764"},
  };
  // The table holds 25 pairs; the 26th is log_id, which is new for each call and is therefore
  // checked by form below.
  ASSERT_EQ(params.size(), 26u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(params[i], expected[i]) << i;
  EXPECT_EQ(params[25].first, "log_id");
  EXPECT_TRUE(IsUuid(params[25].second)) << params[25].second;
  // Index 14 is the first digit of the third group (8 digits, a dash, 4 digits, a dash), where a
  // UUID carries its version.
  EXPECT_EQ(params[25].second[14], '4');  // a random (version 4) UUID
}

TEST_F(EditorPlatformTest, EachCallMakesANewLogId) {
  std::set<std::string> ids;
  // back() is the log_id, because that key comes last in the list. The set drops duplicates, so a
  // repeated id would leave fewer than 50.
  for (int i = 0; i < 50; ++i) ids.insert(LogMgr::CommonLogParamDic(editor_).back().second);
  EXPECT_EQ(ids.size(), 50u);
}

TEST_F(EditorPlatformTest, LogIdsDrawFromAnIdStreamOfTheirOwnThatASeedRepeats) {
  // Seeds the id stream and draws three ids, so equal seeds can be compared over a sequence and
  // not just over a first value.
  auto logIds = [&](uint64_t seed) {
    engine::IdStream::Seed(seed);
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(LogMgr::CommonLogParamDic(editor_).back().second);
    return ids;
  };
  const auto first = logIds(5);
  EXPECT_EQ(logIds(5), first);
  EXPECT_NE(logIds(6), first);
  for (const std::string& id : first) EXPECT_TRUE(IsUuid(id)) << id;
  EXPECT_EQ(first[0][14], '4');  // version 4

  // The gameplay stream is not moved by ids drawn in between.
  engine::Random::InitState(9);
  // The first gameplay value after this seed. Below, the same seed is set again and ids are drawn
  // before the value is read; an equal result shows that the ids took nothing from the gameplay
  // stream.
  const float plain = engine::Random::Value();
  engine::Random::InitState(9);
  logIds(5);
  EXPECT_EQ(engine::Random::Value(), plain);

  // Unseeded, every start draws its own.
  engine::IdStream::SeedFromEntropy();
  const auto a = LogMgr::CommonLogParamDic(editor_).back().second;
  engine::IdStream::SeedFromEntropy();
  EXPECT_NE(LogMgr::CommonLogParamDic(editor_).back().second, a);
}

TEST(DeviceInfoJson, ReadsEveryMemberAsTextIntoTheTwentyOneFields) {
  struct Case {
    const char* json;
    bool valid;
    const char* gaid;
    const char* lan;
    size_t errors;
  };
  // Values that are not text are turned into text: -2.5 stays "-2.5", 1e300 becomes "1e+300", the
  // largest 64-bit number keeps all its digits, and true becomes "1". Null and absent members give
  // an empty field without an error. An array or object also gives an empty field but logs one
  // error, hence 2 for the row with both. A document that is not an object throws.
  const Case cases[] = {
      {R"({"gaid":"g-1","lan":"pt","anm":"page","extra":{"x":1}})", true, "g-1", "pt", 0},
      {R"({"gaid":null,"lan":"en"})", true, "", "en", 0},
      {R"({})", true, "", "", 0},
      {R"({"gaid":5,"lan":31})", true, "5", "31", 0},
      {R"({"gaid":-2.5,"lan":0.1})", true, "-2.5", "0.1", 0},
      {R"({"gaid":1e300,"lan":18446744073709551615})", true, "1e+300", "18446744073709551615", 0},
      {R"({"gaid":true,"lan":false})", true, "1", "0", 0},
      {R"({"gaid":[1],"lan":{"a":"b"}})", true, "", "", 2},
      {R"(["gaid"])", false, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Opened anew for each row, so the errors counted are those of this document.
    engine::LogCapture log;
    if (!c.valid) {
      EXPECT_THROW(framework::Json::Read<DeviceInfo>(c.json), framework::JsonError);
      continue;
    }
    DeviceInfo d = framework::Json::Read<DeviceInfo>(c.json);
    EXPECT_EQ(d.gaid, c.gaid);
    EXPECT_EQ(d.lan, c.lan);
    // None of the documents has this member, so it must stay empty whatever the others hold.
    EXPECT_EQ(d.aid, "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
  }
}

// Fields that were not set are still written as empty text, and the order is that of the record,
// not the order in which the test assigns them.
TEST(DeviceInfoJson, WritesEveryFieldInOrder) {
  DeviceInfo d;
  d.pkg = "p";
  d.bucket = "b";
  EXPECT_EQ(framework::Json::Write(d),
            R"({"pkg":"p","brd":"","mod":"","cou":"","lan":"","slan":"","isp":"","ver":"","verc":"","aid":"",)"
            R"("gaid":"","uid":"","net":"","os":"","has_sim_card":"","net_mcc_mnc":"","sim_mcc_mnc":"",)"
            R"("sys_vc":"","sys_vn":"","sid":"","bucket":"b"})");
}

}  // namespace
}  // namespace platform

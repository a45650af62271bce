/*
 * Exercises the zones that sell a building in instalments: tests build a zone, call its
 * OnTriggerEnter and OnTriggerExit directly with the worker's collider, and step the engine in
 * fixed frames in between. Outcomes are read from three places: the saved building records and
 * purse, the spends recorded from the money message, and the shared text timeline of messages,
 * sounds, vibrations and analytics. Take empties that timeline, so tests call it just before the
 * action whose lines they count. A derived fixture nests the zone in a full building to check the
 * order of completion, and the last test checks the payment formula alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/message/GameEvent.h"
#include "game/models/CurrencyModel.h"
#include "game/models/TaskModel.h"
#include "game/world/OreBoardItem.h"
#include "game/zones/BuilderTrigger.h"
#include "game/zones/CarUpgradeBuildTrigger.h"
#include "game/zones/PlayerUpgradeTrigger.h"
#include "localization/Localization.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

/// The editor platform that also writes vibrations into the timeline.
class VibratingPlatform : public TimelinePlatform {
 public:
  // Written as one plain line, such as "vibrate 50 100", so that tests can compare the whole text
  // and thereby both numbers.
  void Vibrate(int32_t duration, int32_t amplitude) override {
    Timeline().push_back("vibrate " + std::to_string(duration) + " " + std::to_string(amplitude));
  }
};

/// Every spend of money, with the game time it happened at.
struct Spends {
  // The amount is positive when money went down; a credit announced by the same message would be
  // recorded as a negative amount.
  struct Spend {
    int64_t amount;
    double at;
  };
  std::vector<Spend> list;
  // The balance after the previous message, which is the baseline for the next difference.
  // SetMoney moves it too, otherwise the next spend would include the jump made by the test.
  int64_t last = 0;
  void On(const framework::MessageBody&) {
    const int64_t now = Models().Currency().Money;
    list.push_back({last - now, engine::Time::time()});
    last = now;
  }
  std::vector<int64_t> Amounts() const {
    std::vector<int64_t> out;
    for (const auto& s : list) out.push_back(s.amount);
    return out;
  }
};

/// Build_Finish and TASK_UNLOCK into the timeline, with the building of Build_Finish.
struct BuildMessages {
  // The payload type is checked before the cast because std::any_cast throws on a mismatch; a
  // message without a building as its first parameter is written with its name alone.
  void On(const framework::MessageBody& body) {
    std::string line = "msg " + body.name;
    if (!body.param.empty() && body.param[0].type() == typeid(BuildType))
      line += " " + std::to_string(ToInt(std::any_cast<BuildType>(body.param[0])));
    Timeline().push_back(line);
  }
};
// One list serves both registering and removing, so a name added here is also unhooked in
// TearDown.
const char* const kBuildMessages[] = {"Build_Finish", "TASK_UNLOCK"};

// Holds a level with a worker body, a player tip and the two recorders. The recorders are members
// registered by address on the message bus, so their registration must not outlive the fixture.
class BuilderTriggerTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    auto p = std::make_unique<VibratingPlatform>();
    // The raw pointer is taken before the move, since the unique_ptr is null afterwards and the
    // platform helper is the owner.
    platform_ = p.get();
    platform::PlatformHelper::SetPlatform(std::move(p));
    MakeLevel();
    engine::GameObject* body = Make("WorkerBody");
    body->SetTag("Player");
    workerBody = body->AddComponent<engine::BoxCollider>();
    // The tip needs a child called "text" with a Text component, because the empty purse test
    // looks the wording up by that path.
    hud->rect_player_tip = te.Instantiate(R"({"name": "rect_player_tip",
        "components": [{"type": "RectTransform"}],
        "children": [{"name": "text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})",
                                          hud->transform())
                               ->GetComponent<engine::RectTransform>();
    auto& bus = framework::MessageManager::Instance();
    bus.RegisterMessage(framework::GameEvent::Update_Money_Cost, &spends, &Spends::On);
    for (const char* name : kBuildMessages) bus.RegisterMessage(name, &buildMessages, &BuildMessages::On);
    // The text table, for the tip.
    const std::filesystem::path table = engine::Resources::folder() / "Config" / "LanguageConfig.json";
    // The folder may not exist yet, and copy_file does not create parent directories. The copy
    // comes before Init so the table is in place when localization starts.
    std::filesystem::create_directories(table.parent_path());
    std::filesystem::copy_file(orefield::test::SourcePath("assets/Config/LanguageConfig.json"), table,
                               std::filesystem::copy_options::overwrite_existing);
    engine::Resources::SetFolder(engine::Resources::folder());
    localization::Localization::Init("en", localization::LanguagePathConfig{});
    te.Frames(2);  // the board's start-up: its tutorial resume is behind us
  }
  void TearDown() override {
    auto& bus = framework::MessageManager::Instance();
    // Listeners go first, while the recorders they point to are still alive and before the base
    // fixture tears down its own state.
    bus.RemoveMessageListener(framework::GameEvent::Update_Money_Cost, &spends, &Spends::On);
    for (const char* name : kBuildMessages) bus.RemoveMessageListener(name, &buildMessages, &BuildMessages::On);
    localization::Localization::Reset();
    RulesTest::TearDown();
  }

  // Sets the purse without it counting as a spend: the recorder's baseline moves to the same
  // value. Entries already in the list stay, so tests that count spends over several steps clear
  // it themselves.
  void SetMoney(int64_t money) {
    Models().Currency().Money = money;
    spends.last = money;
  }

  /// A purchase zone for `building` with its label, bar and marker, started.
  BuilderTrigger* MakeZone(BuildType building, engine::Transform* parent = nullptr) {
    engine::GameObject* go = te.Instantiate(R"({"name": "BuilderTrigger", "children": [
        {"name": "text_money", "components": [{"type": "TextMesh"}]},
        {"name": "fill", "scale": [0, 1, 1]},
        {"name": "model_trigger", "position": [0, 0.12, 0],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "Box"}},
                        {"type": "MeshRenderer", "fields": {"color": [0.2, 0.8, 0.3, 1]}}]}]})",
                                            parent);
    // The building, label and bar are assigned before the single frame below, so the zone starts
    // with them and the label and bar can be checked as soon as this returns.
    auto* zone = go->AddComponent<BuilderTrigger>();
    zone->buildType = building;
    zone->text_money = go->transform()->Find("text_money")->GetComponent<engine::TextMesh>();
    zone->moneyFillSpriteTrans = go->transform()->Find("fill");
    te.Frames(1);
    return zone;
  }
  // Dereferences the saved record directly, so the building must have one; the test that removes a
  // record must not call this.
  int32_t Remaining(BuildType b) { return Models().Storage().GetBuildingState(ToInt(b))->BuildMoney; }
  int32_t State(BuildType b) { return Models().Storage().GetBuildingStateV(ToInt(b)); }
  /// Frames of kFrame for about `seconds`.
  void Tick(double seconds = kFrame) {
    // Rounds to whole frames and runs at least one. For example, 0.25 s is 12.5 frames, rounds to
    // 13 and advances 0.26 s.
    for (int i = 0, n = std::max(1, static_cast<int>(std::lround(seconds / kFrame))); i < n; ++i)
      te.engine().Step(kFrame);
  }
  /// The building purchases' money events.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    // Other sources of money may write resource events too, so only lines with the reason id of
    // building purchases are kept. This reads the timeline without emptying it.
    for (const auto& line : Only(Timeline(), "event resource "))
      if (line.find("\"reason_id\":\"31\"") != std::string::npos) out.push_back(line);
    return out;
  }

  // Five frames make up the 0.1 s payment interval. It is also the tolerance of the timing checks,
  // because a payment can only land on a frame boundary.
  static constexpr double kFrame = 0.02;
  // Handed straight to the zone's trigger methods, so visits do not depend on the physics
  // detecting an overlap.
  engine::Collider* workerBody = nullptr;
  // Filled through the message bus from SetUp on, and read by the tests as the exact sequence of
  // payments.
  Spends spends;
  BuildMessages buildMessages;
};

TEST_F(BuilderTriggerTest, PaymentTable) {
  struct Case {
    int32_t remaining;
    int64_t money;
    float interval;
    std::vector<int64_t> payments;
    // Paying ends one interval after the last payment: 95 at 0.3 s takes seven payments, the last
    // at 1.8 s, and finishes at 2.1 s.
    double completesAt;  // < 0: never (the purse empties)
  };
  // Each payment is a tenth of what is still owed, rounded up: 1000 gives 100, 900 gives 90, 810
  // gives 81, and 729 gives 72.9, so 73. These 22 payments add up to 906.
  std::vector<int64_t> thousand = {100, 90, 81, 73, 66, 59, 54, 48, 43, 39, 35,
                                   32,  28, 26, 23, 21, 19, 17, 15, 14, 12, 11};
  // With 94 left a tenth would be 9.4, so the minimum of 10 takes over: nine tens leave 4, which
  // is paid as it is.
  for (int i = 0; i < 9; ++i) thousand.push_back(10);
  thousand.push_back(4);
  const Case cases[] = {
      {1000, 1'000'000, 0.1f, thousand, 3.2},
      {95, 1'000'000, 0.1f, {10, 10, 10, 10, 10, 10, 10, 10, 10, 5}, 1.0},
      {1000, 1'000'000, 0.3f, {250, 188, 141, 106, 79, 59, 45, 33, 25, 19, 14, 11, 10, 10, 10}, 4.5},
      {95, 1'000'000, 0.3f, {24, 18, 14, 10, 10, 10, 9}, 2.1},
      {1000, 30, 0.1f, {30}, -1},
      {0, 1'000'000, 0.1f, {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.remaining << " " << c.money << " " << c.interval);
    // The case before may have left the building finished; without this reset the check right
    // after entering would read that old state as an immediate completion.
    Models().Storage().SetBuildingState(8003, ToInt(BuildState::CanBuild));
    Models().Storage().SetBuildingMoney(8003, c.remaining);
    SetMoney(c.money);
    // Cleared for each case, because the comparison below is with the full list.
    spends.list.clear();
    BuilderTrigger* zone = MakeZone(BuildType::CarUpgrade);
    // Set after the zone has started but before the visit, so it applies from the first payment
    // on.
    zone->buildInterval = c.interval;
    Take();
    const double start = engine::Time::time();
    zone->OnTriggerEnter(workerBody);
    // A price of 0 finishes inside OnTriggerEnter, before any frame runs, so the state is checked
    // once ahead of the loop and the elapsed time is exactly 0.
    double finishedAt = State(BuildType::CarUpgrade) == ToInt(BuildState::Finish) ? start : -1.0;
    // The six seconds outlast the slowest case, 4.5 s, and bound the case that never completes.
    while (engine::Time::time() - start < 6.0 && finishedAt < 0) {
      Tick();
      if (State(BuildType::CarUpgrade) == ToInt(BuildState::Finish)) finishedAt = engine::Time::time();
    }
    EXPECT_EQ(spends.Amounts(), c.payments);
    // Each payment after the first one interval after the one before, give or take a frame.
    for (size_t i = 0; i < spends.list.size(); ++i)
      EXPECT_NEAR(spends.list[i].at - start, static_cast<float>(i) * c.interval, kFrame + 1e-4) << i;
    // A purse of 30 against a price of 1000 pays everything it has at once, leaves 970 owed, stops
    // the routine and vibrates once.
    if (c.completesAt < 0) {
      EXPECT_LT(finishedAt, 0.0);
      EXPECT_FALSE(zone->buildRoutine().IsRunning());
      EXPECT_EQ(Only(Timeline(), "vibrate"), std::vector<std::string>{"vibrate 50 100"});
      EXPECT_EQ(Remaining(BuildType::CarUpgrade), c.remaining - 30);
    } else {
      EXPECT_NEAR(finishedAt - start, c.completesAt, kFrame + 1e-4);
      EXPECT_EQ(Remaining(BuildType::CarUpgrade), 0);
      EXPECT_EQ(Models().Currency().Money, c.money - c.remaining);
      EXPECT_TRUE(Only(Timeline(), "vibrate").empty());
    }
    // One cost sound per payment, and no analytics while paying.
    EXPECT_EQ(Only(Timeline(), "sound Sounds_building_cost").size(), c.payments.size());
    // Checked before the exit below, because a visit's money event is written when the visit ends
    // and not per payment.
    EXPECT_TRUE(Events().empty());
    zone->OnTriggerExit(workerBody);
    // Destroyed, with a frame to settle, so that the next case has a single zone for this
    // building.
    scene().Destroy(zone->gameObject());
    Tick();
  }
}

TEST_F(BuilderTriggerTest, LabelAndBarFollowTheSavedRemainingPrice) {
  struct Case {
    BuildType building;
    int32_t remaining;
    std::string label;
    // The share already paid, 1 - remaining / price: 20 of 50 left gives 0.6, and 799 of 800 left
    // gives 0.00125. A free building shows a full bar instead of dividing by zero.
    float bar;
  };
  // 8003 costs 50, 8009 800 and 8001 nothing in the shipped table.
  const Case cases[] = {
      {BuildType::CarUpgrade, 20, "20", 0.6f},  {BuildType::CarUpgrade, 50, "50", 0.0f},
      {BuildType::NewLevel, 600, "600", 0.25f}, {BuildType::NewLevel, 799, "799", 0.00125f},
      {BuildType::Collect, 0, "0", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Models().Storage().SetBuildingMoney(ToInt(c.building), c.remaining);
    BuilderTrigger* zone = MakeZone(c.building);
    EXPECT_EQ(zone->text_money->text(), c.label);
    EXPECT_TRUE(zone->moneyFillSpriteTrans->gameObject()->activeSelf());
    EXPECT_NEAR(zone->moneyFillSpriteTrans->localScale().x, c.bar, 1e-5);
    // The marker's resting height is taken from the prefab's 0.12.
    EXPECT_FLOAT_EQ(zone->originalModelY, 0.12f);
    scene().Destroy(zone->gameObject());
  }
}

TEST_F(BuilderTriggerTest, APartialPaymentSurvivesARelaunch) {
  Models().Storage().SetBuildingMoney(8009, 1000);
  SetMoney(1'000'000);
  BuilderTrigger* zone = MakeZone(BuildType::NewLevel);
  zone->OnTriggerEnter(workerBody);
  // The fourth payment would fall at 0.3 s, so the visit ends between two payments: 1000 - 271
  // leaves 729.
  Tick(0.25);  // three payments: 100, 90, 81 at 0, 0.1 and 0.2
  zone->OnTriggerExit(workerBody);
  EXPECT_EQ(Remaining(BuildType::NewLevel), 729);
  Tick(0.5);
  EXPECT_EQ(Remaining(BuildType::NewLevel), 729);  // nothing paid outside
  Relaunch();
  EXPECT_EQ(Remaining(BuildType::NewLevel), 729);
  EXPECT_EQ(Models().Currency().Money, 1'000'000 - 271);
  // A new zone is made after the relaunch, so its label can only come from the saved record.
  EXPECT_EQ(MakeZone(BuildType::NewLevel)->text_money->text(), "729");
}

TEST_F(BuilderTriggerTest, AVisitWritesOneMoneyEventOnlyWhenTheMoneyWentDown) {
  Models().Storage().SetBuildingMoney(8009, 1000);
  SetMoney(500);
  BuilderTrigger* zone = MakeZone(BuildType::NewLevel);
  Take();
  zone->OnTriggerEnter(workerBody);
  Tick(0.15);  // 100, 90
  EXPECT_TRUE(Events().empty());
  zone->OnTriggerExit(workerBody);
  const auto events = Events();
  // An assertion and not an expectation, since the loop below indexes the first event. The visit
  // paid 100 and 90, so 500 before becomes 310 after.
  ASSERT_EQ(events.size(), 1u);
  for (const char* part : {"\"op\":\"0\"", "\"amount\":\"190\"", "\"before\":\"500\"", "\"after\":\"310\""})
    EXPECT_NE(events[0].find(part), std::string::npos) << part << " in " << events[0];
  // A visit that spends less than a pile credits meanwhile writes nothing.
  Take();
  // Entering pays 81 of the 810 owed at once, which takes 310 down to 229. The credit then lifts
  // the purse to 729, above the 310 the visit began with, so the net change is not a spend.
  zone->OnTriggerEnter(workerBody);
  Models().Currency().AddMoney(500, 1);
  Tick(0.05);
  zone->OnTriggerExit(workerBody);
  EXPECT_TRUE(Events().empty());
  // Nor does a visit with an empty purse.
  SetMoney(0);
  Take();
  zone->OnTriggerEnter(workerBody);
  Tick(0.3);
  zone->OnTriggerExit(workerBody);
  EXPECT_TRUE(Events().empty());
}

TEST_F(BuilderTriggerTest, AnEmptyPurseShowsTheTipAndTheRedShakingMarkerUntilExit) {
  Models().Storage().SetBuildingMoney(8009, 1000);
  SetMoney(0);
  BuilderTrigger* zone = MakeZone(BuildType::NewLevel);
  engine::Transform* marker = zone->transform()->Find("model_trigger");
  auto* renderer = marker->gameObject()->GetComponent<engine::MeshRenderer>();
  // Read before the visit, because the zone then recolours its own copy of the material and this
  // is the colour it has to return to.
  const engine::Color green = renderer->sharedMaterial()->color();
  Take();
  zone->OnTriggerEnter(workerBody);
  EXPECT_EQ(Only(Timeline(), "vibrate"), std::vector<std::string>{"vibrate 50 100"});
  EXPECT_TRUE(hud->rect_player_tip->gameObject()->activeSelf());
  EXPECT_EQ(hud->rect_player_tip->transform()->Find("text")->GetComponent<engine::Text>()->text(),
            localization::Localization::Get("NOT ENOUGH MONEY"));
  EXPECT_FALSE(localization::Localization::Get("NOT ENOUGH MONEY").empty());
  EXPECT_TRUE(zone->colorTween.IsActive());
  EXPECT_TRUE(zone->shakeTween.IsActive());
  // Stops the test here on null, since the lines below dereference the material.
  ASSERT_TRUE(zone->targetMaterial);
  EXPECT_EQ(zone->targetMaterial.get(), renderer->material().get());  // the marker's own copy
  Tick(0.1);
  const engine::Vector3 shaken = marker->localPosition();
  EXPECT_TRUE(shaken.x != 0.0f || shaken.z != 0.0f);
  EXPECT_FLOAT_EQ(shaken.y, 0.12f);  // no vertical shake
  Tick(0.15);
  // Red once the fade is done, and it stays red; money arriving does not restart the paying.
  EXPECT_EQ(zone->targetMaterial->color(), (engine::Color{1, 0, 0, 1}));
  // Only a new visit starts the paying again: the purse must still hold 100 after further frames,
  // and the single vibration must not repeat.
  SetMoney(100);
  Tick(0.3);
  EXPECT_EQ(Models().Currency().Money, 100);
  EXPECT_EQ(Only(Timeline(), "vibrate").size(), 1u);
  zone->OnTriggerExit(workerBody);
  // Colour and position are compared exactly, so leaving has to put back the stored values at
  // once; no frame runs between the exit and these checks.
  EXPECT_EQ(zone->targetMaterial->color(), green);
  EXPECT_EQ(marker->localPosition(), (engine::Vector3{0, 0.12f, 0}));
  EXPECT_FALSE(hud->rect_player_tip->gameObject()->activeSelf());
  EXPECT_FALSE(zone->colorTween.IsActive() || zone->shakeTween.IsActive());
}

TEST_F(BuilderTriggerTest, LeavingMidFadeRestoresTheColourAndThePlace) {
  Models().Storage().SetBuildingMoney(8009, 1000);
  SetMoney(0);
  BuilderTrigger* zone = MakeZone(BuildType::NewLevel);
  engine::Transform* marker = zone->transform()->Find("model_trigger");
  const engine::Color green = marker->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
  zone->OnTriggerEnter(workerBody);
  // Three frames in, the fade has begun but is not complete, so the marker is neither green nor
  // fully red.
  Tick(0.06);
  EXPECT_NE(zone->targetMaterial->color(), green);
  zone->OnTriggerExit(workerBody);
  Tick(0.3);  // the killed fade does not run on
  EXPECT_EQ(zone->targetMaterial->color(), green);
  EXPECT_EQ(marker->localPosition(), (engine::Vector3{0, 0.12f, 0}));
}

TEST_F(BuilderTriggerTest, AZoneWithoutASavedRecordLogsOnceAndDoesNothing) {
  // This works on a copy, so the shortened list has to be written back for the record to be gone
  // from storage.
  auto list = Models().Storage().BuildingStates();
  std::erase_if(list, [](const persistence::BuildingState& b) { return b.Type == 8009; });
  Models().Storage().SetBuildingStates(list);
  SetMoney(1000);
  BuilderTrigger* zone = MakeZone(BuildType::NewLevel);
  zone->OnTriggerEnter(workerBody);
  Tick(0.5);
  zone->OnTriggerExit(workerBody);
  // The second visit is there for the error count: the missing record must not be logged again.
  zone->OnTriggerEnter(workerBody);
  EXPECT_EQ(Models().Currency().Money, 1000);
  EXPECT_FALSE(zone->buildRoutine().IsRunning());
  size_t errors = 0;
  for (const auto& line : te.Errors()) errors += line.find("no saved record") != std::string::npos;
  EXPECT_EQ(errors, 1u);
}

// The zone inside the building's "can build" look, as the level has it.
class BuilderCompletionTest : public BuilderTriggerTest {
 protected:
  // The zone is a child of the CanBuild look, so finishing the building hides the zone while the
  // worker is still inside, which ends the visit without an exit call. The saved state is set
  // before the building component exists. The member `visual` points to the latest building only.
  BuilderTrigger* MakeBuilding(BuildType building) {
    Models().Storage().SetBuildingState(ToInt(building), ToInt(BuildState::CanBuild));
    engine::GameObject* node = Make("Build");
    for (const char* look : {"Hide", "Lock", "CanBuild", "Finish"}) Make(look, node->transform());
    visual = node->AddComponent<BuildingItem>();
    visual->buildType = building;
    return MakeZone(building, node->transform()->Find("CanBuild"));
  }
  /// What the timeline took, without money messages, sounds, the board's and the camera's lines.
  std::vector<std::string> CompletionTrace() {
    // Empties the timeline as it reads, so a later Take holds only what happened afterwards. The
    // rfind calls with position 0 are prefix tests.
    std::vector<std::string> trace;
    for (const auto& line : Take())
      if (line.rfind("msg Update_Money", 0) != 0 && line.rfind("sound", 0) != 0 && line.rfind("board", 0) != 0 &&
          line.rfind("camera", 0) != 0)
        trace.push_back(line);
    return trace;
  }
  // Compares by prefix, line by line, so the tail of each event and any lines after the wanted
  // ones are free. The size assertion guards the indexing but leaves only this helper, not the
  // calling test.
  static void ExpectStartsWith(const std::vector<std::string>& trace, const std::vector<std::string>& want) {
    ASSERT_GE(trace.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(trace[i].rfind(want[i], 0), 0u) << trace[i];
  }
  BuildingItem* visual = nullptr;
};

/// Writes "shown <name>" into the timeline whenever its object becomes active.
class ShowRecorder : public engine::Component {
 public:
  void OnEnable() override { Timeline().push_back("shown " + gameObject()->name()); }
};

TEST_F(BuilderCompletionTest, CompletionRunsInItsOrderAndTheVisitEndsOnce) {
  // The task system has to be unlocked and seeded before the purchase, otherwise there is no
  // current task for the completion to count towards.
  Models().Storage().SetIsTaskUnlcok(true);
  Models().Task().CheckTask();  // the main tasks seed with the first building task
  Models().Storage().SetBuildingMoney(8004, 30);
  SetMoney(1000);
  BuilderTrigger* zone = MakeBuilding(BuildType::Assistant);
  Take();
  zone->OnTriggerEnter(workerBody);
  // A price of 30 is paid as three tens at 0, 0.1 and 0.2 s and completes at 0.3 s, just inside
  // this span.
  Tick(0.35);
  const std::vector<std::string> trace = CompletionTrace();
  ExpectStartsWith(trace, {
                              "msg Update_Build_State 8004",
                              "event resource {\"type\":\"currency\"",  // the visit ends as the look hides the zone
                              "event build {\"type\":\"build_change\"",
                              "event build {\"type\":\"build_unlock\"",
                              "msg Build_Finish 8004",
                              "event task {\"task_id\":\"1001\"",
                              "event task {\"task_id\":\"1002\"",  // the next task starts
                              "msg task_update",
                          });
  EXPECT_EQ(State(BuildType::Assistant), ToInt(BuildState::Finish));
  EXPECT_FALSE(visual->GetStateTransform(3)->gameObject()->activeSelf());
  EXPECT_TRUE(visual->GetStateTransform(4)->gameObject()->activeSelf());
  EXPECT_EQ(Models().Task().SaveList.front().State, 1);  // 1001, the assistant office
  // The worker walking off the hidden zone adds nothing.
  zone->OnTriggerExit(workerBody);
  Tick(0.2);
  EXPECT_TRUE(Only(Take(), "event resource").empty());
}

TEST_F(BuilderCompletionTest, TheConverterCompletionOpensItsPriceBoardBetweenTheMessageAndTheTask) {
  Models().Storage().SetIsTaskUnlcok(true);
  Models().Task().CheckTask();
  const int32_t unlock = ToInt(TaskType::UnlockBuilding);
  // Counting these two tasks by hand makes 1003 the current one, which is the task the converter's
  // completion should finish.
  Models().Task().DoTask(unlock, 1001);  // the office and the upgrade shop are bought: 1003 is next
  Models().Task().DoTask(unlock, 1002);
  // The converter's board and a depth board that stays as it is.
  auto makeBoard = [&](const char* name, bool isConvert, int32_t depth) {
    auto* item = Make(name)->AddComponent<OreBoardItem>();
    // The recorder sits on the child that is shown and hidden, while the board component stays on
    // the parent, which hiding the child leaves active.
    engine::GameObject* root = Make(std::string(name) + "Root", item->transform());
    root->AddComponent<ShowRecorder>();
    item->root = root->transform();
    item->isConvert = isConvert;
    item->OreDepthUnlock = depth;
    return root;
  };
  engine::GameObject* convertBoard = makeBoard("ConvertBoard", true, 1);
  engine::GameObject* depthBoard = makeBoard("DepthBoard", false, 3);
  Models().Storage().SetBuildingMoney(8006, 30);
  SetMoney(1000);
  BuilderTrigger* zone = MakeBuilding(BuildType::Process);  // its frame starts the boards too
  EXPECT_FALSE(convertBoard->activeSelf());
  EXPECT_FALSE(depthBoard->activeSelf());
  // Drops the lines written while the boards were set up, so the count of one below belongs to the
  // completion.
  Take();
  zone->OnTriggerEnter(workerBody);
  Tick(0.35);
  const std::vector<std::string> trace = CompletionTrace();
  ExpectStartsWith(trace, {
                              "msg Update_Build_State 8006",
                              "event resource {\"type\":\"currency\"",
                              "event build {\"type\":\"build_change\"",
                              "event build {\"type\":\"build_unlock\"",
                              "msg Build_Finish 8006",
                              "shown ConvertBoardRoot",  // the board answers the message before the task is counted
                              "event task {\"task_id\":\"1003\"",
                          });
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "shown ConvertBoardRoot"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "shown DepthBoardRoot"), 0);
  EXPECT_TRUE(convertBoard->activeSelf());
  EXPECT_FALSE(depthBoard->activeSelf());
  EXPECT_EQ(State(BuildType::Process), ToInt(BuildState::Finish));
  zone->OnTriggerExit(workerBody);
  Tick(0.2);
  EXPECT_TRUE(Only(Take(), "event resource").empty());
}

TEST_F(BuilderCompletionTest, TheTutorialHookRunsFirstOnTheStepThatAskedForTheBuilding) {
  struct Case {
    int32_t step;
    BuildType building;
    // The step expected after the purchase. It is not always the next number, as 10018 leads to
    // 10021; the last three cases pair a step with a building that does not move it on.
    int32_t next;  // 0: the step stays
  };
  const Case cases[] = {
      {10008, BuildType::CarUpgrade, 10009},    {10016, BuildType::Assistant, 10017},
      {10018, BuildType::PlayerUpgrade, 10021}, {10021, BuildType::Process, 10022},
      {10022, BuildType::ProcessSale, 10023},   {10031, BuildType::NewLevel, 99999},
      {10008, BuildType::Assistant, 0},         {10021, BuildType::ProcessSale, 0},
      {10026, BuildType::ProcessSale, 0},
  };
  auto* playerZone = Make("PlayerUpgradeTrigger")->AddComponent<PlayerUpgradeTrigger>();
  board->PlayerUpgradeTrigger = playerZone;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << ToInt(c.building));
    // With nothing left to pay the whole completion runs inside OnTriggerEnter, so the timeline
    // can be taken straight after it without stepping frames.
    Models().Storage().SetBuildingMoney(ToInt(c.building), 0);
    BuilderTrigger* zone = MakeBuilding(c.building);
    // Set after MakeBuilding, whose frame runs the level, so that the step is exactly this one
    // when the worker enters.
    Models().Storage().SetguideSubStep(c.step);
    Take();
    zone->OnTriggerEnter(workerBody);
    const auto t = Take();
    const auto guideEvents = Only(t, "event guide ");
    const auto stateAt = std::find(t.begin(), t.end(), "msg Update_Build_State " + std::to_string(ToInt(c.building)));
    // Without this line in the trace the position comparison below would have nothing to compare
    // with.
    ASSERT_NE(stateAt, t.end());
    if (c.next == 0) {
      EXPECT_TRUE(guideEvents.empty());
      EXPECT_EQ(Models().Storage().guideSubStep(), c.step);
      EXPECT_TRUE(Only(t, "board CheckGuide").empty());
    } else {
      EXPECT_EQ(Models().Storage().guideSubStep(), c.next);
      ASSERT_FALSE(guideEvents.empty());
      EXPECT_NE(guideEvents[0].find("\"step\":\"" + std::to_string(c.step) + "\""), std::string::npos);
      // The step ends and the switch runs before the building is marked finished.
      const auto switchAt = std::find(t.begin(), t.end(), "board CheckGuide 1");
      // If the switch line is missing, switchAt is the end of the trace and lies after stateAt, so
      // this check fails in that case too.
      EXPECT_LT(switchAt - t.begin(), stateAt - t.begin());
    }
    // Only 10018 arms the player upgrade zone to skip its next opening.
    EXPECT_EQ(playerZone->uiFlag, c.step == 10018 && c.next != 0);
    // The flag is shared by all cases through the one player upgrade zone, so it is cleared here
    // or the next case would inherit it.
    playerZone->SetUIFlag(false);
    // The zone hangs under the building and goes with it.
    scene().Destroy(visual->gameObject());
    Tick();
  }
}

TEST_F(BuilderTriggerTest, TheFixedRateZonePaysTwoATickLogsEachAndFinishesTheOfficeQuietly) {
  Models().Storage().SetBuildingState(8004, ToInt(BuildState::CanBuild));
  Models().Storage().SetBuildingMoney(8004, 7);
  SetMoney(1000);
  engine::GameObject* node = Make("BuildAssistant");
  for (const char* look : {"Hide", "Lock", "CanBuild", "Finish"}) Make(look, node->transform());
  auto* visual = node->AddComponent<BuildingItem>();
  visual->buildType = BuildType::Assistant;
  // The zone announces no state change, as checked below, yet the building's Finish look must come
  // on; the board is given the building before the zone starts.
  board->BuildAssistant = visual;
  engine::GameObject* go = te.Instantiate(R"({"name": "Zone", "children": [
      {"name": "text_money", "components": [{"type": "TextMesh"}]}, {"name": "fill"}]})",
                                          node->transform()->Find("CanBuild"));
  auto* zone = go->AddComponent<CarUpgradeBuildTrigger>();
  zone->text_money = go->transform()->Find("text_money")->GetComponent<engine::TextMesh>();
  zone->moneyFillSpriteTrans = go->transform()->Find("fill");
  te.Frames(1);
  // 8004 costs 100: 7 left is a bar of 0.07, not shown by the zone.
  EXPECT_EQ(zone->text_money->text(), "7");
  // Here the bar is the share still owed, 7 / 100, while the bar of BuilderTrigger is the share
  // already paid.
  EXPECT_NEAR(zone->moneyFillSpriteTrans->localScale().x, 0.07f, 1e-6);
  Take();
  spends.list.clear();
  const double start = engine::Time::time();
  zone->OnTriggerEnter(workerBody);
  Tick(0.5);
  // A fixed 2 per tick, capped by what is owed: 7 is paid as 2, 2, 2 and 1.
  EXPECT_EQ(spends.Amounts(), (std::vector<int64_t>{2, 2, 2, 1}));
  for (size_t i = 0; i < spends.list.size(); ++i)
    EXPECT_NEAR(spends.list[i].at - start, 0.1 * static_cast<double>(i), kFrame + 1e-4);
  const auto t = Take();
  EXPECT_EQ(Events().size(), 0u);                    // taken
  // Counted in the taken copy, because the timeline itself is empty by now. This zone writes an
  // event with each payment, unlike BuilderTrigger, which writes one per visit.
  EXPECT_EQ(Only(t, "event resource ").size(), 4u);  // one per payment
  EXPECT_TRUE(Only(t, "event build ").empty());
  EXPECT_TRUE(Only(t, "msg Update_Build_State").empty());
  EXPECT_TRUE(Only(t, "msg Build_Finish").empty());
  EXPECT_TRUE(Only(t, "sound").empty());
  EXPECT_TRUE(Only(t, "board CheckGuide 1").empty());
  EXPECT_EQ(State(BuildType::Assistant), ToInt(BuildState::Finish));
  EXPECT_TRUE(visual->GetStateTransform(4)->gameObject()->activeSelf());
  EXPECT_EQ(Models().Currency().Money, 993);
}

TEST_F(BuilderTriggerTest, TheFixedRateZoneStopsSilentlyOnAnEmptyPurseAndOnExit) {
  Models().Storage().SetBuildingMoney(8004, 100);
  SetMoney(3);
  // Hidden first, so the later check that the tip is inactive shows that this zone did not open
  // it.
  hud->HidePlayerTip();
  // The label and the bar are left unset, so paying has to work without them.
  auto* zone = Make("Zone")->AddComponent<CarUpgradeBuildTrigger>();
  te.Frames(1);
  Take();
  zone->OnTriggerEnter(workerBody);
  Tick(0.5);
  // The purse also caps a payment: 3 is spent as 2 and then 1, and 97 stays owed.
  EXPECT_EQ(spends.Amounts(), (std::vector<int64_t>{2, 1}));
  EXPECT_FALSE(zone->buildRoutine().IsRunning());
  EXPECT_TRUE(Only(Timeline(), "vibrate").empty());
  EXPECT_FALSE(hud->rect_player_tip->gameObject()->activeSelf());
  SetMoney(50);
  zone->OnTriggerEnter(workerBody);
  Tick(0.15);
  zone->OnTriggerExit(workerBody);
  Tick(0.5);
  // The second visit pays 2 at once and 2 after 0.1 s, so 97 becomes 93, and the half second after
  // the exit adds nothing.
  EXPECT_EQ(Remaining(BuildType::Assistant), 93);
}

TEST(BuildPaymentTest, OneTickOfTheRemainingPrice) {
  struct Case {
    // These are 64-bit because the last case uses a price of three billion, beyond the range of
    // int32_t; its half, 1.5 billion, still fits the 32-bit result.
    int64_t rem, money;
    int32_t minimum;
    float interval;
    // The share is one over the number of ticks per second, rounded up: 0.3 s gives 4 ticks, so
    // 1000 yields 250. Intervals of 2.0 and 0.0 yield the whole price. The minimum can raise a
    // payment, from 100 to 300, while the purse limits it to 30 and the remaining price to 4.
    int32_t want;
  };
  const Case cases[] = {
      {1000, 5000, 10, 0.1f, 100},  {729, 5000, 10, 0.1f, 73},
      {94, 5000, 10, 0.1f, 10},     {4, 5000, 10, 0.1f, 4},
      {1000, 30, 10, 0.1f, 30},     {1000, 5000, 10, 0.3f, 250},
      {1000, 5000, 10, 2.0f, 1000}, {1000, 5000, 10, 0.0f, 1000},
      {1000, 5000, 300, 0.1f, 300}, {3'000'000'000LL, 4'000'000'000LL, 10, 0.5f, 1'500'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rem << " " << c.interval);
    EXPECT_EQ(BuildPayment(c.rem, c.money, c.minimum, c.interval), c.want);
  }
}

}  // namespace
}  // namespace game::test

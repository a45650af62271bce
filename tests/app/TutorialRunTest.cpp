// The whole tutorial on the shipped game, headless, driven only through the hooks the player
// triggers: the worker is put into zones, the vehicle onto rocks, the hands and the HUD's buttons
// are tapped through the UI raycast, and the scripted player drives the vacuuming stretch. The game
// is quit and launched again on its save at five points, and each time resumes where the resume
// rule says. The "guide" events of the run are compared with a golden file.
//
// OREFIELD_TRACE_RUN=1 prints the steps, taps and rock choices of the run.
//
// Regenerate the golden file after an intended change of the chain:
//   OREFIELD_REGEN_GOLDEN=1 build/test/tests/app/app_tests --gtest_filter='TutorialRunTest.*'
// writes tests/app/golden/tutorial_run.txt (then review the diff).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ShippedGame.h"
#include "app/AutoPlayer.h"
#include "config/ConfigManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "framework/ui/ViewBase.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/screens/GameView.h"
#include "game/screens/LevelUpVew.h"
#include "game/screens/PropView.h"
#include "game/screens/UpgradeView.h"
#include "game/screens/ViewPath.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/AssistantTrigger.h"
#include "game/zones/BuilderTrigger.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CarUpgradeTrigger.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/SaleTrigger.h"
#include "persistence/CustomPrefesUtil.h"
#include "persistence/StorageModel.h"
#include "platform/AnalyticsLog.h"

namespace orefield::test {
namespace {

using engine::Vector3;
using game::Models;

const char* const kGolden = OREFIELD_ASSETS_SOURCE_DIR "/../tests/app/golden/tutorial_run.txt";

class TutorialRunTest : public ShippedGameTest {
 protected:
  static bool Tracing() { return std::getenv("OREFIELD_TRACE_RUN") != nullptr; }
  static int32_t Step() { return Models().Storage().guideSubStep(); }
  static game::PlayerCtrl& Worker() { return *Models().Game().gameBoard->PlayerCtrl; }
  static game::PlayerCar& Car() { return *Models().Game().gameBoard->PlayerCar; }

  void SetUp() override {
    ShippedGameTest::SetUp();
    ASSERT_TRUE(platform::AnalyticsLog::Enable(log_.string()));
  }
  void TearDown() override {
    platform::AnalyticsLog::Disable();
    ShippedGameTest::TearDown();
  }
  /// The analytics lines of the "guide" events so far, with the measured durations blanked (they
  /// follow the wall clock); a mark names each restart.
  std::vector<std::string> GuideEvents() const {
    std::vector<std::string> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      const std::string mark = "\tguide_mark\t";
      if (line.find("\tguide\t") != std::string::npos)
        out.push_back(BlankDurations(line));
      else if (line.find(mark) != std::string::npos)
        out.push_back("# " + line.substr(line.find(mark) + mark.size()));
    }
    return out;
  }
  /// Each "dur":"<digits>" of a line becomes "dur":"-".
  static std::string BlankDurations(std::string line) {
    const std::string key = "\"dur\":\"";
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at)) {
      const size_t from = at + key.size();
      size_t to = from;
      while (to < line.size() && line[to] >= '0' && line[to] <= '9') ++to;
      if (to > from && to < line.size() && line[to] == '"') line.replace(from, to - from, "-");
      at = from;
    }
    return line;
  }
  static void Mark(const std::string& what) { platform::AnalyticsLog::Write(0, "guide_mark", what); }

  static void Put(engine::Component& who, Vector3 at) {
    who.transform()->SetPosition(at);
    if (auto* body = who.GetComponent<engine::Rigidbody>()) {
      body->SetPosition(at);
      body->SetVelocity({});
    }
  }
  /// Stand in a zone until `done`, stepping out and in again now and then so that a zone that fires
  /// once per visit fires again.
  bool StandIn(engine::Component& who, Vector3 at, const std::function<bool()>& done, double seconds = 20.0) {
    for (double t = 0; t < seconds; t += 4.0) {
      Put(who, at + Vector3{0.0f, 0.0f, 12.0f});
      te.Frames(3);
      Put(who, at);
      if (RunUntil(done, 4.0)) return true;
    }
    return done();
  }
  bool StepLeaves(int32_t step, double seconds = 20.0) {
    return RunUntil([step] { return Step() != step; }, seconds);
  }
  /// The first hand of the screen guide, if one is up; with a name, the hand on the button of that name.
  static engine::Transform* Hand(std::string_view button = {}) {
    game::UIGuideCtrl* guide = Models().Game().uiGuideCtrl.Get();
    if (!guide) return nullptr;
    for (const auto& [target, item] : guide->activeGuides)
      if (target && (button.empty() || target->gameObject()->name() == button)) return target.Get();
    return nullptr;
  }
  static engine::Transform* FindDeep(engine::Transform& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
      engine::Transform* child = root.GetChild(i);
      if (child->gameObject()->name() == name) return child;
      if (engine::Transform* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
  }
  /// Close a screen by its close button, through the raycast, and wait until it has gone.
  bool CloseScreen(const char* id) {
    if (!RunUntil([&] { return h.manager().IsShowing(id); }, 5.0)) return false;
    te.Seconds(1.0);  // its opening animation
    framework::ViewBase* view = h.manager().GetViewComp(id);
    engine::Transform* close = view ? FindDeep(*view->transform(), "btn_close") : nullptr;
    if (!close) return false;
    const engine::Ref<engine::GameObject> screen(view->gameObject());
    h.ui().Click(*close->gameObject());
    // Gone when its closing animation has ended: until then it still takes the taps.
    return RunUntil([&] { return !screen; }, 5.0);
  }
  template <class Zone>
  Zone* ZoneOf() {
    auto zones = board().gameObject()->GetComponentsInChildren<Zone>(true);
    return zones.empty() ? nullptr : zones.front();
  }
  static game::GameView* Hud() { return Models().Game().gameView.Get(); }
  /// Tap a HUD button through the raycast.
  bool TapHud(engine::Button* button) {
    if (!button || !button->gameObject()->activeInHierarchy()) return false;
    AnswerPopUps();
    const bool reached = h.ui().Click(*button->gameObject());
    te.Frames(3);
    return reached;
  }
  /// Into the vehicle by its entry zone, with the head mounted.
  bool Board(game::CarHeadType head) {
    if (!Worker().inCar &&
        !StandIn(Worker(), board().CarInTrigger->transform()->position(), [] { return Worker().inCar; }))
      return false;
    te.Seconds(1.0);
    if (Car().headType == head) return true;
    game::GameView* hud = Hud();
    engine::Button* button = head == game::CarHeadType::Drill     ? hud->btn_drill.Get()
                             : head == game::CarHeadType::Crystal ? hud->btn_crystal.Get()
                                                                  : hud->btn_collect.Get();
    TapHud(button);
    return RunUntil([&] { return Car().headType == head; }, 3.0);
  }
  /// Out of the vehicle by the HUD's home button.
  bool LeaveVehicle() {
    if (!Worker().inCar) return true;
    TapHud(Hud()->btn_home.Get());
    return RunUntil([] { return !Worker().inCar; }, 5.0) && (te.Seconds(1.0), true);
  }
  /// Pop-ups that lie over the HUD (a booster on offer, a level-up) are closed, as a player would
  /// before going on.
  void AnswerPopUps() {
    for (int round = 0; round < 4; ++round) {
      engine::Button* close = nullptr;
      if (auto* prop = dynamic_cast<game::screens::PropView*>(h.manager().GetViewComp(game::screens::ViewId::PropView)))
        close = prop->_closeBtn.Get();
      else if (auto* up = dynamic_cast<game::screens::LevelUpVew*>(
                   h.manager().GetViewComp(game::screens::ViewId::LevelUpView)))
        close = up->_closeBtn.Get();
      if (!close) return;
      h.ui().Click(*close->gameObject());
      te.Seconds(0.5);
    }
  }
  /// Tap the hand's button through the raycast.
  bool TapHand(std::string_view button = {}) {
    engine::Transform* target = nullptr;
    if (!RunUntil([&] { return (target = Hand(button)) != nullptr; }, 5.0)) return false;
    AnswerPopUps();
    if (Tracing()) {
      const engine::RaycastResult hit = h.ui().events().Raycast(h.ui().CenterOf(*target->gameObject()));
      std::cerr << "tap " << target->gameObject()->name() << ", the raycast meets "
                << (hit.isValid() ? hit.gameObject->name() : "nothing") << std::endl;
    }
    const bool reached = h.ui().Click(*target->gameObject());
    te.Frames(3);
    return reached;
  }
  /// Drive the mounted head onto the nearest standing rock that `fits`, until `done` (at most
  /// `rocks` rocks).
  bool DrillRocks(const std::function<bool(const game::Ore&)>& fits, const std::function<bool()>& done,
                  int rocks = 12) {
    for (int tries = 0; tries < rocks && !done(); ++tries) {
      game::Ore* rock = nullptr;
      float best = 1e9f;
      for (const auto& r : Models().Game().Ores) {
        if (!r || !r->gameObject()->activeInHierarchy() || !fits(*r)) continue;
        const float d = (r->transform()->position() - Car().transform()->position()).SqrMagnitude();
        if (d < best) best = d, rock = r.Get();
      }
      if (Tracing()) std::cerr << "rock " << (rock ? rock->name() : std::string("none fits")) << std::endl;
      if (!rock) return false;
      const engine::Ref<game::Ore> target(rock);
      // The drill sits at the vehicle's front: back the vehicle off the rock until it touches.
      const Vector3 at = rock->transform()->position();
      Vector3 ahead = Car().transform()->forward();
      ahead.y = 0.0f;
      for (float back : {1.5f, 2.0f, 1.0f, 2.5f, 0.5f, 3.0f}) {
        Put(Car(), Vector3{at.x, Car().transform()->position().y, at.z} - ahead * back);
        if (RunUntil([&] { return target && target->isPlayerInside; }, 1.0)) break;
      }
      RunUntil([&] { return !target || !target->gameObject()->activeSelf() || done(); }, 30.0);
    }
    return done();
  }
  /// Break rocks of the first field with the vehicle until the step moves on.
  bool BreakRocksUntilStepLeaves(int32_t step) {
    return DrillRocks([](const game::Ore& r) { return !r.isCrystal && r.id / 1000 == 1; },
                      [step] { return Step() != step; });
  }
  /// The scripted player drives (through the stick, as a person would) for up to `seconds` of game
  /// time while the main step stays `step`: for the stretches that are about driving and vacuuming.
  bool AutoPlayWhile(int32_t step, double seconds) {
    AutoPlayer player{1e9};
    const double end = engine::Time::timeAsDouble() + seconds;
    if (Tracing()) std::cerr << "autoplay from " << engine::Time::timeAsDouble() << std::endl;
    while (Step() == step && engine::Time::timeAsDouble() < end) {
      player.BeforeFrame();
      te.Frames(1);
    }
    // The finger comes off the stick where it is (a release needs no particular point).
    if (player.stickHeld()) engine::EventSystem::HostPointerUp({}, AutoPlayer::kStickFinger);
    te.Frames(2);
    return Step() != step;
  }
  game::BuilderTrigger* Builder(game::BuildType type) {
    for (auto* b : board().gameObject()->GetComponentsInChildren<game::BuilderTrigger>(true))
      if (b->buildType == type) return b;
    return nullptr;
  }
  /// Pay a building through its zone. The run is not about earning: money for it is granted
  /// through the model first.
  bool Build(game::BuildType type, int32_t step) {
    game::BuilderTrigger* zone = Builder(type);
    if (!zone) return false;
    const auto* record = Models().Storage().GetBuildingState(static_cast<int32_t>(type));
    if (record) Grant(record->BuildMoney);
    return StandIn(
        Worker(), zone->transform()->position(), [step] { return Step() != step; }, 40.0);
  }
  /// Money through the model, where the run is not about earning it.
  static void Grant(int64_t money) {
    auto& currency = Models().Currency();
    if (!currency.IsMoneyEnough(static_cast<int32_t>(money)))
      currency.AddMoney(static_cast<int32_t>(money - currency.Money + 1), 0);
  }
  /// The price of the vehicle's next levels of an attribute, from `from` up to `to`.
  static int64_t VehiclePrice(game::VehicleAttributeType attribute, int32_t from, int32_t to) {
    int64_t sum = 0;
    for (int32_t level = from; level < to; ++level)
      if (const auto* row = config::ConfigManager::Instance().GetCarConfig(level, static_cast<int>(attribute)))
        sum += row->UpgradeCosts;
    return sum;
  }
  /// The vehicle upgrade station's panel, with `money` granted first (the panel shows its cash
  /// buttons by the money it finds when it opens).
  bool OpenVehicleUpgrades(int64_t money) {
    if (!LeaveVehicle()) return false;
    Grant(money);
    auto* zone = ZoneOf<game::CarUpgradeTrigger>();
    return zone && StandIn(Worker(), zone->transform()->position(),
                           [&] { return h.manager().IsShowing(game::screens::ViewId::UpgradeView); });
  }
  /// Buy the vehicle's dig depth up to `level` by the depth row's cash button.
  bool BuyDepth(int32_t level) {
    auto* panel =
        dynamic_cast<game::screens::UpgradeView*>(h.manager().GetViewComp(game::screens::ViewId::UpgradeView));
    if (!panel) return false;
    const int depthRow = static_cast<int>(game::VehicleAttributeType::Depth) - 1;
    for (int taps = 0; taps < 8 && Models().Storage().ores_level() < level; ++taps) {
      game::screens::UpgradeItem* row = panel->ShownRow(depthRow);
      if (!row || !row->_cashBtn || !row->_cashBtn->gameObject()->activeInHierarchy()) return false;
      const int32_t before = Models().Storage().ores_level();
      h.ui().Click(*row->_cashBtn->gameObject());
      if (!RunUntil([&] { return Models().Storage().ores_level() > before; }, 3.0)) return false;
      te.Frames(3);
    }
    return Models().Storage().ores_level() >= level;
  }
  bool StandInUntilStepLeaves(engine::Component* zone, int32_t step) {
    return zone && StandIn(Worker(), zone->transform()->position(), [step] { return Step() != step; });
  }

  /// One action of the player for the current step. False when the step has no action here.
  bool Play() {
    game::GameBoard& b = board();
    AnswerPopUps();
    const int32_t step = Step();
    switch (step) {
      case 10001:
      case 10013:
        return StandIn(Worker(), b.CarInTrigger->transform()->position(), [] { return Worker().inCar; }) &&
               StepLeaves(step, 5.0);
      case 10002:
      case 10014: return BreakRocksUntilStepLeaves(step);
      case 10003:
      case 10005:
      case 10015:
      case 10009:
      case 10010:
      case 10011:
      case 10012:
      case 10017: return TapHand() && StepLeaves(step, 10.0);
      case 10004: return AutoPlayWhile(step, 300.0);
      case 10006: return StandInUntilStepLeaves(b.CollectArea.Get(), step);
      case 10007: return StandInUntilStepLeaves(b.SaleTrigger.Get(), step);
      case 10008: return Build(game::BuildType::CarUpgrade, step);
      case 10016:
        // Built already (a restart after the building went up): the assistant office takes the step on.
        if (Models().Game().GetBuildingState(8004) == static_cast<int32_t>(game::BuildState::Finish))
          return StandInUntilStepLeaves(ZoneOf<game::AssistantTrigger>(), step);
        return Build(game::BuildType::Assistant, step);
      case 10018: return Build(game::BuildType::PlayerUpgrade, step);
      case 10021: return Build(game::BuildType::Process, step);
      case 10022: return Build(game::BuildType::ProcessSale, step);
      case 10023:
        // The assistants may have carried the pile off; the step is about entering the area with a
        // pile, so one is put there through the model, as the vacuum would.
        if (Models().Game().collectAreaOres.empty()) Models().Game().AddCollectOre(game::OreType::Iron, 10, true, true);
        return StandInUntilStepLeaves(b.CollectArea.Get(), step);
      case 10024:
        return b.ProcessCollider && StandInUntilStepLeaves(b.ProcessCollider->ProcessInputTrigger.Get(), step);
      case 10025:
        // The converter needs a while for its first output.
        RunUntil([] { return !Models().Game().processOutOres.empty(); }, 30.0);
        return b.ProcessCollider && StandInUntilStepLeaves(b.ProcessCollider->ProcessOutTrigger.Get(), step);
      case 10026: return StandInUntilStepLeaves(b.ProcessSaleTrigger.Get(), step);
      case 10031: return Build(game::BuildType::NewLevel, step);
      default: return false;
    }
  }
  /// Play until the main step is `until` (or the run sticks); the step it stopped at.
  int32_t PlayTo(int32_t until) {
    while (Step() != until && Step() != 99999) {
      const int32_t step = Step();
      if (Tracing()) std::cerr << "step " << step << std::endl;
      if (!Play()) {
        ADD_FAILURE() << "the run sticks at step " << step;
        return step;
      }
    }
    return Step();
  }
  std::filesystem::path log_ = dir_ / "analytics.log";
  /// The main step as the save holds it.
  static int32_t StoredStep() { return persistence::CustomPrefesUtil::GetCommonData("guideSubStep", int32_t{-1}); }
  static bool Finished(int32_t sideStep) { return Models().Storage().hasGuideSpecialStep(sideStep); }
  /// Quit at main step `at` and launch again on the same save: the board resumes at `resumed`, in
  /// the model and in the save. The mark in the event list names `pending` when a side step is.
  void Restart(int32_t at, int32_t resumed, int32_t pending = 0) {
    ASSERT_EQ(Step(), at);
    Mark("restart at " + std::to_string(pending != 0 ? pending : at));
    Quit();
    Launch();
    EXPECT_EQ(Step(), resumed) << "restarted at " << at;
    EXPECT_EQ(StoredStep(), resumed) << "restarted at " << at;
  }
};

TEST_F(TutorialRunTest, ANewSavePlaysToTheEndWithItsSideStepsAndEachRestartResumesWhereTheTableSays) {
  Launch();
  // A new save's step 0 starts the chain, and the start is saved.
  EXPECT_EQ(Step(), 10001);
  EXPECT_EQ(StoredStep(), 10001);
  ASSERT_EQ(PlayTo(10004), 10004);
  ASSERT_NO_FATAL_FAILURE(Restart(10004, 10001));

  ASSERT_EQ(PlayTo(10010), 10010);
  ASSERT_NO_FATAL_FAILURE(Restart(10010, 10010));
  // The free upgrades go on where they were: the panel opens again with the hand on the second
  // row's free button.
  EXPECT_TRUE(RunUntil(
      [&] {
        auto* panel =
            dynamic_cast<game::screens::UpgradeView*>(h.manager().GetViewComp(game::screens::ViewId::UpgradeView));
        const game::screens::UpgradeItem* row = panel ? panel->ShownRow(1) : nullptr;
        return row && row->_freeBtn && Hand() == row->_freeBtn->transform();
      },
      10.0));

  ASSERT_EQ(PlayTo(10017), 10017);
  ASSERT_NO_FATAL_FAILURE(Restart(10017, 10016));

  ASSERT_EQ(PlayTo(10024), 10024);
  EXPECT_NE(Hand("btn_1"), nullptr) << "the profile's hand is up from the player upgrade on";
  ASSERT_NO_FATAL_FAILURE(Restart(10024, 10023));
  // Only the switch at 10031 runs the HUD's check again.
  EXPECT_EQ(Hand("btn_1"), nullptr);
  ASSERT_EQ(PlayTo(10031), 10031);

  // The profile: its hand is back, and the profile screen finishes its own side step.
  ASSERT_TRUE(TapHand("btn_1"));
  EXPECT_TRUE(RunUntil([] { return Finished(10019); }, 5.0));
  ASSERT_TRUE(RunUntil([&] { return h.manager().IsShowing(game::screens::ViewId::IndividuationView); }, 5.0));
  te.Seconds(1.5);
  if (Hand("_starBtn") || Hand()) TapHand();
  EXPECT_TRUE(RunUntil([] { return Finished(10020); }, 5.0));
  ASSERT_TRUE(CloseScreen(game::screens::ViewId::IndividuationView));

  // A rock broken past the converter chain, with a copper rock broken at some time.
  ASSERT_TRUE(Board(game::CarHeadType::Drill));
  const bool copperBroken = Models().Storage().Ore2Count() > 0;
  ASSERT_TRUE(DrillRocks(
      [&](const game::Ore& r) { return !r.isCrystal && (copperBroken || r.oreType == game::OreType::Copper); },
      [] { return Finished(18001); }, 3));
  // The switch that 18001 ran at 10031 put the map's hand up.
  ASSERT_TRUE(TapHand("btn_3"));
  EXPECT_TRUE(RunUntil([] { return Finished(10027); }, 5.0));
  ASSERT_TRUE(CloseScreen(game::screens::ViewId::MapView));

  // The vehicle upgrade panel finishes 18002 and points at the drill's cash upgrade. The crystal
  // rocks lie in the fourth field, which opens at dig depth 4: the depth is bought on the same visit.
  const int32_t depth = Models().Storage().ores_level();
  const int32_t drill = Models().Storage().drill_attack_level();
  ASSERT_TRUE(OpenVehicleUpgrades(VehiclePrice(game::VehicleAttributeType::DrillDamage, drill, drill + 1) +
                                  VehiclePrice(game::VehicleAttributeType::Depth, depth, 4)));
  EXPECT_TRUE(RunUntil([] { return Finished(18002); }, 5.0));
  ASSERT_TRUE(TapHand());
  EXPECT_TRUE(RunUntil([] { return Finished(18003); }, 5.0));
  EXPECT_EQ(Models().Storage().drill_attack_level(), drill + 1) << "the hand's button bought the upgrade";
  ASSERT_TRUE(BuyDepth(4));
  ASSERT_TRUE(CloseScreen(game::screens::ViewId::UpgradeView));
  // The opened field's cover goes in a camera flight.
  te.Seconds(6.0);

  // The new area opens the end of the chain; its crystal rocks lead the other side chain.
  ASSERT_EQ(PlayTo(99999), 99999);
  EXPECT_EQ(StoredStep(), 99999);

  // The drill touching a crystal rock unlocks the crystal head; its button's hand mounts it.
  ASSERT_TRUE(Board(game::CarHeadType::Drill));
  ASSERT_TRUE(DrillRocks([](const game::Ore& r) { return r.isCrystal; }, [] { return Finished(19001); }, 3));
  ASSERT_TRUE(TapHand("btn_crystal"));
  EXPECT_TRUE(RunUntil([] { return Finished(19002); }, 5.0));
  EXPECT_EQ(Car().headType, game::CarHeadType::Crystal);

  ASSERT_NO_FATAL_FAILURE(Restart(99999, 99999, 19003));
  EXPECT_TRUE(Finished(19002));
  EXPECT_FALSE(Finished(19003));
  // The rock counter is not saved: the next broken rock finishes 19003.
  EXPECT_EQ(Models().Game().guideDestoryOreNum, 0);
  ASSERT_TRUE(Board(game::CarHeadType::Crystal));
  // Aboard, the vehicle's line leads to a crystal rock while 19003 waits.
  ASSERT_TRUE(RunUntil(
      [&] {
        engine::Transform* target = board().GuideCtrl->GetCurLineTarget().Get();
        const game::Ore* rock = target ? target->gameObject()->GetComponent<game::Ore>() : nullptr;
        return rock && rock->isCrystal;
      },
      2.0));
  ASSERT_TRUE(DrillRocks([](const game::Ore& r) { return r.isCrystal; }, [] { return Finished(19003); }, 1));

  const int32_t crystal = Models().Storage().crystal_attack_level();
  ASSERT_TRUE(OpenVehicleUpgrades(VehiclePrice(game::VehicleAttributeType::CrystalDamage, crystal, crystal + 1)));
  EXPECT_TRUE(RunUntil([] { return Finished(19004); }, 5.0));
  ASSERT_TRUE(TapHand());
  EXPECT_TRUE(RunUntil([] { return Finished(19005); }, 5.0));
  ASSERT_TRUE(CloseScreen(game::screens::ViewId::UpgradeView));

  const std::vector<std::string> events = GuideEvents();
  if (std::getenv("OREFIELD_REGEN_GOLDEN")) {
    std::ofstream out(kGolden);
    for (const auto& e : events) out << e << '\n';
  }
  std::ifstream in(kGolden);
  ASSERT_TRUE(in) << kGolden;
  std::vector<std::string> golden;
  for (std::string line; std::getline(in, line);) golden.push_back(line);
  EXPECT_EQ(events, golden);
}

}  // namespace
}  // namespace orefield::test

// The whole tutorial on the shipped game, headless, driven only through the hooks the player
// triggers: the worker is put into zones, the vehicle onto rocks and loose items, and the hands are
// tapped through the UI raycast. The "guide" events of the run are compared with a golden file.
//
// Regenerate the golden file after an intended change of the chain:
//   OREFIELD_REGEN_GOLDEN=1 build/test/tests/app/app_tests --gtest_filter='TutorialRunTest.*'
// writes tests/app/golden/tutorial_run.txt (then review the diff).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "app/AutoPlayer.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/screens/GameView.h"
#include "game/screens/LevelUpVew.h"
#include "game/screens/PropView.h"
#include "game/screens/ViewPath.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "game/zones/BuilderTrigger.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/SaleTrigger.h"
#include "persistence/StorageModel.h"
#include "platform/AnalyticsLog.h"

namespace orefield::test {
namespace {

using engine::Vector3;
using game::Models;

const char* const kGolden = OREFIELD_ASSETS_SOURCE_DIR "/../tests/app/golden/tutorial_run.txt";

class TutorialRunTest : public ShippedGameTest {
 protected:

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
      if (line.find("\tguide\t") != std::string::npos) out.push_back(BlankDurations(line));
      else if (line.find(mark) != std::string::npos) out.push_back("# " + line.substr(line.find(mark) + mark.size()));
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
  /// The first hand of the screen guide, if one is up.
  static engine::Transform* Hand() {
    game::UIGuideCtrl* guide = Models().Game().uiGuideCtrl.Get();
    if (!guide) return nullptr;
    for (const auto& [target, item] : guide->activeGuides)
      if (target) return target.Get();
    return nullptr;
  }
  /// Pop-ups that lie over the HUD (a booster on offer, a level-up) are closed, as a player would
  /// before going on.
  void AnswerPopUps() {
    for (int round = 0; round < 4; ++round) {
      engine::Button* close = nullptr;
      if (auto* prop = dynamic_cast<screens::PropView*>(h.manager().GetViewComp(screens::ViewId::PropView)))
        close = prop->_closeBtn.Get();
      else if (auto* up = dynamic_cast<screens::LevelUpVew*>(h.manager().GetViewComp(screens::ViewId::LevelUpView)))
        close = up->_closeBtn.Get();
      if (!close) return;
      h.ui().Click(*close->gameObject());
      te.Seconds(0.5);
    }
  }
  /// Tap the hand's button through the raycast.
  bool TapHand() {
    engine::Transform* target = nullptr;
    if (!RunUntil([&] { return (target = Hand()) != nullptr; }, 5.0)) return false;
    AnswerPopUps();
    if (std::getenv("OREFIELD_TRACE_RUN")) {
      engine::RaycastResult hit = h.ui().events().Raycast(h.ui().CenterOf(*target->gameObject()));
      std::cerr << "tap " << target->gameObject()->name() << " hits " << (hit.isValid() ? hit.gameObject->name() : "-")
                << " under " << (hit.isValid() && hit.gameObject->transform()->parent() ? hit.gameObject->transform()->parent()->gameObject()->name() : "-") << std::endl;
    }
    const bool reached = h.ui().Click(*target->gameObject());
    te.Frames(3);
    return reached;
  }
  /// Break rocks with the vehicle until the step moves on.
  bool BreakRocksUntilStepLeaves(int32_t step) {
    for (int tries = 0; tries < 12 && Step() == step; ++tries) {
      game::Ore* rock = nullptr;
      float best = 1e9f;
      for (const auto& r : Models().Game().Ores) {
        if (!r || !r->gameObject()->activeInHierarchy() || r->isCrystal || r->id / 1000 != 1) continue;
        const float d = (r->transform()->position() - Car().transform()->position()).SqrMagnitude();
        if (d < best) best = d, rock = r.Get();
      }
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
      RunUntil([&] { return !target || !target->gameObject()->activeSelf() || Step() != step; }, 30.0);
    }
    return Step() != step;
  }
  /// The scripted player drives (through the stick, as a person would) for up to `seconds` of game
  /// time while the main step stays `step`: for the stretches that are about driving and vacuuming.
  bool AutoPlayWhile(int32_t step, double seconds) {
    AutoPlayer player{1e9};
    const double end = engine::Time::timeAsDouble() + seconds;
    if (std::getenv("OREFIELD_TRACE_RUN")) std::cerr << "autoplay from " << engine::Time::timeAsDouble() << std::endl;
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
  /// Pay a building through its zone; money for it is topped up first.
  bool Build(game::BuildType type, int32_t step) {
    game::BuilderTrigger* zone = Builder(type);
    if (!zone) return false;
    const auto* record = Models().Storage().GetBuildingState(static_cast<int32_t>(type));
    if (record && !Models().Currency().IsMoneyEnough(record->BuildMoney))
      Models().Currency().AddMoney(static_cast<int32_t>(record->BuildMoney), 0);
    return StandIn(Worker(), zone->transform()->position(), [step] { return Step() != step; }, 40.0);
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
      case 10023:
      case 10024:
      case 10025:
      case 10026: return AutoPlayWhile(step, 600.0);
      case 10006:
        return StandIn(Worker(), b.CollectArea->transform()->position(), [step] { return Step() != step; });
      case 10007:
        return StandIn(Worker(), b.SaleTrigger->transform()->position(), [step] { return Step() != step; });
      case 10008: return Build(game::BuildType::CarUpgrade, step);
      case 10016: return Build(game::BuildType::Assistant, step);
      case 10018: return Build(game::BuildType::PlayerUpgrade, step);
      case 10021: return Build(game::BuildType::Process, step);
      case 10022: return Build(game::BuildType::ProcessSale, step);
      case 10031: return Build(game::BuildType::NewLevel, step);
      default: return false;
    }
  }
  /// Play until the main step is `until` (or the run sticks); the step it stopped at.
  int32_t PlayTo(int32_t until) {
    while (Step() != until && Step() != 99999) {
      const int32_t step = Step();
      if (std::getenv("OREFIELD_TRACE_RUN")) std::cerr << "step " << step << std::endl;
      if (!Play()) {
        ADD_FAILURE() << "the run sticks at step " << step;
        return step;
      }
    }
    return Step();
  }
  std::filesystem::path log_ = dir_ / "analytics.log";
  void Restart(int32_t at) {
    Mark("restart at " + std::to_string(at));
    Quit();
    Launch();
  }
};

TEST_F(TutorialRunTest, ANewSavePlaysThroughTheChainAndEachRestartResumesWhereTheTableSays) {
  Launch();
  EXPECT_EQ(Step(), 10001);
  ASSERT_EQ(PlayTo(10004), 10004);
  Restart(10004);
  EXPECT_EQ(Step(), 10001);
  ASSERT_EQ(PlayTo(99999), 99999);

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

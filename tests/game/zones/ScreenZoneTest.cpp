/*
 * Drives the zones that open a screen once the worker has stood in them, and checks which view
 * opens and with what first parameter. The fixture registers probe screens with the UI manager and
 * makes single-shot zones with a half-second stay. Fire calls a zone's enter handler, steps the
 * engine past that stay, calls the exit handler, then reads the open view back as a Request and
 * closes it. The gates are shared state (camera animation, Loading view, saved guide step), so a
 * case has to undo what it set.
 */
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/physics/Collider.h"
#include "engine/render/FollowCamera.h"
#include "framework/ui/UIManager.h"
#include "game/zones/AssistantTrigger.h"
#include "game/zones/CarUpgradeTrigger.h"
#include "game/zones/PlayerUpgradeTrigger.h"
#include "game/zones/ProcessUpgradeTrigger.h"
#include "game/zones/UnlockAreaTrigger.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

enum class Kind { Vehicle, Player, Converter, Assistant, UnlockArea };

/// What a firing asked the screen manager for: the key and the first parameter, as text.
struct Request {
  std::string key;
  std::string parameter;
  bool operator==(const Request&) const = default;
};
// GoogleTest prints a failed comparison through this, so a mismatch reads as
// UpgradeView(UpgradeType 2).
std::ostream& operator<<(std::ostream& os, const Request& r) { return os << r.key << "(" << r.parameter << ")"; }

class ScreenZoneTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    engine::GameObject* body = Make("WorkerBody");
    body->SetTag("Player");
    workerBody = body->AddComponent<engine::BoxCollider>();
    board->CameraCtrl->camera = Make("Main Camera")->AddComponent<engine::FollowCamera>();
    focusTarget = Make("FocusTarget")->transform();
    // The screens these zones open, as probes.
    for (const char* key : {"UpgradeView", "AssistantView", "UnlockAreaView", "Loading"}) {
      // The probes must be registered before a zone fires. Fire does not look for Loading, so that
      // view can stay open through a firing until the test closes it.
      h.manager().AddViewConf(key, framework::ViewConf(40, "Resources", std::string("Probe_") + key));
      h.AddResource(std::string("Probe_") + key, framework::uitest::ScreenJson(key));
    }
    te.Frames(2);  // the board's start-up
  }

  StayTriggerComp* MakeZone(Kind kind) {
    engine::GameObject* go = Make("Zone");
    StayTriggerComp* zone = nullptr;
    switch (kind) {
      case Kind::Vehicle: zone = go->AddComponent<CarUpgradeTrigger>(); break;
      case Kind::Player: zone = go->AddComponent<PlayerUpgradeTrigger>(); break;
      case Kind::Converter: zone = go->AddComponent<ProcessUpgradeTrigger>(); break;
      case Kind::Assistant: zone = go->AddComponent<AssistantTrigger>(); break;
      case Kind::UnlockArea: zone = go->AddComponent<UnlockAreaTrigger>(); break;
    }
    // One timing for every kind lets Fire use a fixed number of steps, and single-shot keeps one
    // visit to at most one firing.
    zone->triggerStayTime = 0.5f;
    zone->canTriggerMultipleTimes = false;
    te.Frames(1);
    return zone;
  }

  /// Stand in the zone past its stay time and report what was opened.
  std::optional<Request> Fire(StayTriggerComp* zone) {
    zone->OnTriggerEnter(workerBody);
    // 30 steps of 0.02 s make 0.6 s, past the 0.5 s stay set in MakeZone. A longer stay there
    // needs more steps here.
    for (int i = 0; i < 30; ++i) te.engine().Step(0.02);
    // The exit re-arms the single-shot zone, so a second call can fire the same zone again.
    zone->OnTriggerExit(workerBody);
    std::optional<Request> out;
    auto& ui = h.manager();
    for (const char* key : {"UpgradeView", "AssistantView", "UnlockAreaView"}) {
      auto info = ui.GetViewInfo(key);
      if (!info) continue;
      Request r{key, ""};
      if (info->ContextData) {
        const std::any& p = info->ContextData->parameters[0];
        // The pointer form of any_cast gives null on another type instead of throwing, and it
        // matches the stored type exactly. A parameter of neither type leaves the text empty.
        if (const auto* type = std::any_cast<UpgradeType>(&p))
          r.parameter = "UpgradeType " + std::to_string(ToInt(*type));
        if (const auto* n = std::any_cast<int32_t>(&p)) r.parameter = "int " + std::to_string(*n);
        // Slots 1 and 2 are expected to be empty; a filled one changes the text, so the Request no
        // longer equals the expected one.
        for (int i = 1; i < 3; ++i)
          if (info->ContextData->parameters[static_cast<size_t>(i)].has_value()) r.parameter += " +more";
      }
      out = r;
      // Closed here so that the next firing does not find this view still open.
      ui.CloseView(key);
    }
    te.Frames(2);
    return out;
  }

  void Focus(bool on) {
    // Passing false does not end a running move. It just asserts that none is running, so an
    // earlier one must have been stopped first.
    if (on) board->CameraCtrl->SwitchFollower(focusTarget, {0, 5, -2.5f}, false, 30.0f, 65.0f);
    ASSERT_EQ(board->CameraCtrl->IsAniming(), on);
  }

  engine::Collider* workerBody = nullptr;
  engine::Transform* focusTarget = nullptr;
};

TEST_F(ScreenZoneTest, GateTableAndTheRequestEachMakes) {
  struct Case {
    Kind kind;
    bool animing, loading, uiFlag;
    int32_t step;
    std::optional<Request> opens;
    bool flagAfter = false;
  };
  // The area's 2 is the depth level set below, 1, plus one.
  const Request vehicle{"UpgradeView", "UpgradeType 2"}, player{"UpgradeView", "UpgradeType 4"},
      converter{"UpgradeView", "UpgradeType 5"}, office{"AssistantView", ""}, area{"UnlockAreaView", "int 2"};
  // A moving camera holds the vehicle, converter, player and assistant zones. The area zone
  // ignores it, but needs the guide step (10012 passes, 10011 does not) and no Loading view.
  const Case cases[] = {
      {Kind::Vehicle, false, false, false, 99999, vehicle},
      {Kind::Vehicle, true, false, false, 99999, std::nullopt},
      {Kind::Vehicle, false, true, false, 0, vehicle},  // neither the popup nor the step holds it
      {Kind::Converter, false, false, false, 99999, converter},
      {Kind::Converter, true, false, false, 99999, std::nullopt},
      {Kind::Player, false, false, false, 99999, player},
      {Kind::Player, true, false, false, 99999, std::nullopt},
      {Kind::Player, false, false, true, 99999, std::nullopt, false},  // the flag eats one firing
      {Kind::Player, true, false, true, 99999, std::nullopt, true},    // a blocked one leaves it
      {Kind::Assistant, false, false, false, 99999, office},
      {Kind::Assistant, true, false, false, 99999, std::nullopt},
      {Kind::UnlockArea, false, false, false, 10012, area},
      {Kind::UnlockArea, true, false, false, 10012, area},  // no camera gate
      {Kind::UnlockArea, false, false, false, 10011, std::nullopt},
      {Kind::UnlockArea, false, true, false, 10012, std::nullopt},
  };
  game().SetVehicleAttrLevel(ToInt(VehicleAttributeType::Depth), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " animing " << c.animing << " loading " << c.loading
                                    << " flag " << c.uiFlag << " step " << c.step);
    Models().Storage().SetguideSubStep(c.step);
    if (c.loading) h.manager().LoadPanel("Loading").Forget();
    StayTriggerComp* zone = MakeZone(c.kind);
    auto* upgrade = dynamic_cast<PlayerUpgradeTrigger*>(zone);
    if (upgrade) upgrade->SetUIFlag(c.uiFlag);
    Focus(c.animing);
    EXPECT_EQ(Fire(zone), c.opens);
    if (upgrade) {
      // A firing that reaches the flag clears it; one stopped by the camera leaves it set, so the
      // camera gate comes first.
      EXPECT_EQ(upgrade->uiFlag, c.flagAfter);
    }
    // A Loading view or camera move left over could hold the next row's zone, so both are ended
    // here, and the old zone is destroyed before the next is made.
    h.manager().CloseView("Loading");
    board->CameraCtrl->StopAllRoutines();
    scene().Destroy(zone->gameObject());
    te.Frames(1);
  }
}

TEST_F(ScreenZoneTest, AfterTheFlagTheNextFiringOpensThePanel) {
  auto* zone = static_cast<PlayerUpgradeTrigger*>(MakeZone(Kind::Player));
  zone->SetUIFlag(true);
  // The flag swallows this firing and is cleared by it; the exit inside Fire re-arms the zone for
  // the second one.
  EXPECT_EQ(Fire(zone), std::nullopt);
  EXPECT_EQ(Fire(zone), (Request{"UpgradeView", "UpgradeType 4"}));
}

TEST_F(ScreenZoneTest, TheNextDepthIsPassedAsA32BitInteger) {
  Models().Storage().SetguideSubStep(10031);
  // Depth 1 gives 2 and depth 3 gives 4. Fire writes the int prefix just for an int32_t, so a
  // wider integer would fail here.
  for (int32_t depth : {1, 3}) {
    game().SetVehicleAttrLevel(ToInt(VehicleAttributeType::Depth), depth);
    EXPECT_EQ(Fire(MakeZone(Kind::UnlockArea)), (Request{"UnlockAreaView", "int " + std::to_string(depth + 1)}));
  }
}

TEST_F(ScreenZoneTest, AZoneWhoseBuildingHasNoRecordLogsOnceAndOpensNothing) {
  // auto makes a copy, so the erased record takes effect only once the list is stored back.
  auto list = Models().Storage().BuildingStates();
  std::erase_if(list, [](const persistence::BuildingState& b) { return b.Type == 8003; });
  Models().Storage().SetBuildingStates(list);
  StayTriggerComp* zone = MakeZone(Kind::Vehicle);
  EXPECT_EQ(Fire(zone), std::nullopt);
  EXPECT_EQ(Fire(zone), std::nullopt);
  size_t errors = 0;
  // Each matching line adds one, so a total of one after two firings shows that the second stayed
  // silent.
  for (const auto& line : te.Errors()) errors += line.find("no saved record") != std::string::npos;
  EXPECT_EQ(errors, 1u);
  // The others still open.
  EXPECT_EQ(Fire(MakeZone(Kind::Converter)), (Request{"UpgradeView", "UpgradeType 5"}));
}

}  // namespace
}  // namespace game::test

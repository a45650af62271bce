/*
 * Drives the two zones through which the worker boards and leaves the vehicle, feeding colliders
 * straight into OnTriggerEnter instead of moving bodies together. The fixture sets both stay times
 * to half a second, so a test advances time to either side of that mark and then reads the inCar
 * flag, the zones' own state and the stored guide step. Side effects are checked in the recorded
 * trace: Take() before an action drops earlier lines, and Take() after it gives the lines to
 * compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/physics/PhysicsComponents.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

// The whole trace line is compared as text, so the order of the fields and the quotes around the
// step number both count.
std::string GuideEnd(int32_t step) {
  return "event guide {\"type\":\"guide_end\",\"step\":\"" + std::to_string(step) +
         "\",\"result\":\"1\",\"dur\":\"0\",\"reason\":\"0\"}";
}

class CarTriggersTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    in = board->CarInTrigger.Get();
    out = board->CarOutTrigger.Get();
    // The casts give the two zone types one element type, so that a single loop can set the fields
    // they share. With 0.5 s, waits of 0.4 s and 0.6 s fall on either side of the firing.
    for (StayTriggerComp* zone : {static_cast<StayTriggerComp*>(in), static_cast<StayTriggerComp*>(out)}) {
      zone->triggerStayTime = 0.5f;
      zone->canTriggerMultipleTimes = false;
    }
    workerBox = worker->gameObject()->AddComponent<engine::BoxCollider>();
    worker->gameObject()->SetTag("Player");
    carBox = car->gameObject()->AddComponent<engine::BoxCollider>();
    car->gameObject()->SetTag("PlayerCar");
    car->transform()->SetPosition({9, 0, 9});
    te.Frames(1);
  }
  void SetStep(int32_t step) { Models().Storage().SetguideSubStep(step); }
  int32_t Step() { return Models().Storage().guideSubStep(); }

  CarInTrigger* in = nullptr;
  CarOutTrigger* out = nullptr;
  engine::BoxCollider* workerBox = nullptr;
  engine::BoxCollider* carBox = nullptr;
};

TEST_F(CarTriggersTest, TheZonesDoNothingAtCreation) {
  // No start-up reset: a zone built with state keeps it until a contact or a boarding clears it.
  engine::GameObject* go = Make("Zone");
  auto* zone = go->AddComponent<CarInTrigger>();
  zone->isPlayerInside = true;
  zone->currentStayTime = 0.2f;
  // Ten seconds keep the zone from firing within the one frame, so the growth of currentStayTime
  // from 0.2 comes from the preset isPlayerInside alone, without a contact.
  zone->triggerStayTime = 10.0f;
  te.Frames(1);
  EXPECT_TRUE(zone->isPlayerInside);
  EXPECT_GT(zone->currentStayTime, 0.2f);
}

TEST_F(CarTriggersTest, StandingInTheEntryZoneBoardsAndEndsTheBoardingSteps) {
  struct Case {
    int32_t step, after;
  };
  // An after of 0 means that boarding leaves the step as it was: 10003 and 10020 board the worker
  // but end nothing.
  const Case cases[] = {{10001, 10002}, {10013, 10014}, {10003, 0}, {10020, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The previous case ended with the worker aboard, and a second boarding would prove nothing.
    if (worker->inCar) game().playerOutCar(false);
    SetStep(c.step);
    // The 10001 case hides this zone, so it is shown again before the next contact.
    in->gameObject()->SetActive(true);
    in->ResetTrigger();
    in->OnTriggerEnter(workerBox);
    te.Seconds(0.4);
    Take();
    EXPECT_FALSE(worker->inCar);
    // Brings the stay to 0.6 s, past the 0.5 s limit that the first 0.4 s had not reached.
    te.Seconds(0.2);
    auto t = Take();
    EXPECT_TRUE(worker->inCar);
    EXPECT_EQ(car->headType, CarHeadType::Drill);
    EXPECT_FALSE(in->isPlayerInside);  // reset after boarding (the base marks the visit fired after the hook)
    EXPECT_EQ(in->currentStayTime, 0.0f);
    const auto guideLines = Only(t, "event guide");
    if (c.after == 0) {
      EXPECT_EQ(Step(), c.step);
      EXPECT_TRUE(Only(t, "board CheckGuide").empty());
      EXPECT_TRUE(guideLines.empty());
    } else {
      EXPECT_EQ(Step(), c.after);
      ASSERT_FALSE(guideLines.empty());
      // Only the first guide line is fixed here, as showing the next step can log a line of its
      // own after it.
      EXPECT_EQ(guideLines[0], GuideEnd(c.step));
      EXPECT_EQ(Only(t, "board CheckGuide"), std::vector<std::string>{"board CheckGuide 1"});
    }
    if (c.step == 10001) {
      // Below 10003 the worker may not leave yet: both zones and the leave button hide.
      EXPECT_FALSE(in->gameObject()->activeSelf());
      EXPECT_FALSE(out->gameObject()->activeSelf());
      EXPECT_FALSE(hud->btn_home->gameObject()->activeSelf());
    }
  }
}

TEST_F(CarTriggersTest, TheVehicleDrivingIntoTheEntryZoneIsParkedAndNothingBoards) {
  SetStep(10001);
  in->OnTriggerEnter(carBox);
  auto t = Take();
  EXPECT_EQ(Only(t, "board initPlayerCarPos"), std::vector<std::string>{"board initPlayerCarPos 1"});
  EXPECT_EQ(car->transform()->position(), Vector3(5, 0, 5));  // "playerCarBirth"
  EXPECT_FALSE(in->isPlayerInside);
  // Twice the stay time: a visit counted for the vehicle would have boarded the worker by now.
  te.Seconds(1.0);
  EXPECT_FALSE(worker->inCar);
  EXPECT_EQ(Step(), 10001);
  // The worker's own contact still boards.
  in->OnTriggerEnter(workerBox);
  te.Seconds(0.6);
  EXPECT_TRUE(worker->inCar);
}

TEST_F(CarTriggersTest, StayingInTheExitZoneLeavesParksTheVehicleAndEndsTheLeavingSteps) {
  struct Case {
    int32_t step, after;
  };
  const Case cases[] = {{10005, 10006}, {10015, 10016}, {10010, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetStep(c.step);
    game().playerInCar();
    // Away from the parking place, so that finding it at (5, 0, 5) later proves the move.
    car->transform()->SetPosition({9, 0, 9});
    ASSERT_TRUE(out->gameObject()->activeSelf());
    out->ResetTrigger();  // the last visit's exit
    out->OnTriggerEnter(carBox);
    // Drops what boarding logged; the counts below then cover leaving alone.
    Take();
    te.Seconds(0.6);
    auto t = Take();
    EXPECT_FALSE(worker->inCar);
    EXPECT_EQ(car->transform()->position(), Vector3(5, 0, 5));
    EXPECT_EQ(Only(t, "board initPlayerCarPos"), std::vector<std::string>{"board initPlayerCarPos 1"});
    EXPECT_FALSE(out->isPlayerInside);
    EXPECT_EQ(out->currentStayTime, 0.0f);
    // Leaving swaps the zones: the exit hides and the entry shows, ready for the next boarding.
    EXPECT_FALSE(out->gameObject()->activeSelf());
    EXPECT_TRUE(in->gameObject()->activeSelf());
    EXPECT_EQ(Step(), c.after == 0 ? c.step : c.after);
    // The exit zone runs no boarding hook of its own: only leaving's own step end calls the switch.
    EXPECT_EQ(Only(t, "board CheckGuide").size(), c.after == 0 ? 0u : 1u);
  }
}

}  // namespace
}  // namespace game::test

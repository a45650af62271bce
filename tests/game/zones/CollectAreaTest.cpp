/*
 * Exercises the raw ore pile by calling its collision handlers with a chosen party. Entering moves
 * ore from the pile to the worker and may end a tutorial step, staying can show the capacity tip
 * but takes nothing more, and leaving closes the contact. The tests fill the pile and the worker's
 * load by hand, then compare both lists and the recorded trace, clearing them between cases
 * because the cases share one level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZoneFixture.h"
#include "localization/Localization.h"

namespace game::test {
namespace {

using CollectAreaTest = ZoneTest;

// Passed to Contact() to choose who touches the pile. Worker and vehicle both load the worker,
// while the robot's contact takes nothing.
constexpr int kWorker = 0, kVehicle = 1, kRobot = 2;

TEST_F(CollectAreaTest, EachContactOfTheWorkerOrTheVehicleLoadsTheWorkerOnce) {
  struct Case {
    const char* name;
    int party;
    int carried, pile;
    int expectedTaken;
  };
  // The worker holds 10, so a contact takes the smaller of the free room and the pile: with 7
  // carried and 10 piled that is 3.
  const Case cases[] = {
      {"worker, room for three", kWorker, 7, 10, 3}, {"vehicle, empty hands", kVehicle, 0, 4, 4},
      {"vehicle, full", kVehicle, 10, 4, 0},         {"robot tag", kRobot, 0, 4, 0},
      {"worker, empty pile", kWorker, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& g = game();
    Fill(worker->carryOre, c.carried, OreType::Copper);
    Fill(g.collectAreaOres, c.pile, OreType::Iron);
    // Copied first, because the pick-up shrinks the pile and the moved items are compared one by
    // one with their old places.
    const std::vector<engine::Ref<OreItem>> pileBefore = g.collectAreaOres;
    area->OnCollisionEnter(Contact(c.party));
    // Asserted because the loop indexes by this size. With 7 carried and 10 piled, slots 7, 8 and
    // 9 must hold the former pile items 9, 8 and 7.
    ASSERT_EQ(worker->carryOre.size(), static_cast<size_t>(c.carried + c.expectedTaken));
    // The newest items of the pile, top first, onto the worker's back.
    for (int k = 0; k < c.expectedTaken; ++k)
      EXPECT_EQ(worker->carryOre[static_cast<size_t>(c.carried + k)].Get(),
                pileBefore[static_cast<size_t>(c.pile - 1 - k)].Get());
    EXPECT_EQ(g.collectAreaOres.size(), static_cast<size_t>(c.pile - c.expectedTaken));
    // One sound covers the whole load, however many items moved.
    const auto sounds = Only(Take(), "sound");
    EXPECT_EQ(sounds,
              c.expectedTaken ? std::vector<std::string>{"sound Sounds_ore_change"} : std::vector<std::string>{});
    // Staying in contact while the pile grows takes no more.
    Fill(g.collectAreaOres, 3, OreType::Iron);
    const size_t held = worker->carryOre.size();
    // Half a second of contact. The vehicle that took 4 still has room for 6, so it is the lack of
    // a new entry that stops the loading.
    for (int i = 0; i < 5; ++i) {
      area->OnCollisionStay(Contact(c.party));
      te.engine().Step(0.1);
    }
    EXPECT_EQ(worker->carryOre.size(), held);
    area->OnCollisionExit(Contact(c.party));
    worker->carryOre.clear();
    g.collectAreaOres.clear();
    Take();
  }
}

TEST_F(CollectAreaTest, TheFirstTouchOfAFullPileEndsThePickUpStepsOfTheTutorial) {
  struct Case {
    int step;
    int pile;
    int expectedStep;
  };
  // An empty pile ends no step even at 10006, and 10007 is not a pick-up step although its ore is
  // taken.
  const Case cases[] = {{10006, 5, 10007}, {10023, 1, 10024}, {10006, 0, 10006}, {10007, 5, 10007}, {0, 5, 0}};
  auto& storage = Models().Storage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    storage.SetguideSubStep(c.step);
    Fill(game().collectAreaOres, c.pile, OreType::Iron);
    Take();
    area->OnCollisionEnter(Contact(kVehicle));
    EXPECT_EQ(storage.guideSubStep(), c.expectedStep);
    const auto t = Take();
    std::vector<std::string> hook;
    // Keeps the lines whose order matters and cuts each at its payload, so both guide events read
    // "event guide"; their step numbers are checked separately.
    for (const auto& l : t)
      if (l.rfind("guide ", 0) == 0 || l.rfind("board ", 0) == 0 || l.rfind("event guide", 0) == 0 ||
          l.rfind("sound", 0) == 0)
        hook.push_back(l.substr(0, l.find(" {")));
    if (c.expectedStep != c.step) {
      // Hidden, logged, stored and shown (the board logs the next step's start) before the pick-up.
      EXPECT_EQ(hook, (std::vector<std::string>{"guide HideGuideLine", "guide HideArrow CollectArea", "event guide",
                                                "board CheckGuide 1", "event guide", "sound Sounds_ore_change"}));
      const auto events = Only(t, "event guide");
      ASSERT_EQ(events.size(), 2u);
      EXPECT_NE(events[0].find("\"type\":\"guide_end\""), std::string::npos) << events[0];
      EXPECT_NE(events[0].find("\"step\":\"" + std::to_string(c.step) + "\""), std::string::npos) << events[0];
      EXPECT_NE(events[1].find("\"step\":\"" + std::to_string(c.expectedStep) + "\""), std::string::npos) << events[1];
    } else {
      EXPECT_TRUE(Only(t, "guide").empty());
      EXPECT_TRUE(Only(t, "board").empty());
    }
    area->OnCollisionExit(Contact(kVehicle));
    worker->carryOre.clear();
    game().collectAreaOres.clear();
  }
}

TEST_F(CollectAreaTest, AFullWorkerAgainstThePileSeesTheCapacityTipEachStayPeriodUntilItLeaves) {
  Fill(worker->carryOre, 10, OreType::Iron);
  Fill(game().collectAreaOres, 2, OreType::Iron);
  area->OnCollisionEnter(Contact(kWorker));
  // The stay period is 3 s: nothing shows at 2.9 s, the first tip is there by 3.1 s and the second
  // by 6.1 s.
  Run(2.9);
  EXPECT_TRUE(Only(Take(), "tip").empty());
  Run(0.2);
  const std::string tip = "tip show Worker " + localization::Localization::Get("MAX CAPACITY") + " 0";
  EXPECT_EQ(Only(Take(), "tip"), std::vector<std::string>{tip});
  Run(3.0);
  EXPECT_EQ(Only(Take(), "tip"), std::vector<std::string>{tip});
  area->OnCollisionExit(Contact(kWorker));
  EXPECT_EQ(Only(Take(), "tip"), std::vector<std::string>{"tip hide"});
  // With room left no tip shows.
  worker->carryOre.pop_back();
  area->OnCollisionEnter(Contact(kVehicle));
  // Entering with 9 carried took one item and filled the worker to 10, so one is removed again to
  // leave room when the stay period ends.
  worker->carryOre.pop_back();
  Run(3.1);
  EXPECT_TRUE(Only(Take(), "tip show").empty());
}

}  // namespace
}  // namespace game::test

/*
 * Drives ore items through the moves between collect area, carriers, converter, trucks and waiting
 * piles. TransferOres changes both lists during the call and then flies the items over several
 * frames, so the tests check lists, marks and labels first, and check positions, sounds and
 * callbacks after the flights settle. The flight tests fix the timing and the cases where an item
 * or parent is lost. The later sections apply the same move to pick-ups, drop-offs, conversion and
 * sales, where free room and item kind decide what goes. Table-driven tests share one fixture
 * across their rows, so stacks, marks and log have to be emptied between rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TransferFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/models/DailyQuestModel.h"
#include "game/world/AnimManager.h"

namespace game::test {
namespace {

using engine::Vector3;
// Taken from the model, so the expected slots follow a change of its layout constants.
constexpr Vector3 kScale = GameModel::kOreItemScale;
constexpr Vector3 kRaw = GameModel::kRawOreSpacing;
constexpr Vector3 kProcessed = GameModel::kProcessedOreSpacing;
// Length of one simulated frame. Times are compared with a tolerance of one and a half frames,
// since callbacks can run only on a frame.
constexpr float kFrame = 1.0f / 60.0f;

using Marks = std::set<SaveTriggerType>;

// ---- the flight ----

TEST_F(TransferTest, ABatchStaggersItsFlightsAndReportsOnceAfterTheLastLanding) {
  struct Case {
    int count;
    float lastStart;
    float lastLanding;
  };
  // Starts are 0.04 s apart and a flight takes 0.4 s. For 20 items the last one starts at 19 *
  // 0.04 = 0.76 s and lands at 1.16 s.
  const Case cases[] = {{1, 0.0f, 0.4f}, {3, 0.08f, 0.48f}, {20, 0.76f, 1.16f}};
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    GameModel::OreStack source, target;
    Fill(source, c.count, 100, OreType::Iron);
    // A handle copied before the move, because the source is empty afterwards.
    const auto formerTop = source.back();
    engine::Transform* parent = Node("target");
    std::vector<float> starts;
    std::vector<float> finishes;
    const float t0 = engine::Time::time();
    g.TransferOres(
        {6, 6, kScale, kRaw}, source, target, parent, c.count, 0,
        [&](bool ok) {
          EXPECT_TRUE(ok);
          finishes.push_back(engine::Time::time() - t0);
        },
        [&] { starts.push_back(engine::Time::time() - t0); });
    // The lists change at once, the former top first.
    EXPECT_TRUE(source.empty());
    ASSERT_EQ(target.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(target.front(), formerTop);
    // Even the item with no delay reports its start on a later frame and not inside the call.
    EXPECT_TRUE(starts.empty());
    // Stops two frames before the last landing, where a batch of more than one has already landed
    // some items. A report made per item or on the first landing would show up here.
    te.Seconds(c.lastLanding - 2 * kFrame);
    EXPECT_TRUE(finishes.empty()) << "not before the last landing";
    te.Seconds(4 * kFrame);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_NEAR(finishes[0], c.lastLanding, 1.5f * kFrame);
    ASSERT_EQ(starts.size(), static_cast<size_t>(c.count));
    for (size_t k = 0; k < starts.size(); ++k)
      EXPECT_NEAR(starts[k], 0.04f * static_cast<float>(k), 1.5f * kFrame) << k;
    EXPECT_NEAR(starts.back(), c.lastStart, 1.5f * kFrame);
    for (int k = 0; k < c.count; ++k) {
      // Landing attaches the item to the target parent. The k-th item taken from the top ends in
      // slot k, so the pile comes out in reverse order.
      EXPECT_EQ(target[static_cast<size_t>(k)]->transform()->parent(), parent);
      ExpectNearV(target[static_cast<size_t>(k)]->transform()->localPosition(),
                  GameModel::GridSlot(k, {6, 6, kScale, kRaw}));
    }
    // Waits past the end to catch a second report from the same batch.
    te.Seconds(0.5);
    EXPECT_EQ(finishes.size(), 1u);
  }
}

TEST_F(TransferTest, WhenNothingMovesBothCallbacksRunAtOnceInOrder) {
  auto& g = Models().Game();
  struct Case {
    const char* name;
    int sourceCount;
    int max;
  };
  const Case cases[] = {{"no room asked", 3, 0}, {"negative count", 3, -2}, {"empty source", 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameModel::OreStack source, target;
    Fill(source, c.sourceCount, 1, OreType::Iron);
    std::vector<std::string> calls;
    g.TransferOres(
        {6, 6, kScale, kRaw}, source, target, Node("t"), c.max, 0,
        [&](bool ok) { calls.push_back(ok ? "finish true" : "finish false"); }, [&] { calls.push_back("start"); });
    // Both callbacks have run by the time the call returns, start before finish, and finish
    // reports true. A caller that chains work on the finish callback therefore continues even when
    // nothing could move.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "finish true"}));
    EXPECT_EQ(source.size(), static_cast<size_t>(c.sourceCount));
    EXPECT_TRUE(target.empty());
  }
}

TEST_F(TransferTest, DestroyedEntriesOfTheSourceAreDroppedAndNotCounted) {
  auto& g = Models().Game();
  GameModel::OreStack source, target;
  Fill(source, 4, 1, OreType::Iron);  // ids 1..4, top 4
  // Index 2 holds id 3, so the gap lies between the two items that should move.
  te.scene().Destroy(source[2]->gameObject());
  te.Frames(1);
  // Asks for two and gets two live items, 4 and 2: the lost entry uses up none of the count. Both
  // callbacks may be null.
  g.TransferOres({6, 6, kScale, kRaw}, source, target, Node("t"), 2, 0, nullptr, nullptr);
  EXPECT_EQ(Ids(target), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(Ids(source), (std::vector<int32_t>{1}));
}

TEST_F(TransferTest, TheFlightArcsOverTheStraightLineAndMeetsAMovingSlot) {
  OreItem* item = MakeItem(OreType::Iron, 1);
  item->transform()->SetPosition({0, 0, 0});
  engine::Transform* parent = Node("truck");
  parent->SetPosition({10, 0, 0});
  bool landed = false;
  // Calls the animation directly with a duration of 1 s and no delay, so progress can be worked
  // out from the frame count.
  AnimManager::Instance().playOreAnim(
      item, parent, {0, 0, 0}, 1.0f, 0.0f, [&] { landed = true; }, nullptr);
  te.Frames(30);  // half the time; the out-quad value is 0.75
  // At half time the out-quad easing gives 1 - 0.5 * 0.5 = 0.75. That puts the item at x = 7.5 and
  // at a height of 4 * (0.75 - 0.5625) = 0.75 above the straight line.
  const float t = 0.75f;
  ExpectNearV(item->transform()->position(), {10.0f * t, 4.0f * (t - t * t), 0.0f}, 1e-3f);
  // The slot is given relative to the parent, so the flight has to end where the parent is now and
  // not where it was at the start.
  parent->SetPosition({10, 0, 4});  // the truck drives on
  te.Frames(30);
  EXPECT_TRUE(landed);
  EXPECT_EQ(item->transform()->parent(), parent);
  ExpectNearV(item->transform()->position(), {10, 0, 4});
  EXPECT_TRUE(item->rb.Get() == nullptr);  // no body here; the physics switch must not need one
}

TEST_F(TransferTest, ANewFlightOfTheSameItemLandsTheOldOneFirst) {
  OreItem* item = MakeItem(OreType::Iron, 1);
  engine::Transform* first = Node("first");
  engine::Transform* second = Node("second");
  std::vector<std::string> calls;
  AnimManager::Instance().playOreAnim(
      item, first, {1, 0, 0}, 0.4f, 0.2f, [&] { calls.push_back("first landed"); },
      [&] { calls.push_back("first started"); });
  // Only 0.05 s of the 0.2 s delay have passed, so the first flight is still waiting when the
  // second one replaces it.
  te.Frames(3);
  AnimManager::Instance().playOreAnim(
      item, second, {2, 0, 0}, 0.4f, 0.0f, [&] { calls.push_back("second landed"); }, nullptr);
  // Cut short before its delay ran out: the start action is skipped, the landing is not.
  EXPECT_EQ(calls, (std::vector<std::string>{"first landed"}));
  // Long enough for the second flight. The first one must not report again or pull the item back
  // to its own parent.
  te.Seconds(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"first landed", "second landed"}));
  EXPECT_EQ(item->transform()->parent(), second);
}

TEST_F(TransferTest, AnItemOrParentLostOnTheWay) {
  struct Case {
    const char* name;
    std::function<void(OreItem*, engine::Transform*)> lose;
    bool finishes;
  };
  // A batch counts its landings. A destroyed item or carrier still counts as landed, so the batch
  // can finish; a released item is taken out of the count's reach, and the finish callback stays
  // silent.
  const Case cases[] = {
      {"item destroyed", [this](OreItem* i, engine::Transform*) { te.scene().Destroy(i->gameObject()); }, true},
      {"carrier destroyed", [this](OreItem*, engine::Transform* p) { te.scene().Destroy(p->gameObject()); }, true},
      // Returned to its pool mid-flight: the flight is dropped, so the batch never reports.
      {"item released", [](OreItem* i, engine::Transform*) { Models().Game().ReleaseOreItem(i); }, false},
  };
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameModel::OreStack source, target;
    Fill(source, 2, 1, OreType::Iron);
    engine::Transform* parent = Node("carrier");
    // Items leave from the top, so the bottom one starts second, at 0.04 s, and would land at 0.44
    // s.
    OreItem* last = source.front().Get();  // flies last
    int finished = 0;
    g.TransferOres(
        {1, 1, kScale, kRaw}, source, target, parent, 2, 0, [&](bool) { ++finished; }, nullptr);
    // At 0.2 s both items are in the air, so the loss hits a running flight and not one that is
    // waiting or has landed.
    te.Seconds(0.2);
    c.lose(last, parent);
    te.Seconds(1.0);
    EXPECT_EQ(finished, c.finishes ? 1 : 0);
    EXPECT_TRUE(te.Errors().empty());
    // The target may still hold an entry for the destroyed item, so the re-lay has to cope with
    // empty handles.
    g.refreshOresLayout(target, {1, 1, kScale, kRaw});  // a re-lay drops what is gone
  }
}

TEST_F(TransferTest, AMissingTargetParentStartsNoFlight) {
  auto& g = Models().Game();
  GameModel::OreStack source, target;
  Fill(source, 1, 1, OreType::Iron);
  const Vector3 before = source[0]->transform()->position();
  int calls = 0;
  // Unlike a move of nothing, this one runs neither callback, so a caller must not rely on the
  // finish callback when the parent can be missing. The item changes lists but stays where it was.
  g.TransferOres(
      {1, 1, kScale, kRaw}, source, target, nullptr, 1, 0, [&](bool) { ++calls; }, [&] { ++calls; });
  EXPECT_EQ(target.size(), 1u) << "the lists still change";
  Settle();
  EXPECT_EQ(calls, 0);
  ExpectNearV(target[0]->transform()->position(), before);
}

// ---- pick-ups ----

enum class PickUpOp { WorkerCollect, WorkerOutput, RobotCollect, RobotOutput };

TEST_F(TransferTest, PickUpsTakeTheTopOfTheSourceUpToTheFreeRoom) {
  struct Case {
    const char* name;
    PickUpOp op;
    int carried, capacity, source;
    int expectedMoved;
    std::vector<std::string> soundsAtOnce;  // played by the call itself
  };
  // The number moved is the smaller of the free room and the source size, and at least zero. With
  // 7 of 10 carried and 20 waiting, 3 move; with 12 of 10 the room is negative and nothing moves.
  const Case cases[] = {
      {"worker at the collect area", PickUpOp::WorkerCollect, 7, 10, 20, 3, {"sound Sounds_ore_change"}},
      {"worker, room for all", PickUpOp::WorkerCollect, 0, 10, 4, 4, {"sound Sounds_ore_change"}},
      {"full worker", PickUpOp::WorkerCollect, 10, 10, 20, 0, {}},
      {"over-full worker", PickUpOp::WorkerCollect, 12, 10, 20, 0, {}},
      {"empty collect area", PickUpOp::WorkerCollect, 2, 10, 0, 0, {}},
      {"worker at the output", PickUpOp::WorkerOutput, 1, 4, 6, 3, {}},
      {"robot at the collect area", PickUpOp::RobotCollect, 2, 5, 9, 3, {}},
      {"robot at the output", PickUpOp::RobotOutput, 0, 5, 2, 2, {}},
      {"full robot", PickUpOp::RobotOutput, 5, 5, 2, 0, {}},
  };
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool robotCarries = c.op == PickUpOp::RobotCollect || c.op == PickUpOp::RobotOutput;
    const bool fromOutput = c.op == PickUpOp::WorkerOutput || c.op == PickUpOp::RobotOutput;
    RobotCtrl* robot = robotCarries ? MakeRobot(c.capacity) : nullptr;
    // The worker is shared by all rows, so its stack, flag and capacity are set afresh; a robot is
    // made new for each row that needs one.
    worker->carryOre.clear();
    worker->SetCarrying(false);
    worker->maxCarryOreCount = c.capacity;
    // A 1 by 1 grid turns the load into a single column, so the item at index k lies k layers up.
    worker->gridWidth = 1;
    worker->gridHeight = 1;
    GameModel::OreStack& carried = robot ? robot->carryOre : worker->carryOre;
    engine::Transform* back = robot ? robot->carryOreParent.Get() : worker->carryOreParent.Get();
    GameModel::OreStack& source = fromOutput ? g.processOutOres : g.collectAreaOres;
    source.clear();
    const OreType type = fromOutput ? OreType::GoldProcess : OreType::Copper;
    Fill(carried, c.carried, 1000, type);
    // Ids count up from 0 at the bottom, so the k-th item taken from the top has the id source - 1
    // - k. The carried items start at 1000 and cannot be mistaken for moved ones.
    Fill(source, c.source, 0, type);
    const Vector3 spacing = fromOutput ? kProcessed : kRaw;
    // The items that stay keep their slots.
    if (fromOutput)
      g.refreshOresLayout(source, {6, 6, kScale, kProcessed});
    else
      g.RefreshOresVisibility(&source, 0);
    // Drops what the preparation above marked or logged, so the checks see just the pick-up.
    g.saves.dirtyCollectTypes.clear();
    Take();

    switch (c.op) {
      case PickUpOp::WorkerCollect: g.carryCollectOre(); break;
      case PickUpOp::WorkerOutput: g.carryProcessOre(); break;
      case PickUpOp::RobotCollect: g.RobotCarryCollectOre(robot); break;
      case PickUpOp::RobotOutput: g.RobotCarryProcessOre(robot); break;
    }
    // The collect sound belongs to the call itself and is heard only from a worker who takes
    // something. The other sounds come with the flights.
    EXPECT_EQ(Lines(Take(), "sound"), c.soundsAtOnce);
    ASSERT_EQ(carried.size(), static_cast<size_t>(c.carried + c.expectedMoved));
    ASSERT_EQ(source.size(), static_cast<size_t>(c.source - c.expectedMoved));
    for (int k = 0; k < c.expectedMoved; ++k)
      EXPECT_EQ(carried[static_cast<size_t>(c.carried + k)]->id, c.source - 1 - k);
    // The flag is raised by a move and not by the size of the stack: the full worker holds ten
    // items, but takes none and still reads false.
    const bool carries = !carried.empty() && c.expectedMoved > 0;
    EXPECT_EQ(robot ? robot->isCarrying : worker->isCarrying, carries);
    EXPECT_TRUE(g.saves.dirtyCollectTypes.empty()) << "a pick-up marks nothing";

    Settle();
    const auto later = Take();
    const bool workerFeedback = !robotCarries && c.expectedMoved > 0;
    // The worker gets one sound for each item moved; a robot moves its items silently.
    EXPECT_EQ(Lines(later, "sound").size(), workerFeedback ? static_cast<size_t>(c.expectedMoved) : 0u);
    for (const auto& s : Lines(later, "sound")) EXPECT_EQ(s, "sound Sounds_resource_in");
    // Flight starts 0.04 s apart against a 0.1 s throttle: at most one vibration per 0.1 s.
    const size_t vibrations = Lines(later, "vibrate").size();
    if (workerFeedback) {
      EXPECT_GE(vibrations, 1u);
      // Three items start within 0.08 s, so the limit is a single vibration. Four items spread
      // over 0.12 s allow 0.12 / 0.1, cut to 1, plus the first one: 2.
      EXPECT_LE(vibrations, static_cast<size_t>((c.expectedMoved - 1) * 0.04 / 0.1) + 1);
    } else {
      EXPECT_EQ(vibrations, 0u);
    }
    for (int k = 0; k < c.expectedMoved; ++k) {
      OreItem* item = carried[static_cast<size_t>(c.carried + k)].Get();
      EXPECT_EQ(item->transform()->parent(), back);
      ExpectNearV(item->transform()->localPosition(), GameModel::GridSlot(c.carried + k, {1, 1, kScale, spacing}));
    }
    // Taking from the top leaves the indices of the others unchanged, so the remaining items must
    // still be in the slots laid out before the call.
    for (size_t i = 0; i < source.size(); ++i)
      ExpectNearV(source[i]->transform()->localPosition(),
                  GameModel::GridSlot(static_cast<int32_t>(i), {6, 6, kScale, spacing}));
    carried.clear();
    source.clear();
  }
}

TEST_F(TransferTest, PickUpsNeedTheirCarrierAndTheOutputZone) {
  auto& g = Models().Game();
  Fill(g.collectAreaOres, 3, 0, OreType::Iron);
  Fill(g.processOutOres, 3, 10, OreType::IronProcess);
  g.RobotCarryCollectOre(nullptr);
  g.RobotCarryProcessOre(nullptr);
  // The output zone is removed while the worker is still on the board, so the zone alone explains
  // why neither carrier takes anything.
  board->ProcessCollider->ProcessOutTrigger = nullptr;
  g.carryProcessOre();
  g.RobotCarryProcessOre(MakeRobot(5));
  board->PlayerCtrl = nullptr;
  g.carryCollectOre();
  EXPECT_EQ(g.collectAreaOres.size(), 3u);
  EXPECT_EQ(g.processOutOres.size(), 3u);
  // No sound, vibration or message either: a refused pick-up leaves no trace in the log.
  EXPECT_TRUE(Take().empty());
}

TEST_F(TransferTest, APickUpFromTheCollectAreaReLaysWhatStays) {
  auto& g = Models().Game();
  Fill(g.collectAreaOres, 5, 0, OreType::Iron);
  g.RefreshOresVisibility(&g.collectAreaOres, 0);
  te.scene().Destroy(g.collectAreaOres[2]->gameObject());
  te.Frames(1);
  // Room for one item, so the worker takes id 4 and the gap left by id 2 is among the items that
  // stay.
  worker->maxCarryOreCount = 1;
  g.carryCollectOre();
  EXPECT_EQ(Ids(worker->carryOre), (std::vector<int32_t>{4}));
  ASSERT_EQ(Ids(g.collectAreaOres), (std::vector<int32_t>{0, 1, 3}));
  // Id 3 was laid in slot 3 and has moved down to slot 2.
  ExpectNearV(g.collectAreaOres[2]->transform()->localPosition(), GameModel::GridSlot(2, {6, 6, kScale, kRaw}));
}

// ---- drop-off into the converter ----

TEST_F(TransferTest, DropOffTakesOnlyConvertibleItemsTopFirstIntoTheFreeInputSlots) {
  struct Case {
    const char* name;
    bool robot;
  };
  for (const Case& c : {Case{"worker", false}, Case{"robot", true}}) {
    SCOPED_TRACE(c.name);
    auto& g = Models().Game();
    RobotCtrl* robot = c.robot ? MakeRobot(5) : nullptr;
    GameModel::OreStack& carried = robot ? robot->carryOre : worker->carryOre;
    // 55 of 60 slots are taken, which leaves room for five, more than the load offers. What stays
    // behind is therefore decided by kind and not by room.
    Fill(g.processInputOres, 55, 500, OreType::Iron, OreType::IronProcess);
    input->max_progress = 60;
    carried.emplace_back(MakeItem(OreType::Iron, 1, OreType::IronProcess));  // A
    carried.emplace_back(MakeItem(OreType::Stone5, 2));                      // B: does not convert
    carried.emplace_back(MakeItem(OreType::Gold, 3, OreType::GoldProcess));  // C
    g.saves.dirtyCollectTypes.clear();
    Take();

    if (robot)
      g.RobotProcessInputOresFunc(robot);
    else
      g.processInputOresFunc();

    ASSERT_EQ(g.processInputOres.size(), 57u);
    // C was on top and goes first, then A. B lies between them and is skipped without stopping the
    // search.
    EXPECT_EQ(g.processInputOres[55]->id, 3);
    EXPECT_EQ(g.processInputOres[56]->id, 1);
    EXPECT_EQ(Ids(carried), (std::vector<int32_t>{2}));
    // B moves from index 1 to index 0 and is laid in its new slot during the call, before any
    // flight has landed.
    ExpectNearV(carried[0]->transform()->localPosition(), GameModel::GridSlot(0, {1, 1, kScale, kRaw}));
    // The flag follows what is left after the move, so one item that does not convert keeps the
    // carrier carrying.
    EXPECT_EQ(robot ? robot->isCarrying : worker->isCarrying, true);
    // Two save types are marked, one for each list that changed; the carrier's load is saved under
    // Collect.
    EXPECT_EQ(g.saves.dirtyCollectTypes, (Marks{SaveTriggerType::Collect, SaveTriggerType::ProcessInput}));
    EXPECT_EQ(input->progressText, "57/60");
    EXPECT_TRUE(Take().empty()) << "the sounds come with the flights";
    // Knocked off its slot meanwhile: the worker's stack is laid again when the last item lands.
    carried[0]->transform()->SetLocalPosition({5, 5, 5});

    Settle();
    const auto later = Take();
    const std::vector<std::string> none;
    const std::vector<std::string> twoOut = {"sound Sounds_resource_out", "sound Sounds_resource_out"};
    // The two starts are 0.04 s apart, inside the 0.1 s vibration throttle, so the second one is
    // swallowed while both sounds play.
    const std::vector<std::string> oneVibration = {"vibrate 20 50"};
    EXPECT_EQ(Lines(later, "sound"), robot ? none : twoOut);
    EXPECT_EQ(Lines(later, "vibrate"), robot ? none : oneVibration);
    // The second re-lay on the last landing is done for the worker alone; the robot's item stays
    // where the test pushed it.
    ExpectNearV(carried[0]->transform()->localPosition(),
                robot ? Vector3{5, 5, 5} : GameModel::GridSlot(0, {1, 1, kScale, kRaw}));
    EXPECT_EQ(g.processInputOres[55]->transform()->parent(), input->oresParent.Get());
    ExpectNearV(g.processInputOres[55]->transform()->localPosition(), GameModel::GridSlot(55, {6, 6, kScale, kRaw}));
    ExpectNearV(g.processInputOres[56]->transform()->localPosition(), GameModel::GridSlot(56, {6, 6, kScale, kRaw}));
    g.processInputOres.clear();
    carried.clear();
  }
}

TEST_F(TransferTest, DropOffThatTakesNothingChangesNothing) {
  struct Case {
    const char* name;
    int inputCount;
    int capacity;
    std::vector<OreType> processOuts;  // of the carried items, bottom first
    int expectedLeft;
    bool carryingAfter;
  };
  // An item converts when its processOut is something other than None; the ore type does not
  // decide it, as the same Stone4 items are used throughout. The count of 61 against 60 gives
  // negative room, which has to count as no room.
  const Case cases[] = {
      {"only items that do not convert", 0, 60, {OreType::None, OreType::None}, 2, false},
      {"input full", 60, 60, {OreType::IronProcess}, 1, false},
      {"capacity below the count", 61, 60, {OreType::IronProcess}, 1, false},
      {"carries nothing", 0, 60, {}, 0, false},
  };
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(g.processInputOres, c.inputCount, 500, OreType::Iron, OreType::IronProcess);
    input->max_progress = c.capacity;
    // A marker text: it survives only if the label is not written again, even with an equal value.
    input->progressText = "untouched";
    int id = 1;
    for (OreType out : c.processOuts) worker->carryOre.emplace_back(MakeItem(OreType::Stone4, id++, out));
    g.saves.dirtyCollectTypes.clear();
    Take();
    g.processInputOresFunc();
    Settle();
    EXPECT_EQ(worker->carryOre.size(), static_cast<size_t>(c.expectedLeft));
    EXPECT_EQ(g.processInputOres.size(), static_cast<size_t>(c.inputCount));
    EXPECT_TRUE(g.saves.dirtyCollectTypes.empty());
    EXPECT_EQ(input->progressText, "untouched");
    EXPECT_TRUE(Take().empty());
    // The flag is not derived from the stack when nothing moves: items are still carried in three
    // of the rows, yet it stays false.
    EXPECT_FALSE(worker->isCarrying);
    g.processInputOres.clear();
    worker->carryOre.clear();
  }
}

TEST_F(TransferTest, ADropOffOfTheWholeLoadLeavesTheCarrierEmptyHanded) {
  auto& g = Models().Game();
  worker->SetCarrying(true);
  Fill(worker->carryOre, 3, 1, OreType::Copper, OreType::CopperProcess);
  // The list, the flag and the input order are checked with no frames run, so all three must
  // change inside the call and not on landing.
  g.processInputOresFunc();
  EXPECT_TRUE(worker->carryOre.empty());
  EXPECT_FALSE(worker->isCarrying);
  EXPECT_EQ(Ids(g.processInputOres), (std::vector<int32_t>{3, 2, 1}));
}

// ---- conversion ----

TEST_F(TransferTest, ADestroyedTopInputItemIsDroppedLoggedAndProducesNothing) {
  auto& g = Models().Game();
  Fill(g.processInputOres, 2, 1, OreType::Iron, OreType::IronProcess);
  te.scene().Destroy(g.processInputOres.back()->gameObject());
  // After this frame the top handle is empty, though its entry still sits in the list.
  te.Frames(1);
  Take();
  g.converProcessInputOres();
  // One step uses up the lost entry and does not go on to the item below it, which waits for the
  // next step.
  EXPECT_EQ(Ids(g.processInputOres), (std::vector<int32_t>{1}));
  EXPECT_TRUE(g.processOutOres.empty());
  const auto errors = te.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("converProcessInputOres ?? inputItem==null??"), std::string::npos);
  // Both lists are marked although the output gained nothing, and the label is brought up to date
  // as well.
  EXPECT_EQ(g.saves.dirtyCollectTypes, (Marks{SaveTriggerType::ProcessInput, SaveTriggerType::ProcessOut}));
  EXPECT_EQ(input->progressText, "1/60");
  EXPECT_TRUE(Lines(Take(), "msg").empty()) << "no task or quest progress for nothing converted";
  // Quest 4 has no record until a conversion makes progress on it, so null shows that no progress
  // was counted.
  EXPECT_EQ(Models().DailyQuest().GetDailyQuestSaveModel(4), nullptr);
}

TEST_F(TransferTest, AConversionOnAnEmptyInputDoesNothing) {
  auto& g = Models().Game();
  g.converProcessInputOres();
  // An empty input is a normal state: it is neither logged as an error nor marked for saving.
  EXPECT_TRUE(g.saves.dirtyCollectTypes.empty());
  EXPECT_TRUE(te.Errors().empty());
}

// ---- the sale points ----

TEST_F(TransferTest, SellingFillsTheParkedTruckThenTheWaitingPile) {
  struct Case {
    const char* name;
    bool processedPoint;
    bool robot;
    bool carReady;
    int truckBefore, capacity;
    int expectedTruck, expectedRemain;
  };
  // The truck takes up to its free room and the rest goes to the waiting pile. With 1 of 3 loaded
  // and three items to sell, two go to the truck and one waits. A truck that is away has no room
  // at all, whatever its capacity.
  const Case cases[] = {
      {"worker, raw, batch larger than the room", false, false, true, 1, 3, 3, 1},
      {"worker, raw, truck away", false, false, false, 0, 3, 0, 3},
      {"robot, raw", false, true, true, 0, 10, 3, 0},
      {"worker, processed", true, false, true, 0, 2, 2, 1},
      {"robot, processed, truck full", true, true, true, 2, 2, 2, 3},
  };
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RobotCtrl* robot = c.robot ? MakeRobot(5) : nullptr;
    GameModel::OreStack& carried = robot ? robot->carryOre : worker->carryOre;
    GameModel::OreStack& truck = c.processedPoint ? g.onProcessSaleOres : g.onSaleOres;
    GameModel::OreStack& remain = c.processedPoint ? g.onProcessSaleRemainOres : g.onSaleRemainOres;
    // Each point sells its own kind: the raw point takes ore that has not been processed, here
    // even a stone type, and the processed point takes converted items. The other kind stays with
    // the carrier.
    const OreType sold = c.processedPoint ? OreType::CopperProcess : OreType::Stone6;
    const OreType kept = c.processedPoint ? OreType::Gold : OreType::GoldProcess;
    Fill(truck, c.truckBefore, 900, sold);
    // Bottom to top: sold 1, kept 2, sold 3, sold 4.
    carried.emplace_back(MakeItem(sold, 1));
    carried.emplace_back(MakeItem(kept, 2));
    carried.emplace_back(MakeItem(sold, 3));
    carried.emplace_back(MakeItem(sold, 4));
    if (robot)
      robot->SetCarrying(true);
    else
      worker->SetCarrying(true);
    const Vector3 spacing = c.processedPoint ? kProcessed : kRaw;
    engine::Transform* truckParent = c.processedPoint ? processSale->saleOreParent.Get() : sale->saleOreParent.Get();
    engine::Transform* remainParent =
        c.processedPoint ? processSale->saleRemainParent.Get() : sale->saleRemainParent.Get();
    if (c.processedPoint) {
      processSale->carReady = c.carReady;
      processSale->max_progress = c.capacity;
    } else {
      sale->carReady = c.carReady;
      sale->max_progress = c.capacity;
    }
    g.saves.dirtyCollectTypes.clear();
    Take();

    // The robot is sold for through the model, the worker through the sale point itself; both ways
    // must end in the same lists, marks and labels.
    if (robot) {
      if (c.processedPoint)
        g.RobotSaleProcessOre(robot);
      else
        g.RobotSaleCollectOre(robot);
    } else if (c.processedPoint) {
      processSale->saleCollectOre();
    } else {
      sale->saleCollectOre();
    }

    ASSERT_EQ(truck.size(), static_cast<size_t>(c.expectedTruck));
    ASSERT_EQ(remain.size(), static_cast<size_t>(c.expectedRemain));
    // The top item goes first: into the truck while it has room.
    std::vector<int32_t> order = Ids(truck);
    // Cuts off the items that were on the truck before, leaving the new ones in loading order.
    order.erase(order.begin(), order.begin() + c.truckBefore);
    for (int32_t id : Ids(remain)) order.push_back(id);
    // Read across truck and pile, the order is one run from the top of the load downwards, with id
    // 2 left out.
    EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 1}));
    EXPECT_EQ(Ids(carried), (std::vector<int32_t>{2}));
    ExpectNearV(carried[0]->transform()->localPosition(), GameModel::GridSlot(0, {1, 1, kScale, spacing}));
    EXPECT_EQ(robot ? robot->isCarrying : worker->isCarrying, true) << "still carries the other kind";
    // The marks do not depend on where the items went: the truck is marked even when it was full,
    // and the waiting pile even when it received nothing.
    const Marks expectedMarks =
        c.processedPoint
            ? Marks{SaveTriggerType::ProcessOut, SaveTriggerType::ProcessSale, SaveTriggerType::ProcessSaleRemain}
            : Marks{SaveTriggerType::Collect, SaveTriggerType::Sale, SaveTriggerType::SaleRemain};
    EXPECT_EQ(g.saves.dirtyCollectTypes, expectedMarks);
    // The label counts the truck alone, so items on the waiting pile do not appear in it.
    const std::string label = std::to_string(c.expectedTruck) + "/" + std::to_string(c.capacity);
    EXPECT_EQ(c.processedPoint ? processSale->progressText : sale->progressText, label);

    Settle();
    const auto later = Take();
    EXPECT_EQ(Lines(later, "sound").size(), robot ? 0u : 3u);
    for (const auto& s : Lines(later, "sound")) EXPECT_EQ(s, "sound Sounds_resource_out");
    // A sale may fly as two batches, to truck and pile, but their starts fall within 0.08 s, so
    // the throttle lets one vibration through.
    EXPECT_EQ(Lines(later, "vibrate").size(), robot ? 0u : 1u);
    // Starts after the items put there by the preparation, which were never laid out.
    for (size_t i = static_cast<size_t>(c.truckBefore); i < truck.size(); ++i) {
      EXPECT_EQ(truck[i]->transform()->parent(), truckParent);
      ExpectNearV(truck[i]->transform()->localPosition(),
                  GameModel::GridSlot(static_cast<int32_t>(i), {6, 6, kScale, spacing}));
    }
    for (size_t i = 0; i < remain.size(); ++i) {
      EXPECT_EQ(remain[i]->transform()->parent(), remainParent);
      ExpectNearV(remain[i]->transform()->localPosition(),
                  GameModel::GridSlot(static_cast<int32_t>(i), {6, 6, kScale, spacing}));
    }
    // These stacks belong to the model and outlive the row, so leftovers would change the next
    // row's room.
    truck.clear();
    remain.clear();
    carried.clear();
  }
}

TEST_F(TransferTest, SellingTheWholeLoadClearsTheCarryingFlag) {
  auto& g = Models().Game();
  sale->carReady = true;
  sale->max_progress = 10;
  worker->SetCarrying(true);
  Fill(worker->carryOre, 2, 1, OreType::Iron);
  sale->saleCollectOre();
  // The load and the flag are settled inside the call, while both items are still on their way to
  // the truck.
  EXPECT_TRUE(worker->carryOre.empty());
  EXPECT_FALSE(worker->isCarrying);
  EXPECT_EQ(g.onSaleOres.size(), 2u);
}

TEST_F(TransferTest, ASaleWithoutItemsOfThePointsKindChangesNothing) {
  auto& g = Models().Game();
  sale->carReady = true;
  sale->max_progress = 10;
  sale->progressText = "untouched";
  // Converted items at the raw sale point: the truck is ready and has room, so the kind alone is
  // what stops the sale.
  Fill(worker->carryOre, 2, 1, OreType::IronProcess);
  sale->saleCollectOre();
  worker->carryOre.clear();
  sale->saleCollectOre();  // empty stack
  board->PlayerCtrl = nullptr;
  RobotCtrl* robot = MakeRobot(5);
  // Iron would be accepted here, so the missing worker is the one reason the robot sells nothing.
  Fill(robot->carryOre, 2, 10, OreType::Iron);
  g.RobotSaleCollectOre(robot);  // no worker in the level: nothing, also for a robot
  EXPECT_EQ(robot->carryOre.size(), 2u);
  EXPECT_TRUE(g.onSaleOres.empty());
  EXPECT_TRUE(g.saves.dirtyCollectTypes.empty());
  EXPECT_EQ(sale->progressText, "untouched");
  Settle();
  EXPECT_TRUE(Take().empty());
}

TEST_F(TransferTest, AParkedTruckPullsWhatFitsFromTheTopOfTheWaitingPile) {
  struct Case {
    const char* name;
    bool processedPoint;
    int truckBefore, capacity, remainBefore;
    int expectedPulled;
  };
  // The truck pulls the smaller of its free room and the pile. With 1 of 3 loaded and five
  // waiting, it takes two: ids 4 and 3, from the top.
  const Case cases[] = {
      {"raw, room for two", false, 1, 3, 5, 2},
      {"processed, pile smaller than the room", true, 0, 6, 2, 2},
      {"raw, full truck", false, 3, 3, 4, 0},
      {"raw, empty pile", false, 0, 3, 0, 0},
  };
  auto& g = Models().Game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameModel::OreStack& truck = c.processedPoint ? g.onProcessSaleOres : g.onSaleOres;
    GameModel::OreStack& remain = c.processedPoint ? g.onProcessSaleRemainOres : g.onSaleRemainOres;
    Fill(truck, c.truckBefore, 900, OreType::Iron);
    Fill(remain, c.remainBefore, 0, OreType::Iron);
    if (c.processedPoint)
      processSale->max_progress = c.capacity;
    else
      sale->max_progress = c.capacity;
    // The marks left by the previous row have to go, since two rows expect none at all.
    g.saves.dirtyCollectTypes.clear();

    if (c.processedPoint)
      processSale->saleRemainCollcetOre();
    else
      sale->saleRemainCollcetOre();

    ASSERT_EQ(truck.size(), static_cast<size_t>(c.truckBefore + c.expectedPulled));
    EXPECT_EQ(remain.size(), static_cast<size_t>(c.remainBefore - c.expectedPulled));
    for (int k = 0; k < c.expectedPulled; ++k)
      EXPECT_EQ(truck[static_cast<size_t>(c.truckBefore + k)]->id, c.remainBefore - 1 - k);
    // Nothing pulled means nothing marked; otherwise just the two lists of this sale point are
    // marked, as no carrier takes part.
    const Marks expected = c.expectedPulled == 0 ? Marks{}
                           : c.processedPoint ? Marks{SaveTriggerType::ProcessSale, SaveTriggerType::ProcessSaleRemain}
                                              : Marks{SaveTriggerType::Sale, SaveTriggerType::SaleRemain};
    EXPECT_EQ(g.saves.dirtyCollectTypes, expected);
    Settle();
    const Vector3 spacing = c.processedPoint ? kProcessed : kRaw;
    // Pulled items continue the truck's slots after those already loaded, so with one item on
    // board the first arrival lands in slot 1.
    for (int k = 0; k < c.expectedPulled; ++k)
      ExpectNearV(truck[static_cast<size_t>(c.truckBefore + k)]->transform()->localPosition(),
                  GameModel::GridSlot(c.truckBefore + k, {6, 6, kScale, spacing}));
    // This move belongs to the truck and not to the worker, so it makes no sound.
    EXPECT_TRUE(Lines(Take(), "sound").empty());
    truck.clear();
    remain.clear();
  }
}

}  // namespace
}  // namespace game::test

/*
 * Builds a fresh vehicle under the level board, changes its state by hand or by stepping frames,
 * and checks head switching, driving, collecting loose items and the tutorial steps tied to
 * collecting. A recording subclass turns the sound calls into text that tests can compare. The
 * collecting fixture extends the vehicle fixture with shipped pools, a collect area and a mounted
 * collector head. The vehicle's start runs on the first frame after it is made, so tests step one
 * frame before relying on its state. Take() hands over the message log and empties it, so tests
 * call it just before the action they measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "../support/ScriptedStick.h"
#include "engine/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "framework/message/GameEvent.h"
#include "game/buff/BuffValues.h"
#include "game/world/GuideCtrl.h"
#include "game/world/PlayerCar.h"
#include "game/zones/CollectCollider.h"
#include "persistence/StorageModel.h"
#include "resources/PoolKinds.h"

namespace game::test {
namespace {

using engine::Vector3;

/// The vehicle with its engine loops and one-shots recorded.
struct RecordingCar : PlayerCar {
  // Holds the clips sounding now: a start inserts, a stop erases, so an empty set means silence.
  std::set<std::string> loops;
  std::vector<std::string> lines;
  std::vector<std::string> oneShots;

 protected:
  // Answers from the recorded set, so the vehicle's own checks see the loops it started through
  // PlayLoop.
  bool LoopPlaying(const char* clip) const override { return loops.count(clip) > 0; }
  void PlayLoop(const char* clip) override {
    loops.insert(clip);
    lines.push_back(std::string("play ") + clip);
  }
  void StopLoop(const char* clip) override {
    loops.erase(clip);
    lines.push_back(std::string("stop ") + clip);
  }
  // Every call is recorded, whatever the interval; it is written with six decimals, so 0.05 reads
  // "0.050000" and expected texts must be built the same way.
  void PlayOneShot(const char* clip, float minInterval) override {
    oneShots.push_back(std::string(clip) + " " + std::to_string(minInterval));
  }
};

class VehicleTest : public RulesTest {
 protected:
  // The base runs first because the level and the stick are built on what it prepares, and the
  // board exists only after MakeLevel.
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
  }
  // The stick was built on the harness's UI, so it goes before the base tears that down.
  void TearDown() override {
    stick.reset();
    RulesTest::TearDown();
  }

  /// A vehicle as the level template builds it, in place of the level's traced one; its start
  /// runs on the next frame.
  RecordingCar* MakeCar() {
    // The fixture's own car pointer is not updated here, so tests must work with the returned
    // vehicle.
    scene().Destroy(car->gameObject());
    engine::GameObject* go = Make("Vehicle", board->transform());
    auto* c = go->AddComponent<RecordingCar>();
    c->rigidbody = go->AddComponent<engine::Rigidbody>();
    // Without gravity the body's velocity holds only what the vehicle or the test writes, which
    // lets tests compare it exactly.
    c->rigidbody->SetUseGravity(false);
    // The inner call makes "model" and the outer one puts "heads" below it, giving the path
    // "model/heads/..." that the tests look up.
    auto* heads = Make("heads", Make("model", go->transform())->transform())->transform();
    auto* drillHead = Make("drillHead", heads)->transform();
    c->drillHeadAnim = Make("drillHeadAnim", drillHead)->transform();
    Make("model", c->drillHeadAnim.Get());
    Make("model_buff", c->drillHeadAnim.Get())->SetActive(false);
    auto* collectHead = Make("collectHead", heads)->transform();
    // The suction mouth sits one unit ahead of the head; the collecting tests measure their
    // distances and angles from this point.
    Make("collect", collectHead)->transform()->SetLocalPosition({0, 0, 1});
    Make("model", collectHead);
    Make("model_buff", collectHead)->SetActive(false);
    auto* crystalHead = Make("crystalHead", heads)->transform();
    c->crystalHeadAnim = Make("crystalHeadAnim", crystalHead)->transform();
    Make("model_buff", c->crystalHeadAnim.Get())->SetActive(false);
    // Pointers to the four wheel fields let one loop fill them; index 0 makes "CarWheel1", index 3
    // "CarWheel4".
    engine::Ref<engine::Transform>* wheels[] = {&c->CarWheel1, &c->CarWheel2, &c->CarWheel3, &c->CarWheel4};
    for (int i = 0; i < 4; ++i) {
      *wheels[i] = Make("CarWheel" + std::to_string(i + 1), go->transform())->transform();
      Make("model", wheels[i]->Get());
      Make("model_buff", wheels[i]->Get())->SetActive(false);
    }
    auto* sparks = Make("ef_attack", go->transform());
    c->ef_attack = sparks->AddComponent<engine::ParticleSystem>();
    sparks->SetActive(false);
    // From here on the board leads to this vehicle instead of the destroyed one.
    board->PlayerCar = c;
    return c;
  }

  // Reads the object's own switch, not that of its parents. The path must exist, since the result
  // of Find is used without a check.
  bool Shown(engine::Transform* carRoot, const char* path) { return carRoot->Find(path)->gameObject()->activeSelf(); }

  std::unique_ptr<ScriptedStick> stick;
};

TEST_F(VehicleTest, InitMountsTheSavedHeadAndParksTheBodyAsleep) {
  // The state is a copy: it has to be changed, written back, and stored before the vehicle's start
  // reads the head from it.
  auto state = Models().Storage().car_state();
  state.headType = ToInt(CarHeadType::Collect);
  Models().Storage().Setcar_state(state);
  RecordingCar* c = MakeCar();
  // A moving body before the start makes the zero velocity below proof that the start stopped it.
  c->rigidbody->SetVelocity({3, 0, 0});
  // Emptied here so that the single head message counted below can only come from the start frame.
  Take();
  te.Frames(1);
  EXPECT_EQ(c->headType, CarHeadType::Collect);
  EXPECT_EQ(Only(Take(), "msg Update_PlayerCar_Head").size(), 1u);
  EXPECT_TRUE(Shown(c->transform(), "model/heads/collectHead"));
  EXPECT_FALSE(Shown(c->transform(), "model/heads/drillHead"));
  EXPECT_EQ(c->rigidbody->velocity(), Vector3::Zero());
  EXPECT_EQ(c->rigidbody->sleepLinearThreshold(), 0.0f);
  EXPECT_EQ(c->rigidbody->sleepAngularThreshold(), 0.0f);
  EXPECT_TRUE(c->rigidbody->IsSleeping());
  EXPECT_TRUE(c->loops.empty());  // parked: no engine loop
  // The values come from the tables and follow "upgrade_attr".
  c->attack = 1;
  // The attack was overwritten with 1 just before, so a match with the table value shows that the
  // message made the vehicle recompute it.
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
  EXPECT_EQ(c->attack, Whole(*game().GetCarDrillAttackV()));
}

// One vehicle runs through all rows, so each row begins with the head and the loops its
// predecessor left. Reordering or removing a row changes what the later ones expect.
TEST_F(VehicleTest, HeadsTable) {
  RecordingCar* c = MakeCar();
  te.Frames(1);
  struct Case {
    CarHeadType head;
    bool aboard;
    bool message;
    std::set<std::string> loops;
  };
  using H = CarHeadType;
  // A loop changes only together with the head. The fifth row boards with the collector already
  // mounted and stays silent; the sixth switches to the crystal head and starts its loop; the
  // seventh replaces that loop with the vacuum's, which the eighth leaves running. None stops the
  // drill's loop and hides every head.
  const Case cases[] = {
      {H::Collect, false, true, {}},
      {H::Collect, false, false, {}},  // the same head: nothing
      {H::Drill, false, true, {}},
      {H::Collect, false, true, {}},
      {H::Collect, true, false, {}},  // the same head: no restart, so no loop here
      {H::Crystal, true, true, {"Sounds_tractor_crystal"}},
      {H::Collect, true, true, {"Sounds_vacuum_cleaner"}},
      {H::Collect, true, false, {"Sounds_vacuum_cleaner"}},
      {H::Drill, true, true, {"Sounds_tractor_drill"}},
      {H::None, true, true, {}},
      {H::Drill, false, true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(ToInt(k.head)) + " aboard " + OnOff(k.aboard));
    // The field is set directly rather than through SetInCar, so any change seen below comes from
    // ChangeHeadType alone.
    worker->inCar = k.aboard;
    Take();
    c->ChangeHeadType(k.head);
    EXPECT_EQ(Only(Take(), "msg Update_PlayerCar_Head").size(), k.message ? 1u : 0u);
    EXPECT_EQ(c->loops, k.loops);
    // Comparing all three heads with the wanted one checks that the old head was hidden too; for
    // None all three must be off.
    EXPECT_EQ(Shown(c->transform(), "model/heads/drillHead"), k.head == H::Drill);
    EXPECT_EQ(Shown(c->transform(), "model/heads/collectHead"), k.head == H::Collect);
    EXPECT_EQ(Shown(c->transform(), "model/heads/crystalHead"), k.head == H::Crystal);
  }
}

TEST_F(VehicleTest, DrivingHasADeadZoneAndOneSpeedAndTurnsTheWheels) {
  RecordingCar* c = MakeCar();
  te.Frames(1);
  // Pinned after the start to give round numbers: 1.2 x 5 is the speed of 6 expected below.
  c->moveSpeed = 5.0f;
  const engine::Quaternion wheel0 = c->CarWheel1->localRotation();
  // A deflection of 0.04 lies inside the dead zone, so the body stays asleep and the wheel does
  // not turn. The loop below shows that 0.05 itself already drives.
  c->Move({0.04f, 0.0f, 0.0f});
  EXPECT_EQ(c->rigidbody->velocity(), Vector3::Zero());
  EXPECT_TRUE(c->rigidbody->IsSleeping());
  EXPECT_EQ(c->CarWheel1->localRotation(), wheel0);
  for (float length : {0.05f, 0.5f, 1.0f}) {
    SCOPED_TRACE(length);
    c->Move({0.0f, 0.0f, length});
    EXPECT_FALSE(c->rigidbody->IsSleeping());
    EXPECT_NEAR(c->rigidbody->velocity().z, 6.0f, 1e-5f);  // 1.2 x moveSpeed
    EXPECT_EQ(c->rigidbody->velocity().y, 0.0f);
  }
  // Each wheel turned about its right axis by moveSpeed x dt x 300 per move.
  const float perMove = 5.0f * engine::Time::deltaTime() * 300.0f;
  // With frames of 1/60 s one move turns a wheel by 5 / 60 x 300 = 25 degrees. Three moves make
  // 75, well below the 180 degrees up to which an angle between two rotations is unambiguous. The
  // move in the dead zone adds nothing.
  const float turned = engine::Quaternion::Angle(wheel0, c->CarWheel1->localRotation());
  EXPECT_NEAR(turned, 3.0f * perMove, 0.05f);
  // A rotation about the right axis leaves that axis where it was; a turn about another axis would
  // pull x below 1.
  const Vector3 axle = c->CarWheel1->localRotation() * Vector3::Right();
  EXPECT_NEAR(axle.x, 1.0f, 1e-4f);
  // Letting go stops the vehicle at once.
  c->Move({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(c->rigidbody->velocity(), Vector3::Zero());
  // Without a stick on the board nothing happens.
  c->rigidbody->SetVelocity({1, 0, 0});
  // The body was given a speed of 1 by hand. Without the stick, Move must neither drive it nor
  // stop it, so exactly that speed has to remain.
  board->Joystick.Reset();
  c->Move({0.0f, 0.0f, 1.0f});
  EXPECT_EQ(c->rigidbody->velocity(), Vector3(1, 0, 0));
}

// The test never calls Move, so the spin has to come from the frame update and needs only a
// boarded worker and the drill head.
TEST_F(VehicleTest, TheDrillHeadSpinsWhileTheWorkerIsAboardMovingOrNot) {
  RecordingCar* c = MakeCar();
  te.Frames(1);
  c->ChangeHeadType(CarHeadType::Drill);
  const engine::Quaternion start = c->drillHeadAnim->localRotation();
  te.Frames(5);
  EXPECT_EQ(c->drillHeadAnim->localRotation(), start);  // on foot
  worker->inCar = true;
  c->moveSpeed = 2.0f;
  te.Frames(3);
  // At 1/60 s a frame turns the head by 2 / 60 x 300 = 10 degrees, so three frames give 30.
  EXPECT_NEAR(engine::Quaternion::Angle(start, c->drillHeadAnim->localRotation()),
              3.0f * 2.0f * engine::Time::deltaTime() * 300.0f, 0.05f);
  // The forward axis stays put only if the head spins about it, as a drill does.
  const Vector3 axis = c->drillHeadAnim->localRotation() * Vector3::Forward();
  EXPECT_NEAR(axis.z, 1.0f, 1e-4f);
}

/// Loose items from the shipped pools in front of the collector.
class CollectTest : public VehicleTest {
 protected:
  // The frame must pass before the head is changed, because the start mounts the saved head. The
  // worker boards only after the change, so no vacuum loop is running when a test begins.
  void SetUp() override {
    VehicleTest::SetUp();
    UseShippedPackage();
    board->OreItemParent = Make("Items", board->transform())->transform();
    area = Make("CollectArea", board->transform())->AddComponent<CollectCollider>();
    area->node_collects = Make("collects", area->transform())->transform();
    board->CollectArea = area;
    c = MakeCar();
    te.Frames(1);
    c->ChangeHeadType(CarHeadType::Collect);
    // Fixed after the start, so the geometry cases do not depend on the tables.
    c->collectRange = 5.0f;
    worker->inCar = true;
    point = c->transform()->Find("model/heads/collectHead/collect")->position();  // (0, 0, 1), facing +z
  }
  // The offset counts from the mouth, not from the vehicle. Items get their id before they are
  // added to the game, because a collected item is later booked by id.
  OreItem* Item(Vector3 offset) {
    OreItem* item = game().GenerateOreItem(OreType::Iron, board->OreItemParent.Get(), point + offset);
    EXPECT_NE(item, nullptr);
    item->id = nextId++;
    game().AddOreItem(item);
    return item;
  }
  CarOutTrigger* out() const { return board->CarOutTrigger.Get(); }
  // True while the item is listed as on its way to the mouth; arrival takes it off the list.
  bool Flying(OreItem* item) const {
    for (const auto& r : c->collectingItems)
      if (r.Get() == item) return true;
    return false;
  }

  CollectCollider* area = nullptr;
  RecordingCar* c = nullptr;
  // World position of the mouth, read once at set-up. It does not follow the vehicle when a test
  // moves it.
  Vector3 point;
  int32_t nextId = 1;
};

// Measures from +z towards +x in the ground plane: 30 degrees at distance 3 gives about (1.5, 0,
// 2.6).
Vector3 AtAngle(float degrees, float distance) {
  const float r = degrees * static_cast<float>(M_PI) / 180.0f;
  return {std::sin(r) * distance, 0.0f, std::cos(r) * distance};
}

TEST_F(CollectTest, Geometry) {
  struct Case {
    const char* name;
    Vector3 offset;
    bool taken;
  };
  // Both limits are inclusive: distance 5 is taken and 5.01 is not, 30 degrees is taken and 31 is
  // not. An item right on the mouth has no direction to measure, and still counts as inside.
  const Case cases[] = {
      {"at the range", {0, 0, 5}, true},           {"past the range", {0, 0, 5.01f}, false},
      {"at the range above", {0, 5, 0}, false},  // 90 degrees off the axis
      {"30 degrees", AtAngle(30.0f, 3.0f), true},  {"-30 degrees", AtAngle(-30.0f, 3.0f), true},
      {"31 degrees", AtAngle(31.0f, 3.0f), false}, {"behind at 0.5", {0, 0, -0.5f}, false},
      {"on the mouth", {0, 0, 0}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OreItem* item = Item(k.offset);
    c->StartCollect();
    EXPECT_EQ(Flying(item), k.taken);
    // Undoes the case before the next one: the flight is dropped first, then the item leaves the
    // game and returns to its pool. Otherwise the next pass would find it again.
    c->collectingItems.clear();
    game().RemoveOreItem(item);
    game().ReleaseOreItem(item);
  }
}

TEST_F(CollectTest, FifteenItemsGoTenNearestThenFiveAndNothingOnFoot) {
  std::vector<OreItem*> items;
  // Depth grows by 0.3 per item from 0.25 to 4.45 while the sideways shift is at most 0.2, so a
  // higher index is farther away. All fifteen lie within the range and the cone.
  for (int i = 0; i < 15; ++i)
    items.push_back(Item({0.1f * static_cast<float>(i % 3), 0, 0.25f + 0.3f * static_cast<float>(i)}));
  worker->inCar = false;
  c->StartCollect();
  EXPECT_TRUE(c->collectingItems.empty());
  worker->inCar = true;
  // One pass starts at most ten flights, nearest first, so indices 0 to 9 fly and 10 to 14 wait.
  c->StartCollect();
  ASSERT_EQ(c->collectingItems.size(), 10u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Flying(items[static_cast<size_t>(i)]), i < 10) << i;
  // Items already flying are not taken twice: the second pass adds just the remaining five.
  c->StartCollect();
  EXPECT_EQ(c->collectingItems.size(), 15u);
  // Every flight ends in the collect area: 0.5 s with in-cubic easing, shrinking to nothing.
  te.Seconds(0.6);
  EXPECT_TRUE(c->collectingItems.empty());
  EXPECT_TRUE(game().oreItems.empty());
  EXPECT_EQ(game().collectAreaOres.size(), 15u);
}

TEST_F(CollectTest, ThePassRunsEveryTenthOfASecondAndItsClockMovesWhenItFindsNothing) {
  // With no items about, a moving clock can only mean that an empty pass also counts as a pass.
  ASSERT_TRUE(game().oreItems.empty());
  te.Seconds(0.2);
  const float first = c->lastCollectTime;
  EXPECT_GT(first, 0.0f);
  EXPECT_LE(engine::Time::time() - first, 0.1f);
  // Two frames are about 0.03 s, too short here for the next pass to come due.
  te.Frames(2);
  EXPECT_EQ(c->lastCollectTime, first);
  te.Seconds(0.1);
  EXPECT_GT(c->lastCollectTime, first);
}

TEST_F(CollectTest, AFlightFlysToWhereTheMouthWasAndTheItemIsBooked) {
  OreItem* item = Item({0, 0, 2});
  // Copied now, because the item is back in its pool by the time the removal queue is checked.
  const int32_t id = item->id;
  c->StartCollect();
  ASSERT_TRUE(Flying(item));
  EXPECT_TRUE(item->rb->isKinematic());
  const Vector3 mouth = point;
  c->transform()->SetPosition({4, 0, 0});  // the vehicle drives on; the item does not follow
  te.Seconds(0.25);
  // Half of the 0.5 s flight has passed: 0.5 cubed is 0.125, so the item has covered 0.25 of its 2
  // units and its scale has dropped from 1 to 0.875.
  const Vector3 half = item->transform()->position();
  // In-cubic: an eighth of the way at half time.
  EXPECT_NEAR(half.z, point.z + 2.0f - 2.0f * 0.125f, 0.1f);
  EXPECT_NEAR(item->transform()->localScale().x, 1.0f - 0.125f, 0.05f);
  // The count is taken and the dirty set emptied in mid-flight, so what follows measures only this
  // arrival.
  const size_t before = game().collectAreaOres.size();
  game().saves.dirtyCollectTypes.clear();
  te.Seconds(0.3);
  EXPECT_FALSE(Flying(item));
  // The pooled object is switched off but still exists, so its transform can be read after the
  // release.
  EXPECT_EQ(item->transform()->position(), mouth);
  EXPECT_EQ(item->transform()->localScale(), Vector3::Zero());
  EXPECT_FALSE(item->rb->isKinematic());
  EXPECT_FALSE(item->gameObject()->activeSelf());
  const auto* free = pools->FreeObjects(typeid(resources::OreIronItem));
  EXPECT_TRUE(std::find(free->begin(), free->end(), engine::Ref<engine::GameObject>(item->gameObject())) !=
              free->end());
  EXPECT_TRUE(std::find(game().oreItems.begin(), game().oreItems.end(), engine::Ref<OreItem>(item)) ==
              game().oreItems.end());
  const auto& queued = game().saves.saveRemoveOreItems;
  EXPECT_TRUE(std::find(queued.begin(), queued.end(), id) != queued.end());
  // The loose item is gone, but a new entry of the same ore type now stands for it in the collect
  // area.
  EXPECT_EQ(game().collectAreaOres.size(), before + 1);
  EXPECT_EQ(game().collectAreaOres.back()->oreType, OreType::Iron);
  EXPECT_TRUE(game().saves.dirtyCollectTypes.count(SaveTriggerType::Collect));
  EXPECT_EQ(c->oneShots, std::vector<std::string>{"Sounds_resource_in " + std::to_string(0.05f)});
}

/// The world guide with its calls written down.
struct RecordingGuide : GuideCtrl {
  // Keeps call order, which the tests compare; they clear it to drop calls made earlier.
  std::vector<std::string> calls;
  // An empty reference reads "none", so a call without a target can be recorded too.
  static std::string Name(const engine::Ref<engine::Transform>& t) { return t ? t->name() : "none"; }
  void ShowGuideLine(engine::Ref<engine::Transform> t) override { calls.push_back("line " + Name(t)); }
  void HideGuideLine() override { calls.push_back("hide line"); }
  // The text argument is dropped here and in ShowSingleArrow, so only the target is checked.
  void ShowArrow(engine::Ref<engine::Transform> t, std::optional<std::string>) override {
    calls.push_back("arrow " + Name(t));
  }
  void ShowSingleArrow(engine::Ref<engine::Transform> t, const std::string&) override {
    calls.push_back("single " + Name(t));
  }
  void HideOreArrow() override { calls.push_back("hide rock arrows"); }
  void HideAllArrows() override { calls.push_back("hide arrows"); }
};

TEST_F(CollectTest, TheLastItemOfTheVacuumingStepShowsTheWayOutAndTheHandOnTheLeaveButton) {
  auto* worldGuide = Make("WorldGuide")->AddComponent<RecordingGuide>();
  board->GuideCtrl = worldGuide;
  Models().Storage().SetguideSubStep(10004);
  // Two items are still wanted: the first lowers the count to 1 and keeps the step, the second
  // ends it.
  game().guideCollectOreNum = 2;
  // The button and the exit are hidden beforehand, so finding them visible later proves that the
  // end of the step showed them.
  hud->btn_home->gameObject()->SetActive(false);
  out()->gameObject()->SetActive(false);
  OreItem* first = Item({0, 0, 1});
  OreItem* second = Item({0, 0, 2});
  // Called directly, without a flight, so the step's reaction can be checked right after each
  // item.
  c->OnOreItemCollected(first);
  EXPECT_EQ(Models().Storage().guideSubStep(), 10004);
  EXPECT_EQ(game().guideCollectOreNum, 1);
  Take();
  worldGuide->calls.clear();
  c->OnOreItemCollected(second);
  EXPECT_EQ(Models().Storage().guideSubStep(), 10005);
  EXPECT_EQ(worldGuide->calls, (std::vector<std::string>{"hide line", "hide arrows"}));
  EXPECT_TRUE(hud->btn_home->gameObject()->activeSelf());
  EXPECT_TRUE(out()->gameObject()->activeSelf());
  const auto events = Only(Take(), "event guide");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find("\"guide_end\",\"step\":\"10004\""), std::string::npos);
  EXPECT_NE(events[1].find("\"guide_start\",\"step\":\"10005\",\"op\":\"2\""), std::string::npos);
  const engine::Ref<engine::Transform> home(hud->btn_home->transform());
  // Asserted first so that the lookup below reads an entry that exists.
  ASSERT_EQ(guide->activeGuides.count(home), 1u);
  engine::GameObject* hand = guide->activeGuides[home].handInstance.Get();
  // The hand hangs under the HUD itself, not under the button it points at.
  EXPECT_EQ(hand->transform()->parent(), hud->transform());
  EXPECT_TRUE(hand->transform()->Find("rightUp")->gameObject()->activeSelf());
  EXPECT_FALSE(hand->transform()->Find("rightDown")->gameObject()->activeSelf());
  // The hand's click ends 10005 once and runs the switch; the hand goes.
  hud->btn_home->onClick().Invoke();
  EXPECT_EQ(Models().Storage().guideSubStep(), 10006);
  // Kept in a variable because the log is searched twice and a second Take() would come back
  // empty.
  auto t = Take();
  EXPECT_EQ(Only(t, "board CheckGuide"), std::vector<std::string>{"board CheckGuide 1"});
  EXPECT_NE(Only(t, "event guide")[0].find("\"guide_end\",\"step\":\"10005\""), std::string::npos);
  EXPECT_TRUE(guide->activeGuides.empty());
}

TEST_F(CollectTest, TutorialScansPointAtTheNearestTargetEveryTenthOfASecond) {
  auto* worldGuide = Make("WorldGuide")->AddComponent<RecordingGuide>();
  board->GuideCtrl = worldGuide;
  OreItem* near = Item({0, 0, 1});
  near->gameObject()->SetName("Near");
  Item({0, 0, 4})->gameObject()->SetName("Far");
  worker->inCar = false;  // no vacuuming: the items stay
  Models().Storage().SetguideSubStep(10004);
  te.Seconds(0.3);
  // A scan makes two calls, the line and then the arrow, so four calls mean at least two scans and
  // eight mean four.
  ASSERT_GE(worldGuide->calls.size(), 4u);
  EXPECT_EQ(worldGuide->calls[0], "line Near");
  EXPECT_EQ(worldGuide->calls[1], "single Near");
  EXPECT_LE(worldGuide->calls.size(), 8u);  // at most one scan per 0.1 s
  // With another head the vacuuming step scans nothing.
  c->ChangeHeadType(CarHeadType::Drill);
  worldGuide->calls.clear();
  // Long enough for several scans, so an empty list shows they are skipped and not merely late.
  te.Seconds(0.3);
  EXPECT_TRUE(worldGuide->calls.empty());
  // The crystal arrow between the two crystal side steps: none to point at hides the rock arrows.
  Models().Storage().SetguideSubStep(10020);
  Models().Storage().addGuideSpecialStep(19002);
  // Waits longer than one scan interval, so at least one scan falls in it.
  te.Seconds(0.15);
  ASSERT_GE(worldGuide->calls.size(), 2u);
  EXPECT_EQ(worldGuide->calls[0], "hide line");
  EXPECT_EQ(worldGuide->calls[1], "hide rock arrows");
}

}  // namespace
}  // namespace game::test

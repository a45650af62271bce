/*
 * Tests how a rock reacts to the vehicle's drilling collider, from contact to breaking.
 * DrillingTest builds the colliders and sparks by hand and calls the rock's trigger handlers
 * directly, so contact rules are checked without moving anything into touch. RockBreakTest adds
 * rocks from the shipped pools and lets frames run, so that the rock's own timer turns a contact
 * into damage, steps, thrown items and finally a return to the pool. The rock, the vehicle's
 * mounted head and the saved record with id 2007 are the state that the checks follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "../models/RulesFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/ParticleSystem.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/TaskModel.h"
#include "game/world/Ore.h"
#include "persistence/StorageModel.h"
#include "resources/PoolKinds.h"

namespace game::test {
namespace {

using engine::Vector3;

/// A rock that counts its tutorial hook on contact.
struct RecordingOre : Ore {
  int guide2 = 0;
  int guide1 = 0;
  // The overrides replace the hooks, so a contact here only counts the call and runs none of the
  // tutorial code in Ore.
  void CheckGuide2() override { ++guide2; }
  void CheckGuide1() override { ++guide1; }
};

// Offers three colliders that differ in one respect each: drill is accepted, deepDrill sits one
// level too deep, and other has the wrong tag.
class DrillingTest : public RulesTest {
 protected:
  void SetUp() override {
    // The base set-up and MakeLevel come first, because the objects below are hung on the vehicle
    // and the board.
    RulesTest::SetUp();
    MakeLevel();
    // The vehicle's drilling collider right under it, one a level deeper, and its sparks.
    drill = DrillCollider("Drill", car->transform());
    auto* mount = Make("Mount", car->transform())->transform();
    deepDrill = DrillCollider("DeepDrill", mount);
    auto* sparksGo = Make("ef_attack", car->transform());
    car->ef_attack = sparksGo->AddComponent<engine::ParticleSystem>();
    // The sparks start hidden, so Sparks() is false until a contact turns them on.
    sparksGo->SetActive(false);
    other = DrillCollider("Bumper", car->transform());
    // DrillCollider has just tagged it "Drill"; the new tag makes it a direct child of the vehicle
    // that must still be refused.
    other->gameObject()->SetTag("PlayerCar");
    te.Frames(1);  // the vehicle's start
  }

  engine::BoxCollider* DrillCollider(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = Make(name, parent);
    go->SetTag("Drill");
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    return box;
  }

  /// A hand-made rock of four steps: three model parts and a birth point.
  RecordingOre* HandRock(bool crystal) {
    // The flags, model parts and birth point are set before init, which is called last on the
    // finished rock.
    engine::GameObject* go = Make("Rock", board->oresParent.Get());
    go->transform()->SetPosition({0, 0, 3});
    auto* rock = go->AddComponent<RecordingOre>();
    rock->isCrystal = crystal;
    rock->oreType = crystal ? OreType::Stone8 : OreType::Iron;
    rock->modelParent = Make("Model", go->transform())->transform();
    for (int i = 0; i < 3; ++i) Make("Part" + std::to_string(i), rock->modelParent.Get());
    rock->oreItemBirth = Make("Birth", go->transform())->transform();
    rock->init(1000, 0);
    return rock;
  }

  // Needs both the vehicle's flag and the visible object, so a true result proves that the two
  // agree.
  bool Sparks() const { return car->is_ef_attacking && car->ef_attack->gameObject()->activeSelf(); }

  engine::BoxCollider* drill = nullptr;
  engine::BoxCollider* deepDrill = nullptr;
  engine::BoxCollider* other = nullptr;
};

enum class Phase { Enter, Stay, Exit };
// Says where the vehicle stands above the collider: directly, two levels up, or directly but with
// a collider not tagged "Drill".
enum class Holder { Parent, Grandparent, WrongTag };

// Runs 3 holders x 8 head and rock pairs x 3 phases, 72 cases, each on a new rock.
TEST_F(DrillingTest, ContactFilterTable) {
  // Which head drills which rock.
  struct Suit {
    CarHeadType head;
    bool crystal, suits;
  };
  const Suit suits[] = {
      {CarHeadType::None, false, false},    {CarHeadType::None, true, false},     {CarHeadType::Drill, false, true},
      {CarHeadType::Drill, true, false},    {CarHeadType::Collect, false, false}, {CarHeadType::Collect, true, false},
      {CarHeadType::Crystal, false, false}, {CarHeadType::Crystal, true, true},
  };
  for (Holder holder : {Holder::Parent, Holder::Grandparent, Holder::WrongTag}) {
    for (const Suit& s : suits) {
      for (Phase phase : {Phase::Enter, Phase::Stay, Phase::Exit}) {
        SCOPED_TRACE("holder " + std::to_string(static_cast<int>(holder)) + " head " + std::to_string(ToInt(s.head)) +
                     " crystal " + OnOff(s.crystal) + " phase " + std::to_string(static_cast<int>(phase)));
        RecordingOre* rock = HandRock(s.crystal);
        // An exit case with a refused collider leaves the sparks on, and the next enter case
        // expects them off.
        car->StopEfDrill();
        car->ChangeHeadType(s.head);
        engine::Collider* contact = holder == Holder::Parent        ? drill
                                    : holder == Holder::Grandparent ? deepDrill
                                                                    : other;
        // Suitability of the head is left out here, because the tutorial hook and the exit depend
        // on the collider alone.
        const bool drilling = holder == Holder::Parent;
        if (phase == Phase::Exit) {
          // A contact under way: inside with its period half run and the sparks on.
          rock->isPlayerInside = true;
          // The rock remembers the real drill even when another collider leaves, so a refused exit
          // must keep the contact going.
          rock->playerCollider = drill;
          rock->currentStayTime = 0.5f;
          car->PlayEfDrill({0, 0, 2});
          rock->OnTriggerExit(contact);
          // Any exit of a drilling collider ends the contact, whatever head is mounted now.
          EXPECT_EQ(rock->isPlayerInside, !drilling);
          EXPECT_EQ(rock->currentStayTime, drilling ? 0.0f : 0.5f);
          EXPECT_EQ(Sparks(), !drilling);
          EXPECT_EQ(rock->guide2, 0);
        } else if (phase == Phase::Enter) {
          // A value other than 0 shows the difference between a period that was reset and one that
          // was left alone.
          rock->currentStayTime = 0.3f;
          rock->OnTriggerEnter(contact);
          EXPECT_EQ(rock->guide2, drilling ? 1 : 0);  // the tutorial hook runs whatever the head
          EXPECT_EQ(rock->isPlayerInside, drilling && s.suits);
          EXPECT_EQ(rock->playerCollider.Get(), drilling && s.suits ? contact : nullptr);
          EXPECT_EQ(rock->currentStayTime, drilling && s.suits ? 0.0f : 0.3f);
          EXPECT_FALSE(Sparks());  // sparks come with the stay reports
        } else {
          // No enter report goes before this one: a stay alone must start the contact, for
          // instance when the right head is mounted while already touching.
          rock->OnTriggerStay(contact);
          EXPECT_EQ(rock->isPlayerInside, drilling && s.suits);
          EXPECT_EQ(Sparks(), drilling && s.suits);
          // The tutorial hook belongs to the enter report; stay reports repeat and must not run it
          // again.
          EXPECT_EQ(rock->guide2, 0);
        }
        rock->gameObject()->scene()->Destroy(rock->gameObject());
      }
    }
  }
}

// Calls the handlers by hand, so the head can be changed between two stay reports of the same
// contact.
TEST_F(DrillingTest, SparksStandAtTheClosestPointOfTheColliderRaisedAndAHeadChangeEndsTheContact) {
  RecordingOre* rock = HandRock(false);
  car->ChangeHeadType(CarHeadType::Drill);
  drill->transform()->SetPosition({0, 0.5f, 0});
  rock->OnTriggerEnter(drill);
  rock->OnTriggerStay(drill);
  ASSERT_TRUE(Sparks());
  // The unit box at (0, 0.5, 0) is nearest the rock at (0, 0, 3) at (0, 0, 0.5).
  const Vector3 at = car->ef_attack->transform()->position();
  EXPECT_NEAR(at.x, 0.0f, 1e-4f);
  // The box spans y from 0 to 1, so its closest point to the rock has y = 0; the expected 0.2 is
  // the raise.
  EXPECT_NEAR(at.y, 0.2f, 1e-4f);
  EXPECT_NEAR(at.z, 0.5f, 1e-4f);
  // The collector mounted while touching: the next stay report ends the drilling.
  rock->currentStayTime = 0.4f;
  car->ChangeHeadType(CarHeadType::Collect);
  rock->OnTriggerStay(drill);
  EXPECT_FALSE(rock->isPlayerInside);
  EXPECT_EQ(rock->currentStayTime, 0.0f);
  EXPECT_FALSE(Sparks());
  const float hp = rock->curHp;
  // The frames run on without an exit report, so unchanged hit points show that the refused stay
  // stopped the timer.
  te.Seconds(2.0);
  EXPECT_EQ(rock->curHp, hp);
}

/// Rocks from the shipped pools, broken by the drilling timer.
class RockBreakTest : public DrillingTest {
 protected:
  // The shipped package must be in use before PooledRock asks for a rock, and the drill head is
  // mounted so that ordinary rocks accept the contact.
  void SetUp() override {
    DrillingTest::SetUp();
    UseShippedPackage();
    board->OreItemParent = Make("Items", board->transform())->transform();
    car->ChangeHeadType(CarHeadType::Drill);
  }

  Ore* PooledRock(OreType type, float hp, int32_t step = 0) {
    Ore* rock = game().GenerateOre(type);
    EXPECT_NE(rock, nullptr);
    rock->transform()->SetParent(board->oresParent.Get());
    rock->transform()->SetPosition({0, 0, 3});
    // hp is set before init, and the tests expect curHp to start at this value. Setting it later
    // would leave the rock with the hit points of its template.
    rock->hp = hp;
    rock->init(2007, step);
    persistence::OreInfo info;
    info.Id = 2007;
    info.OreType = ToInt(type);
    info.Step = step;
    // The saved record has the same id as the rock, so the tests can watch its Step change and see
    // it vanish when the rock breaks.
    Models().Storage().AddOreList(&info);
    return rock;
  }
  const persistence::OreInfo* Record(int32_t id) {
    for (const auto& r : Models().Storage().OreList())
      if (r.Id == id) return &r;
    // Null means that no record has the id, which the tests read as a broken rock. They look it up
    // again after each period instead of keeping the pointer.
    return nullptr;
  }
  /// One drilling period and a little more.
  void Period() { te.Frames(61); }
};

// With 100 hit points and 4 steps, a step is due at every 25 lost. Attack 30 leaves 70, 40, 10 and
// -20, which gives steps 1, 2, 3 and 4; attack 60 leaves 40 and -20, which gives 2 and then 4.
TEST_F(RockBreakTest, DamageTable) {
  struct Case {
    int32_t attack;
    std::vector<int32_t> stepsAfterEachPeriod;
  };
  const Case cases[] = {{30, {1, 2, 3, 4}}, {60, {2, 4}}, {100, {4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attack);
    Ore* rock = PooledRock(OreType::Iron, 100.0f);
    ASSERT_EQ(rock->maxTriggerTimes, 4);
    rock->triggerStayTime = 1.0f;
    car->attack = c.attack;
    // Emptied for each case, so the item count below starts at 0.
    game().oreItems.clear();
    // Only the enter is reported. The damage then comes from the frames, with no stay reports
    // needed.
    rock->OnTriggerEnter(drill);
    for (size_t p = 0; p < c.stepsAfterEachPeriod.size(); ++p) {
      const int32_t want = c.stepsAfterEachPeriod[p];
      Period();
      EXPECT_EQ(rock->curTriggerTimes, want) << "period " << p;
      // The hit points are not held at 0: the breaking hit of attack 30 leaves -20.
      EXPECT_FLOAT_EQ(rock->curHp, 100.0f - static_cast<float>(c.attack) * static_cast<float>(p + 1));
      // Three items thrown per step, also by the breaking one.
      EXPECT_EQ(game().oreItems.size(), 3u * static_cast<size_t>(want));
      // At step 4 the rock is broken and its record gone, so the step and model checks apply only
      // before that.
      if (want < 4) {
        ASSERT_NE(Record(2007), nullptr);
        EXPECT_EQ(Record(2007)->Step, want);
        for (int i = 0; i < rock->modelParent->childCount(); ++i)
          EXPECT_EQ(rock->modelParent->GetChild(i)->gameObject()->activeSelf(), i >= want) << i;
      }
    }
    EXPECT_EQ(Record(2007), nullptr);
    EXPECT_FALSE(rock->gameObject()->activeSelf());  // back in its pool
    // Items outlive the rock that threw them, so they are removed before the next case.
    for (const auto& item : game().oreItems) item->gameObject()->scene()->Destroy(item->gameObject());
  }
}

// The saved step and the hit points are separate: a rock restored at step 2 has two parts hidden
// but must lose its full 100 again.
TEST_F(RockBreakTest, ARestoredRockStartsAtFullHitPointsAndAShortContactDoesNoDamage) {
  Ore* rock = PooledRock(OreType::Iron, 100.0f, 2);
  rock->triggerStayTime = 1.0f;
  car->attack = 30;
  EXPECT_EQ(rock->curHp, 100.0f);
  EXPECT_FALSE(rock->modelParent->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(rock->modelParent->GetChild(1)->gameObject()->activeSelf());
  // 0.98 s of contact, then it ends: no damage.
  rock->OnTriggerEnter(drill);
  te.Frames(59);
  rock->OnTriggerExit(drill);
  EXPECT_EQ(rock->curHp, 100.0f);
  // A new contact counts its period from 0 again.
  rock->OnTriggerEnter(drill);
  te.Frames(59);
  EXPECT_EQ(rock->curHp, 100.0f);
  // Two more frames bring this contact to 61 frames, just over the period of 1 s, so exactly one
  // hit of 30 lands.
  te.Frames(2);
  EXPECT_EQ(rock->curHp, 70.0f);
  // 70 hit points alone would mean step 1; the restored step must not fall back.
  EXPECT_EQ(rock->curTriggerTimes, 2);  // step 3 needs 25 or less
  Period();
  Period();
  EXPECT_EQ(rock->curHp, 10.0f);
  EXPECT_EQ(rock->curTriggerTimes, 3);
  EXPECT_EQ(Record(2007)->Step, 3);
  // The fourth hit takes the rock from 10 to -20 and removes its record.
  Period();
  EXPECT_EQ(Record(2007), nullptr);
}

// Each case reads the counters first and compares differences, because the five rocks are broken
// one after another on the same save.
TEST_F(RockBreakTest, BreakingCountsByKindAndReturnsTheRockToItsPool) {
  struct Case {
    OreType type;
    std::type_index pool;
    TaskType kindTask;  // MineAnyOre when the kind counts for no task of its own
    bool crystalQuest, copper;
  };
  const Case cases[] = {
      {OreType::Iron, typeid(resources::OreIron), TaskType::MineIronOre, false, false},
      {OreType::Copper, typeid(resources::OreCopper), TaskType::MineCopperOre, false, true},
      {OreType::Gold, typeid(resources::OreGold), TaskType::MineGoldOre, false, false},
      {OreType::Stone5, typeid(resources::Stone5), TaskType::MineAnyOre, false, false},
      {OreType::Stone8, typeid(resources::Stone8), TaskType::MineAnyCrystal, true, false},
  };
  // One running task of each kind counted here.
  auto& table = config::ConfigManager::Instance().MainTaskConfig;
  // The order of these rows matters: taskDone below finds a task by its place in SaveList.
  table = {{1, 1, 0, "Any", 1, "999", ToInt(TaskType::MineAnyOre)},
           {1, 1, 0, "Iron", 2, "999", ToInt(TaskType::MineIronOre)},
           {1, 1, 0, "Copper", 3, "999", ToInt(TaskType::MineCopperOre)},
           {1, 1, 0, "Gold", 4, "999", ToInt(TaskType::MineGoldOre)},
           {1, 1, 0, "Crystal", 5, "999", ToInt(TaskType::MineAnyCrystal)}};
  Models().Storage().SetIsTaskUnlcok(true);
  // The old list is dropped first, so that CheckTask fills it from the table just set.
  Models().Task().SaveList.clear();
  Models().Task().CheckTask();
  // ASSERT, because taskDone reads places up to 4 without checking the size.
  ASSERT_EQ(Models().Task().SaveList.size(), 5u);
  auto taskDone = [](TaskType type) {
    return Models()
        .Task()
        .SaveList[static_cast<size_t>(ToInt(type) == 2   ? 0
                                      : ToInt(type) == 8 ? 4
                                                         : ToInt(type) - 2)]
        .DoNum;
  };
  auto questDone = [](int32_t id) {
    const DailyQuestSaveModel* q = Models().DailyQuest().GetDailyQuestSaveModel(id);
    // A quest without a saved entry counts as 0, so its first break still shows as a rise of 1.
    return q ? q->DoNum : 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.type));
    auto* rock = PooledRock(c.type, 10.0f);
    // One step and 10 hit points against an attack of 10 break the rock in a single period. Both
    // attack values are set, so this holds for ordinary rocks and crystals.
    rock->maxTriggerTimes = 1;
    car->attack = car->crystalAttack = 10;
    car->ChangeHeadType(rock->isCrystal ? CarHeadType::Crystal : CarHeadType::Drill);
    const int32_t any = taskDone(TaskType::MineAnyOre), kind = taskDone(c.kindTask);
    const int32_t crystal = taskDone(TaskType::MineAnyCrystal);
    const int32_t questAny = questDone(2), questCrystal = questDone(5), copper = Models().Storage().Ore2Count();
    // Counted after PooledRock has taken its rock out, so the returned rock shows as one more.
    const size_t free = pools->FreeObjects(c.pool)->size();
    const size_t ores = game().Ores.size();
    rock->OnTriggerEnter(drill);
    Period();
    EXPECT_EQ(Record(2007), nullptr);
    EXPECT_EQ(game().Ores.size(), ores - 1);
    EXPECT_EQ(pools->FreeObjects(c.pool)->size(), free + 1);
    EXPECT_FALSE(Sparks());
    EXPECT_EQ(Models().Storage().Ore2Count(), copper + (c.copper ? 1 : 0));
    EXPECT_EQ(taskDone(TaskType::MineAnyOre), any + 1);
    // A kind without a task of its own names MineAnyOre, which has just been checked.
    if (c.kindTask != TaskType::MineAnyOre) {
      EXPECT_EQ(taskDone(c.kindTask), kind + 1);
    }
    // Also checked for ordinary rocks, where the crystal count must stay as it was.
    EXPECT_EQ(taskDone(TaskType::MineAnyCrystal), crystal + (c.crystalQuest ? 1 : 0));
    EXPECT_EQ(questDone(2), questAny + 1);
    EXPECT_EQ(questDone(5), questCrystal + (c.crystalQuest ? 1 : 0));
    // The broken-rock effect under the effects parent, a unit above the rock.
    ASSERT_GT(board->eftParent->childCount(), 0);
    // The last child is the newest effect; those of earlier cases may still stand before it.
    const Vector3 effect = board->eftParent->GetChild(board->eftParent->childCount() - 1)->position();
    EXPECT_EQ(effect, Vector3(0, 1, 3));
  }
}

}  // namespace
}  // namespace game::test

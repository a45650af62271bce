/*
 * Checks what using a booster does to the game and how boosters appear on the map. A test arranges
 * the level, the configuration rows or a scripted random source, calls the game model, then
 * compares the lines drained by Take(), the error log, the attached buffs and the world's objects.
 * Take() empties the record it returns, so a call whose result is dropped marks the point from
 * which the next lines count. Buff time moves by explicit Update calls, while props load
 * asynchronously and must be waited for before their list is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/buff/SuperAssitantBuff.h"
#include "game/models/CurrencyModel.h"
#include "game/world/Ore.h"
#include "game/world/PropTrigger.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

// Builds the complete resource line expected for one used booster. Only the id and the session
// vary; the amount stays 1 and before and after stay 0, even for the money booster.
std::string ItemEvent(int id, const std::string& session) {
  return "event resource {\"type\":\"item\",\"id\":\"" + std::to_string(id) +
         "\",\"op\":\"0\",\"amount\":\"1\",\"before\":\"0\",\"after\":\"0\",\"reason_id\":\"0\",\"session_id\":\"" +
         session + "\",\"level_id\":\"1\",\"step_id\":\"1\"}";
}

// Hands out a reference into the live table, so a test changes the configuration by assigning
// through it. Erasing rows from the table ends the validity of such a reference. An unknown id
// throws, which fails the test at once.
config::ItemConfigItem& ItemRow(int id) {
  for (auto& row : config::ConfigManager::Instance().ItemConfig)
    if (row.ItemID == id) return row;
  throw std::runtime_error("no item row");
}

// Replaces the whole value list of the matching rows with a single number. A type without a row
// changes nothing and gives no sign of it.
void SetTuning(int type, double value) {
  for (auto& row : config::ConfigManager::Instance().ParameterConfig)
    if (row.ParameterType == type) row.ParameterValue = {value};
}

class BoosterTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    // The session id ends up inside the resource event, so it is pinned to the value the tests
    // pass to ItemEvent.
    game().SessionId = "s1";
  }
};

// Runs the types 0 to 12, including the two without an effect. Those still give the sound and the
// event, so the report of a use does not depend on the booster having done anything.
TEST_F(BoosterTest, EveryBoosterTypeGivesItsEffectSoundAndResourceEvent) {
  struct Case {
    int type;
    const char* buffId;  // "" for none
    BuffType buffType;
    int64_t durationMs;
    const char* hud;  // the HUD icon line, "" for none
    int64_t money;
  };
  // Types 1 and 11 share one buff type and differ only in the buff id. The HUD line carries
  // seconds where the buff holds milliseconds: 90000 ms shows as 90.
  const Case cases[] = {
      {1, "buffOreGen", BuffType::OreGen, 0, "", 0},
      {2, "buffCarSpeedUp", BuffType::CarSpeedUp, 60000, "hud AddBuff 2 60", 0},
      {3, "buffDrillUp", BuffType::DrillAttackUp, 60000, "hud AddBuff 3 60", 0},
      {4, "buffCollectUp", BuffType::CollectRangeUp, 60000, "hud AddBuff 4 60", 0},
      {5, "buffCrystalUp", BuffType::CrystalAttackUp, 60000, "hud AddBuff 5 60", 0},
      {6, "buffPlayerSpeedUp", BuffType::PlayerSpeedUp, 60000, "hud AddBuff 6 60", 0},
      {7, "buffPlayerCapacityUp", BuffType::PlayerCapacityUp, 60000, "hud AddBuff 7 60", 0},
      {8, "", BuffType::None, 0, "", 200},
      {9, "buffAssistantUp", BuffType::AssistantUp, 90000, "hud AddBuff 9 90", 0},
      {10, "buffSuperAssistant", BuffType::SuperAssitant, 60000, "hud AddBuff 10 60", 0},
      {11, "buffOreGenFixed", BuffType::OreGen, 0, "", 0},
      {0, "", BuffType::None, 0, "", 0},
      {12, "", BuffType::None, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Buffs of the previous case would break the count of exactly one below, so they are removed
    // before the lines and the log are emptied.
    game().buffMgr.Clear(BuffRemoveReason::Dispel);
    const int64_t before = Models().Currency().Money;
    Take();
    h.te().log().Clear();
    game().UseProp(static_cast<PropType>(c.type));
    auto t = Take();
    // Guards the index below: with fewer than two lines the unsigned size() - 2 would wrap around
    // to a huge number.
    ASSERT_GE(t.size(), 2u);
    // The sound and the event close the sequence in this order. Whatever the effect itself
    // records, such as the HUD line, comes before them.
    EXPECT_EQ(t[t.size() - 2], "sound Sounds_get_item");
    EXPECT_EQ(t.back(), ItemEvent(c.type, "s1"));
    EXPECT_EQ(Only(t, "hud "), c.hud[0] ? std::vector<std::string>{c.hud} : std::vector<std::string>{});
    EXPECT_EQ(Models().Currency().Money - before, c.money);
    const auto& buffs = game().buffMgr.buffs();
    if (c.buffId[0]) {
      ASSERT_EQ(buffs.size(), 1u);
      EXPECT_EQ(buffs[0]->Id(), c.buffId);
      EXPECT_EQ(buffs[0]->Type(), c.buffType);
      EXPECT_EQ(buffs[0]->DurationMs(), c.durationMs);
    } else {
      EXPECT_TRUE(buffs.empty());
    }
    const auto errors = h.te().Errors();
    ASSERT_FALSE(errors.empty());
    // Indexed by the type number, so the order of the names matters. The last entry is for 12,
    // which has no name and is logged as its number.
    const std::string names[] = {"None",      "OreGen",      "CarSpeedUp",     "DrillUp",
                                 "CollectUp", "CrystalUp",   "PlayerSpeedUp",  "PlayerCapacityUp",
                                 "MoneyAdd",  "AssistantUp", "SuperAssistant", "OreGenFixed",
                                 "12"};
    // The log was cleared just before the use, so the first error entry belongs to this case and
    // precedes what the effect may log.
    EXPECT_EQ(errors.front(), "UseProp:" + names[c.type]);
  }
}

// A second use lengthens the running buff instead of adding another. With 30 s per use the total
// becomes 60 s counted from the first use, not from the second.
TEST_F(BoosterTest, ABoosterUsedTwiceExtendsItsOneBuff) {
  // The row holds seconds and the buff milliseconds: 30 here becomes 30000 ms, and 60000 ms after
  // the second use.
  ItemRow(2).BuffDuration = 30;
  game().UseProp(PropType::CarSpeedUp);
  game().buffMgr.Update(10.0f);
  game().UseProp(PropType::CarSpeedUp);
  auto t = Take();
  ASSERT_EQ(game().buffMgr.buffs().size(), 1u);
  EXPECT_EQ(game().buffMgr.buffs()[0]->DurationMs(), 60000);
  // The HUD is told the length of the single use both times, not the new total of 60.
  EXPECT_EQ(Only(t, "hud "), (std::vector<std::string>{"hud AddBuff 2 30", "hud AddBuff 2 30"}));
  EXPECT_EQ(Only(t, "event resource").size(), 2u);
  int extended = 0;
  // The text is compared in full, Chinese words included. A match adds 1, so the sum shows that
  // the extension was logged once, by the second use only.
  for (const auto& line : h.te().Errors()) extended += line == "CarSpeedUpBuff buffCarSpeedUp 延长了 30000ms";
  EXPECT_EQ(extended, 1);
  // Runs out after the whole 60 s; the vehicle speed falls back.
  game().buffMgr.Update(49.999f);
  EXPECT_TRUE(game().buffMgr.HasType(BuffType::CarSpeedUp));
  // The buff has now run 10 + 49.999 + 0.002 = 60.001 s, just past its 60 s; the step before
  // stopped at 59.999 s.
  game().buffMgr.Update(0.002f);
  EXPECT_FALSE(game().buffMgr.HasType(BuffType::CarSpeedUp));
}

// Attaching a buff recomputes the world value at once and its end restores the plain one. The
// tuning factors stay in both results: type 8 scales the worker's speed, type 9 the vehicle's.
TEST_F(BoosterTest, BuffsRefreshTheWorldWhileAttachedAndOnlyWhileThereIsALevel) {
  SetTuning(8, 1.5);
  SetTuning(9, 2.0);
  ItemRow(6).Parameters = {0.5};
  // The extra capacity is cut to its whole part, so 5.9 adds 5 ore and not 6.
  ItemRow(7).Parameters = {5.9};
  // These are read before a booster is used; taken later they would already contain the boost.
  const float carSpeed = game().GetCarSpeedV().value();
  const float walk = game().GetPlayerSpeedV().value();
  const int carry = static_cast<int>(game().GetPlayerCapacityV().value());
  struct Case {
    PropType type;
    // A function and not a number, because the field has to be read again after the use and again
    // after the buff has ended.
    std::function<float()> value;
    float boosted, plain;
  };
  // The attack values are whole numbers in the world. The factor 2 is applied before the fraction
  // is cut, so the expected value must be computed in that order too: 10.5 would give 21, not 20.
  const Case cases[] = {
      {PropType::CarSpeedUp, [&] { return car->moveSpeed; }, carSpeed * 1.5f * 2.0f, carSpeed * 2.0f},
      {PropType::DrillUp, [&] { return static_cast<float>(car->attack); },
       static_cast<float>(static_cast<int>(game().GetCarDrillAttackV().value() * 2.0f)),
       static_cast<float>(static_cast<int>(game().GetCarDrillAttackV().value()))},
      {PropType::CollectUp, [&] { return car->collectRange; }, game().GetCarCollectRangeV().value() * 1.5f + 1.0f,
       game().GetCarCollectRangeV().value() + 1.0f},
      {PropType::CrystalUp, [&] { return static_cast<float>(car->crystalAttack); },
       static_cast<float>(static_cast<int>(game().GetCarCrystalAttackV().value() * 2.0f)),
       static_cast<float>(static_cast<int>(game().GetCarCrystalAttackV().value()))},
      {PropType::PlayerSpeedUp, [&] { return worker->moveSpeed; }, walk * 1.5f * 1.5f, walk * 1.5f},
      {PropType::PlayerCapacityUp, [&] { return static_cast<float>(worker->maxCarryOreCount); },
       static_cast<float>(carry + 5), static_cast<float>(carry)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.type));
    game().UseProp(c.type);
    EXPECT_EQ(c.value(), c.boosted);
    // 61 s is past the 60 s these boosters last, so one step ends the buff and the next case
    // starts without it.
    game().buffMgr.Update(61.0f);
    EXPECT_EQ(c.value(), c.plain);
  }
  // Cleared with the level gone: the hooks leave the world alone.
  game().UseProp(PropType::CarSpeedUp);
  game().gameBoard.Reset();
  // A marker value: a refresh on removal would replace it with the computed speed.
  car->moveSpeed = 123.0f;
  game().buffMgr.Clear(BuffRemoveReason::Dispel);
  EXPECT_EQ(car->moveSpeed, 123.0f);
}

// The fraction of the amount is dropped, so 250.7 pays 250. An empty parameter list and a missing
// row are different cases: the first still reports the use, the second leaves no line behind.
TEST_F(BoosterTest, MoneyIsTheWholePartOfItsParameterAndAMissingRowDoesNothing) {
  ItemRow(8).Parameters = {250.7};
  const int64_t before = Models().Currency().Money;
  game().UseProp(PropType::MoneyAdd);
  EXPECT_EQ(Models().Currency().Money - before, 250);
  auto t = Take();
  EXPECT_EQ(t.back(), ItemEvent(8, "s1"));
  // A row without an amount pays nothing (one error line) but still counts as used.
  ItemRow(8).Parameters = {};
  game().UseProp(PropType::MoneyAdd);
  EXPECT_EQ(Models().Currency().Money - before, 250);
  // The earlier event was already drained, so this line can only come from the second use.
  EXPECT_EQ(Take().back(), ItemEvent(8, "s1"));
  EXPECT_EQ(h.te().Errors().back(), "UseProp: the money booster has no amount");
  // The row of a timed booster is missing: no effect, no sound, no event.
  auto& items = config::ConfigManager::Instance().ItemConfig;
  // Both a buff booster and the money booster lose their rows, to show that the missing row stops
  // either kind before the sound and the event.
  std::erase_if(items, [](const auto& row) { return row.ItemID == 3 || row.ItemID == 8; });
  for (PropType type : {PropType::DrillUp, PropType::MoneyAdd}) {
    game().UseProp(type);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(game().buffMgr.buffs().empty());
  }
}

// Unlike the speed booster, a second use neither extends the running buff nor adds one. It leaves
// a warning, yet the use is still reported as a resource event.
TEST_F(BoosterTest, ASecondSuperAssistantIsDroppedButStillCounts) {
  game().UseProp(PropType::SuperAssistant);
  // Drains the first use, so that the event checked below belongs to the second.
  Take();
  game().UseProp(PropType::SuperAssistant);
  auto t = Take();
  EXPECT_EQ(game().buffMgr.buffs().size(), 1u);
  EXPECT_EQ(t.back(), ItemEvent(10, "s1"));
  EXPECT_EQ(h.te().log().Messages(engine::LogLevel::Warning).back(), "Buff with id buffSuperAssistant already exists!");
}

class RespawnTest : public BoosterTest {
 protected:
  void SetUp() override {
    BoosterTest::SetUp();
    UseShippedPackage();
  }
  // Entries get height 0 and a turn of 45 degrees. The test looks for that turn on the rock made
  // from the entry, so a lost rotation would show.
  static persistence::OreInfo Info(int id, double x, double z, int type = 1) {
    persistence::OreInfo info;
    info.Id = id;
    info.Position = persistence::XYZ{x, 0.0, z};
    info.Rotate = persistence::XYZ{0.0, 45.0, 0.0};
    info.OreType = type;
    return info;
  }
};

// Compares the layout of the current area with the rocks that still stand. An entry comes back
// when its rock is gone and its place is more than 4.0 from the vehicle, which stands at the
// origin.
TEST_F(RespawnTest, MissingRocksComeBackAwayFromTheVehicle) {
  car->transform()->SetPosition({0, 0, 0});
  // The layout of area 1: a live rock, a destroyed entry, one at exactly 4.0 and one at 4.01.
  game().OreLevelsOrigin[1] = {Info(1001, 10, 0), Info(1002, 0, 10, 2), Info(1003, 4.0, 0), Info(1004, 4.01, 0, 3)};
  // A rock of another area: 2001 must not turn up among the new ids while area 1 is current.
  game().OreLevelsOrigin[2] = {Info(2001, 20, 20)};
  Ore* live = game().GenerateOre(OreType::Iron);
  ASSERT_NE(live, nullptr);
  // The id ties a rock to its layout entry, so 1001 counts as present and 1002, destroyed below,
  // as missing.
  live->id = 1001;
  Ore* gone = game().GenerateOre(OreType::Copper);
  gone->id = 1002;
  scene().Destroy(gone->gameObject());
  h.te().Frames(1);
  persistence::OreInfo known = Info(1002, 0, 10, 2);
  // Makes the saved record recognizable, so that overwriting it with a fresh one would show in the
  // comparison of the list.
  known.Step = 3;
  Models().Storage().SetOreList({known});
  // New rocks are appended, so those from this index on are the respawned ones.
  const size_t before = game().Ores.size();

  game().UseProp(PropType::OreGen);
  game().UseProp(PropType::OreGenFixed);  // same frame: merged into the first, nothing more

  std::vector<int> ids;
  for (size_t i = before; i < game().Ores.size(); ++i) ids.push_back(game().Ores[i]->id);
  EXPECT_EQ(ids, (std::vector<int>{1002, 1004}));
  Ore* copper = game().Ores[before].Get();
  EXPECT_EQ(copper->oreType, OreType::Copper);
  EXPECT_EQ(copper->transform()->parent(), board->oresParent.Get());
  EXPECT_EQ(copper->transform()->position(), Vector3(0, 0, 10));
  EXPECT_NEAR(copper->transform()->eulerAngles().y, 45.0f, 1e-3f);
  // The rock comes back whole, with full health and its model parts shown, although its saved
  // record stands at step 3.
  EXPECT_EQ(copper->curTriggerTimes, 0);
  EXPECT_EQ(copper->curHp, copper->hp);
  for (int i = 0; i < copper->modelParent->childCount(); ++i)
    EXPECT_TRUE(copper->modelParent->GetChild(i)->gameObject()->activeSelf());
  // The save keeps the known record and appends the new one.
  const auto& list = Models().Storage().OreList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], known);
  EXPECT_EQ(list[1], Info(1004, 4.01, 0, 3));
  // The buff has no duration: it goes at the next tick.
  EXPECT_TRUE(game().buffMgr.HasType(BuffType::OreGen));
  game().buffMgr.Update(0.016f);
  EXPECT_FALSE(game().buffMgr.HasType(BuffType::OreGen));
  // Another depth without a layout respawns nothing.
  Models().Storage().Setores_level(3);
  const size_t now = game().Ores.size();
  game().UseProp(PropType::OreGen);
  EXPECT_EQ(game().Ores.size(), now);
}

// Tests of the choice of a place alone. Rocks are bare objects entered in the model's list by
// hand, and the random draws come from a script, so the expected points can be worked out.
class PlacementTest : public BoosterTest {
 protected:
  Ore* Rock(Vector3 at) {
    auto* ore = Make("Rock")->AddComponent<Ore>();
    ore->transform()->SetPosition(at);
    game().Ores.emplace_back(ore);
    return ore;
  }
  // Replaces the engine's random source. A script may be shorter than the draws made: the case
  // with ten tries lists two values.
  void Script(std::vector<double> values) { engine::Random::SetSource(std::make_shared<ScriptedRandom>(values)); }
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }
};

// A candidate is refused only when it is near the ore generator and near a rock at the same time;
// one of the two alone does not matter. After ten refusals the vehicle's own position is used.
TEST_F(PlacementTest, TheVehicleRuleAvoidsRocksOnlyNearTheFixedOreGenerator) {
  car->transform()->SetPosition({0, 0.5f, 0});
  // The generator sits exactly on the first candidate, (1, 0.5, 0), while the opposite candidate,
  // (-1, 0.5, 0), is 2.0 away and counts as far.
  board->prop1Birth->SetPosition({1, 0.5f, 0});
  // Angle draws 0, 0.25 and 0.5 give the candidates (1, 0.5, 0), (0, 0.5, 1) and (-1, 0.5, 0).
  struct Case {
    const char* name;
    std::vector<Vector3> rocks;
    std::vector<double> script;
    Vector3 expected;
  };
  // A try takes two draws, the second being the angle as a fraction of a full turn. In the fourth
  // case angle 0 gives (1, 0.5, 0), which lies on the generator and 0.5 from the rock, so the next
  // pair with angle 0.5 gives (-1, 0.5, 0). A rock counts only when closer than 1.6.
  const std::vector<Case> cases = {
      {"no rock: the first candidate", {}, {0.5, 0.0}, {1, 0.5f, 0}},
      {"near the ore generator without a rock", {{-1, 0.5f, 0.5f}}, {0.5, 0.0}, {1, 0.5f, 0}},
      {"near a rock far from the ore generator", {{-1, 0.5f, 0.5f}}, {0.5, 0.5}, {-1, 0.5f, 0}},
      {"near both: the next try", {{1, 0.5f, 0.5f}}, {0.5, 0.0, 0.5, 0.5}, {-1, 0.5f, 0}},
      {"rock at exactly 1.6 does not count", {{1, 0.5f, 1.6f}}, {0.5, 0.0}, {1, 0.5f, 0}},
      {"all ten rejected: the vehicle's own place", {{1, 0.5f, 0.5f}}, {0.5, 0.0}, {0, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the list only. The rule looks at the listed rocks, so objects left over from earlier
    // cases do not disturb it.
    game().Ores.clear();
    for (Vector3 at : c.rocks) Rock(at);
    Script(c.script);
    ExpectNear(game().PropPositionByCar(), c.expected);
  }
  // A destroyed rock is skipped.
  game().Ores.clear();
  scene().Destroy(Rock({1, 0.5f, 0.5f})->gameObject());
  Script({0.5, 0.0});
  ExpectNear(game().PropPositionByCar(), {1, 0.5f, 0});
}

TEST_F(PlacementTest, TheOnFootRuleTakesTheNearestPointOfTheNavigationMesh) {
  worker->transform()->SetPosition({0, 0, 0});
  // r = 2 + 0.5 = 2.5; the sphere draw: radius ~1, height 0, angle 0 -> (1, 0, 0).
  const std::vector<double> script = {0.5, 0.999999, 0.5, 0.0};
  Script(script);
  ExpectNear(game().PropPositionOnFoot(), {0, 0, 0});  // no navigation mesh: the worker's place

  engine::NavMeshBuildSources sources;
  // Centre and size: with the centre at -0.5 and a height of 1 the top of the floor is at 0, the
  // worker's height.
  sources.AddBox({0, -0.5f, 0}, {4, 1, 4});  // floor from -2 to 2
  auto* surface = Make("Nav")->AddComponent<engine::NavMeshSurface>();
  surface->SetNavMesh(engine::NavMesh::Build(sources));
  // Without an active mesh the call below would fall back to the worker's place.
  ASSERT_NE(engine::NavMesh::active(), nullptr);
  Script(script);
  const Vector3 at = game().PropPositionOnFoot();
  EXPECT_NEAR(at.z, 0.0f, 0.05f);
  EXPECT_GT(at.x, 1.0f);  // pulled back onto the floor, within 2.0 of the target (2.5, 0, 0)
  EXPECT_LE(at.x, 2.0f);
  EXPECT_NEAR(at.y, 0.0f, 0.2f);
  // A target more than 2.0 from the floor: the worker's place.
  worker->transform()->SetPosition({0, 5, 0});
  Script(script);
  ExpectNear(game().PropPositionOnFoot(), {0, 5, 0});
}

class PropTest : public BoosterTest {
 protected:
  void SetUp() override {
    BoosterTest::SetUp();
    UseShippedPackage();
  }
  // Props appear only after their asset has loaded, so the list is polled while the game runs.
  // False means the wanted count was not reached in time.
  bool Settle(size_t props) {
    return PumpUntil([&] { return game().Props.size() == props; });
  }
};

TEST_F(PropTest, FixedBoostersReplaceTheirOwnKindAtTheirPlaces) {
  game().AddPropItem(PropType::AssistantUp);
  ASSERT_TRUE(Settle(1));
  // A Ref turns false once its object is destroyed, which is how the replacement and the timeout
  // are observed below.
  const engine::Ref<PropTrigger> first = game().Props[0];
  EXPECT_EQ(first->transform()->position(), Vector3(0, 0, 20));
  EXPECT_EQ(first->transform()->parent(), board->propParent.Get());
  EXPECT_TRUE(first->isTimer);
  EXPECT_EQ(first->timer, 30.0f);
  EXPECT_EQ(Only(Take(), "event booster"),
            (std::vector<std::string>{"event booster {\"type\":\"pop_up\",\"booster_id\":\"9\"}"}));

  // Ten seconds of the first countdown are used up. Had the replacement inherited the rest, it
  // would be gone after 20 s instead of lasting the 29 s checked below.
  h.te().Seconds(10.0);
  game().AddPropItem(PropType::AssistantUp);
  // The count alone would already be met by the old prop, so the wait also asks for a different
  // object.
  ASSERT_TRUE(PumpUntil([&] { return game().Props.size() == 1 && !(game().Props[0] == first); }));
  EXPECT_FALSE(first);  // replaced without an "over" event
  EXPECT_EQ(Only(Take(), "event booster"),
            (std::vector<std::string>{"event booster {\"type\":\"pop_up\",\"booster_id\":\"9\"}"}));
  // A fresh countdown: still there 29 s later, gone with "over" op 2 at 30 s.
  engine::Ref<PropTrigger> second = game().Props[0];
  h.te().Seconds(29.0);
  EXPECT_TRUE(second);
  h.te().Seconds(1.1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(game().Props.empty());
  EXPECT_EQ(Only(Take(), "event booster"),
            (std::vector<std::string>{"event booster {\"type\":\"over\",\"booster_id\":\"9\",\"op\":\"2\"}"}));

  // The fixed ore generator has no countdown and stays.
  game().AddPropItem(PropType::OreGenFixed);
  game().AddPropItem(PropType::SuperAssistant);
  ASSERT_TRUE(Settle(2));
  h.te().Seconds(40.0);
  ASSERT_EQ(game().Props.size(), 1u);
  EXPECT_EQ(game().Props[0]->propType, PropType::OreGenFixed);
  EXPECT_FALSE(game().Props[0]->isTimer);
  EXPECT_EQ(game().Props[0]->transform()->position(), Vector3(20, 0, 0));
}

TEST_F(PropTest, RandomBoostersGoByTheRuleOfTheWorkersModeAndAMissingAssetDoesNothing) {
  car->transform()->SetPosition({3, 0, 3});
  game().playerInCar();
  // Angle 0 puts the prop 1 along x from the vehicle: (3, 0, 3) becomes (4, 0, 3).
  engine::Random::SetSource(std::make_shared<ScriptedRandom>(std::vector<double>{0.5, 0.0}));
  game().AddPropItem(PropType::CarSpeedUp);
  game().AddPropItem(PropType::CarSpeedUp);  // several of the random kinds may stand at once
  ASSERT_TRUE(Settle(2));
  EXPECT_EQ(game().Props[0]->transform()->position(), Vector3(4, 0, 3));
  Take();
  game().AddPropItem(static_cast<PropType>(12));
  h.te().Frames(30);
  EXPECT_EQ(game().Props.size(), 2u);
  EXPECT_TRUE(Only(Take(), "event booster").empty());
  // Taken by the worker: gone without an event.
  game().RemoveProp(game().Props[0].Get(), -1);
  EXPECT_EQ(game().Props.size(), 1u);
  EXPECT_TRUE(Only(Take(), "event booster").empty());
}

TEST_F(PropTest, APropWhoseLevelWentWhileItLoadedIsNotLeftBehind) {
  // The load has begun but is not back when the board is dropped on the next line, so the model
  // has to look at the board again after loading.
  auto task = game().GenProp(PropType::DrillUp);
  game().gameBoard.Reset();
  ASSERT_TRUE(PumpUntil([&] { return task.IsDone(); }));
  EXPECT_FALSE(task.Result());
  game().AddPropItem(PropType::DrillUp);
  h.te().Frames(30);
  // The condition is never met, so this spends the whole 0.2 limit and gives a late load the
  // chance to leave something behind.
  PumpUntil([] { return false; }, 0.2);
  EXPECT_TRUE(game().Props.empty());
  EXPECT_EQ(board->propParent->childCount(), 0);
  EXPECT_TRUE(Only(Take(), "event booster").empty());
}

TEST_F(PropTest, UnlockingBoostersSavesTheFlagAndAsksForTheFixedOne) {
  game().UnlockProp();
  EXPECT_TRUE(Models().Storage().IsPropUnlcok());
  ASSERT_TRUE(Settle(1));
  EXPECT_EQ(game().Props[0]->propType, PropType::OreGenFixed);
  auto t = Take();
  EXPECT_EQ(Only(t, "board "), (std::vector<std::string>{"board InitPropGen", "board StartPropGen"}));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

class PropRoutineTest : public PropTest {
 protected:
  // Returns the ids of the boosters dropped since the last call, in order. It drains the whole
  // record, so other lines waiting there are lost to later checks.
  std::vector<std::string> Drops() {
    std::vector<std::string> ids;
    const std::string key = "\"booster_id\":\"";
    for (const auto& line : Only(Take(), "event booster {\"type\":\"pop_up\"")) {
      // Points just past the key, so the id runs up to the next quote: from "booster_id":"9" it
      // cuts out 9.
      const size_t at = line.find(key) + key.size();
      ids.push_back(line.substr(at, line.find('"', at) - at));
    }
    return ids;
  }
};

// On foot, routine 1 first drops after 5 s and routine 2 brings its pair at 15 s. Boarding starts
// routine 1 anew with the vehicle's boosters and ends routine 2.
TEST_F(PropRoutineTest, TheRoutinesDropBoostersOnTheirClockAndRestartOnBoarding) {
  board->runRoutines = true;
  board->StartPropGen();  // locked: nothing runs
  // Longer than both first delays, 5 s and 15 s, so silence here means that the lock held.
  h.te().Seconds(20.0);
  EXPECT_TRUE(Drops().empty());

  game().UnlockProp();  // the fixed ore generator at once, then the routines on foot
  ASSERT_TRUE(PumpUntil([&] { return !game().Props.empty(); }));
  EXPECT_EQ(Drops(), (std::vector<std::string>{"11"}));
  // Only the on-foot boosters (ids 6, 7, 8 in the shipped table) come by routine 1.
  h.te().Seconds(5.1);
  ASSERT_TRUE(PumpUntil([&] { return game().Props.size() == 2; }));
  auto first = Drops();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0] == "6" || first[0] == "7" || first[0] == "8") << first[0];
  h.te().Seconds(10.0);  // 15 s: the assistant pair
  ASSERT_TRUE(PumpUntil([&] { return game().Props.size() == 4; }));
  EXPECT_EQ(Drops(), (std::vector<std::string>{"9", "10"}));

  // Boarding restarts routine 1 with its full first delay and stops routine 2.
  game().playerInCar();
  Take();
  // With the 0.2 s below this brackets the first delay: nothing at 4.9 s, a drop by 5.1 s.
  h.te().Seconds(4.9);
  EXPECT_TRUE(Drops().empty());
  std::vector<std::string> driving;
  // Drops() forgets what it returned, so the ids are gathered here across repeated polls.
  auto collect = [&] {
    auto more = Drops();
    driving.insert(driving.end(), more.begin(), more.end());
    return !driving.empty();
  };
  h.te().Seconds(0.2);
  ASSERT_TRUE(PumpUntil(collect));
  // Counted from boarding, routine 1 drops at 5 s and 40 s and would next at 75 s. The clock now
  // stands at 65.1 s, hence exactly two.
  h.te().Seconds(60.0);  // one more of routine 1 (35 s later), none of routine 2
  PumpUntil(
      [&] {
        collect();
        return driving.size() >= 2;
      },
      1.0);
  h.te().Frames(5);
  collect();
  ASSERT_EQ(driving.size(), 2u);
  for (const auto& id : driving) EXPECT_TRUE(id == "1" || id == "2" || id == "3" || id == "4") << id;
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A random booster on a board without the worker (or without the vehicle it rides) has no place:
// nothing is made and nothing is left on the map, with one error line.
TEST_F(PropTest, ABoosterWithNoPlaceLeavesNothingOnTheMap) {
  struct Case {
    const char* name;
    bool riding;  // the worker rides and the vehicle is gone; otherwise the worker is gone
  };
  for (const Case c : {Case{"no worker", false}, Case{"riding, no vehicle", true}}) {
    SCOPED_TRACE(c.name);
    if (c.riding) {
      worker->inCar = true;
      board->PlayerCar = nullptr;
    } else {
      board->PlayerCtrl = nullptr;
    }
    // The log is not cleared between the cases, so the new error is counted against this number.
    const size_t errors = h.te().Errors().size();
    game().AddPropItem(PropType::DrillUp);
    h.te().Frames(30);
    PumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(game().Props.empty());
    EXPECT_EQ(board->propParent->childCount(), 0) << "the prop made for it is gone";
    EXPECT_EQ(h.te().Errors().size(), errors + 1);
    EXPECT_TRUE(Only(Take(), "event booster").empty());
    // Puts back the worker and the vehicle, so the next case lacks only what it removes itself.
    board->PlayerCtrl = worker;
    board->PlayerCar = car;
    worker->inCar = false;
  }
}

}  // namespace
}  // namespace game::test

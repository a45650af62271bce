/*
 * Pins down how BuffManager attaches, ticks, extends and removes buffs by comparing the order in
 * which their hooks run. TraceBuff writes its hooks as text lines into one shared vector, so a
 * test adds buffs, calls Update with a time in seconds, and compares the lines. Buffs built by
 * Make know the fixture's manager, so their add and remove lines also tell whether that manager
 * listed the type at that moment. Removal reasons show as enum numbers: 1 when the time ran out, 2
 * for Dispel, 4 for External.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/buff/BaseBuff.h"
#include "game/buff/BuffManager.h"
#include "support/TestEngine.h"

namespace game {
namespace {

// Outlives the fixture objects, so SetUp empties it. Tests clear it again after their setup when
// the add lines would only be in the way.
std::vector<std::string> trace;

// Records every hook; optional actions run inside Exec and OnRemove.
class TraceBuff : public BaseBuff {
 public:
  TraceBuff(std::string id, BuffType type, int64_t ms, bool stackable = true)
      : BaseBuff(std::move(id), type, ms, stackable, 100) {}
  // Runs after the exec line is written, so whatever it does to the manager shows up later in the
  // trace than the exec that caused it.
  std::function<void()> onExec;
  // Borrowed, not owned. While it is null the add and remove lines end in "none" whatever a
  // manager holds, so Make sets it before the buff can be added.
  BuffManager* mgr = nullptr;
  // "has" proves that the buff can already be found by its type when OnAdd runs, so the manager
  // attaches first and calls the hook second.
  void OnAdd(BuffContext&) override {
    trace.push_back("add " + Id() + (mgr && mgr->HasType(Type()) ? " has" : " none"));
  }
  void Exec(BuffContext&, int32_t dtMs) override {
    trace.push_back("exec " + Id() + " " + std::to_string(dtMs));
    if (onExec) onExec();
  }
  // "none" means the buff was detached before the hook ran; "has" means another buff of the same
  // type is still attached.
  void OnRemove(BuffContext&, BuffRemoveReason reason) override {
    trace.push_back("remove " + Id() + " " + std::to_string(static_cast<int>(reason)) +
                    (mgr && mgr->HasType(Type()) ? " has" : " none"));
  }
  void OnAddTime(BuffContext&, int64_t dtMs) override { trace.push_back("time " + Id() + " " + std::to_string(dtMs)); }
};

class BuffManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { trace.clear(); }
  std::shared_ptr<TraceBuff> Make(std::string id, BuffType type, int64_t ms, bool stackable = true) {
    auto b = std::make_shared<TraceBuff>(std::move(id), type, ms, stackable);
    b->mgr = &mgr;
    return b;
  }
  // Declared before mgr, so it is built first and destroyed last. Its log is where the duplicate
  // id warnings are read.
  orefield::test::TestEngine te;
  BuffManager mgr;
};

TEST_F(BuffManagerTest, AFrameAdvancesTheClockByItsWholeMilliseconds) {
  struct Case {
    float dt;
    int64_t elapsed;
  };
  // Seconds become whole milliseconds by cutting off: 0.0167 s is 16.7 ms and counts as 16.
  // Negative and NaN frames count as 0. 1e7 s would be 1e10 ms, more than an int32_t holds, so it
  // stops at 2147483647.
  const Case cases[] = {{0.0004f, 0}, {0.0009f, 0}, {0.001f, 1},        {0.0167f, 16},
                        {0.5f, 500},  {-0.1f, 0},   {std::nanf(""), 0}, {1e7f, std::numeric_limits<int32_t>::max()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    // A new manager for each case, because a second stackable buff of this type would extend the
    // first instead of being attached. The huge duration keeps even the largest frame from ending
    // the buff.
    BuffManager m;
    auto b = Make("b", BuffType::CarSpeedUp, std::numeric_limits<int64_t>::max());
    m.Add(b);
    m.Update(c.dt);
    EXPECT_EQ(b->ElapsedMs(), c.elapsed);
  }
  // Fractions are dropped, never carried: a hundred 0.4 ms frames advance nothing.
  auto b = Make("slow", BuffType::CarSpeedUp, 1000);
  mgr.Add(b);
  trace.clear();
  // If fractions were carried over, these frames would add up to 40 ms.
  for (int i = 0; i < 100; ++i) mgr.Update(0.0004f);
  EXPECT_EQ(b->ElapsedMs(), 0);
  EXPECT_TRUE(trace.empty());  // no Exec either
}

TEST_F(BuffManagerTest, ABuffRunsOutInTheFirstTickThatReachesItsDuration) {
  auto b = Make("b", BuffType::DrillAttackUp, 30);
  mgr.Add(b);
  mgr.Update(0.016f);
  // 16 + 13 = 29 ms, one short of the 30 ms duration. The next 1 ms frame reaches it exactly,
  // which is enough. That last tick still runs Exec before the buff is removed.
  mgr.Update(0.013f);
  EXPECT_NE(mgr.Find("b"), nullptr);
  mgr.Update(0.001f);
  EXPECT_EQ(mgr.Find("b"), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"add b has", "exec b 16", "exec b 13", "exec b 1", "remove b 1 none"}));
}

TEST_F(BuffManagerTest, AZeroDurationBuffIsAttachedAndGoesAtTheFirstTickOfAMillisecond) {
  auto b = Make("z", BuffType::OreGen, 0);
  mgr.Add(b);
  EXPECT_TRUE(mgr.HasType(BuffType::OreGen));
  // This frame rounds down to 0 ms, and such a frame does not tick at all, so even a buff with no
  // time left survives it. The next one brings 2 ms, runs Exec once and then removes the buff.
  mgr.Update(0.0004f);
  EXPECT_TRUE(mgr.HasType(BuffType::OreGen));
  mgr.Update(0.002f);
  EXPECT_FALSE(mgr.HasType(BuffType::OreGen));
  EXPECT_EQ(b->ElapsedMs(), 0);  // a zero duration never advances
  EXPECT_EQ(trace, (std::vector<std::string>{"add z has", "exec z 2", "remove z 1 none"}));
  // A negative duration counts as 0.
  EXPECT_EQ(Make("n", BuffType::OreGen, -5)->DurationMs(), 0);
}

TEST_F(BuffManagerTest, AStackableBuffExtendsTheFirstOfItsTypeWhateverItsId) {
  auto first = Make("buffCarSpeedUp", BuffType::CarSpeedUp, 30000);
  mgr.Add(first);
  mgr.Update(0.5f);
  // The newcomer is not attached and its OnAdd does not run. Its 30000 ms go to the buff already
  // there, making 60000, while the 500 ms already elapsed stay as they are.
  mgr.Add(Make("other", BuffType::CarSpeedUp, 30000));
  mgr.Add(Make("empty", BuffType::CarSpeedUp, 0));  // nothing to add: no hook
  ASSERT_EQ(mgr.buffs().size(), 1u);
  EXPECT_EQ(first->DurationMs(), 60000);
  EXPECT_EQ(first->ElapsedMs(), 500);
  EXPECT_EQ(trace, (std::vector<std::string>{"add buffCarSpeedUp has", "exec buffCarSpeedUp 500",
                                             "time buffCarSpeedUp 30000"}));
  // A buff that is not stackable is attached beside the others of its type.
  auto second = Make("solo", BuffType::CarSpeedUp, 100, false);
  mgr.Add(second);
  EXPECT_EQ(mgr.buffs().size(), 2u);
  // Both buffs share the type, so with "solo" still attached the type lookup stays true and the
  // remove line ends in "has".
  mgr.Remove("buffCarSpeedUp", BuffRemoveReason::Dispel);
  EXPECT_TRUE(mgr.HasType(BuffType::CarSpeedUp));
  EXPECT_EQ(trace.back(), "remove buffCarSpeedUp 2 has");
}

TEST_F(BuffManagerTest, ADuplicateIdIsDroppedWithAWarning) {
  mgr.Add(Make("buffSuperAssistant", BuffType::SuperAssitant, 1000, false));
  // Not stackable, so it does not extend the first one and fails on the id instead. Its 5000 ms
  // are lost: the attached buff keeps 1000.
  mgr.Add(Make("buffSuperAssistant", BuffType::SuperAssitant, 5000, false));
  // Stackable, but the first of a type with no buff yet: attaching meets the id of another type.
  mgr.Add(Make("buffSuperAssistant", BuffType::AssistantUp, 5000, true));
  ASSERT_EQ(mgr.buffs().size(), 1u);
  EXPECT_EQ(mgr.buffs()[0]->DurationMs(), 1000);
  EXPECT_FALSE(mgr.HasType(BuffType::AssistantUp));
  EXPECT_EQ(trace, (std::vector<std::string>{"add buffSuperAssistant has"}));
  // One warning for each of the two refused buffs. Neither had its OnAdd called, as the single add
  // line shows.
  EXPECT_EQ(te.log().Messages(engine::LogLevel::Warning),
            (std::vector<std::string>{"Buff with id buffSuperAssistant already exists!",
                                      "Buff with id buffSuperAssistant already exists!"}));
}

TEST_F(BuffManagerTest, ABuffTakenOffByAnEarlierHookIsNotTickedEvenWhenItsIdIsReused) {
  auto a = Make("a", BuffType::CarSpeedUp, 1000);
  auto b = Make("b", BuffType::DrillAttackUp, 1000);
  auto c = Make("c", BuffType::CollectRangeUp, 5);
  mgr.Add(a);
  mgr.Add(b);
  mgr.Add(c);
  // Same id and type as b but another object. The tick has to tell the two apart by object: a
  // lookup by id would find this one and run it in the frame that attached it.
  std::shared_ptr<TraceBuff> reborn = Make("b", BuffType::DrillAttackUp, 1000);
  a->onExec = [&] {
    mgr.Remove("b", BuffRemoveReason::Dispel);
    mgr.Add(reborn);  // a new buff under the old id, attached during the tick
  };
  trace.clear();
  // Buffs tick in attach order: a runs and swaps b for reborn, b is skipped because it is gone,
  // and c gets its 10 ms. That is past its duration of 5, so c expires in the same tick.
  mgr.Update(0.01f);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"exec a 10", "remove b 2 none", "add b has", "exec c 10", "remove c 1 none"}));
  EXPECT_EQ(mgr.Find("b"), reborn.get());
  EXPECT_EQ(reborn->ElapsedMs(), 0);
  EXPECT_EQ(b->ElapsedMs(), 0);

  // A buff that takes itself off in its own Exec is removed once.
  a->onExec = [&] { mgr.Remove("a", BuffRemoveReason::Dispel); };
  trace.clear();
  // Here a leaves during its own Exec, so the tick must not go on to remove it again. The reborn b
  // now takes part for the first time and gets 1 ms.
  mgr.Update(0.001f);
  EXPECT_EQ(trace, (std::vector<std::string>{"exec a 1", "remove a 2 none", "exec b 1"}));
}

TEST_F(BuffManagerTest, RemovalsByIdTypeAndAll) {
  // Removing an unknown id or a type with no buffs does nothing and calls no hook.
  mgr.Remove("missing", BuffRemoveReason::Expire);
  mgr.RemoveByType(BuffType::CarSpeedUp, BuffRemoveReason::Expire);
  EXPECT_TRUE(trace.empty());
  mgr.Add(Make("x", BuffType::PlayerSpeedUp, 100, false));
  mgr.Add(Make("y", BuffType::PlayerSpeedUp, 100, false));
  mgr.Add(Make("z", BuffType::AssistantUp, 100));
  trace.clear();
  // The buffs are detached one at a time, with the hook in between: x still sees y attached and
  // prints "has", while y, the last of the type, prints "none".
  mgr.RemoveByType(BuffType::PlayerSpeedUp, BuffRemoveReason::External);
  EXPECT_EQ(trace, (std::vector<std::string>{"remove x 4 has", "remove y 4 none"}));
  mgr.Add(Make("w", BuffType::CarSpeedUp, 100));
  trace.clear();
  mgr.Clear(BuffRemoveReason::Dispel);  // in attach order
  EXPECT_EQ(trace, (std::vector<std::string>{"remove z 2 none", "remove w 2 none"}));
  EXPECT_TRUE(mgr.buffs().empty());
}

}  // namespace
}  // namespace game

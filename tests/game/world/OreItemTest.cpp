/*
 * Follows a loose ore item from the moment its physics is switched on until it is judged to be at
 * rest. While isCheckingStop is set, the item waits for half a second of stillness; it then goes
 * kinematic and is queued for saving, or returns to its pool if it lies short of the ground line.
 * The tests steer the body's velocities by hand and watch three shared lists: the model's items,
 * the save queue and the pool's free objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/world/LevelFixture.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"

namespace game::test {
namespace {

using engine::Vector3;

// A loose iron item from its pool, floating free (no gravity, nothing under it) so that only the
// velocities the test gives it move it.
class OreItemRestTest : public LevelTest {
 protected:
  // Gravity is switched off last because enableRigi leaves it on; in the other order the item
  // would fall.
  OreItem* Thrown(Vector3 at) {
    OreItem* item = game().GenerateOreItem(OreType::Iron, nullptr, at);
    EXPECT_NE(item, nullptr);
    item->init(7);
    game().AddOreItem(item);
    item->enableRigi();
    item->rb->SetUseGravity(false);
    return item;
  }
  // The list holds Ref handles built from non-const pointers, hence the const_cast; the item is
  // only compared, not changed.
  bool Listed(const OreItem* item) const {
    const auto& list = Models().Game().oreItems;
    return std::find(list.begin(), list.end(), engine::Ref<OreItem>(const_cast<OreItem*>(item))) != list.end();
  }
  bool QueuedForSave(const OreItem* item) const {
    const auto& q = Models().Game().saves.saveAddOreItems;
    return std::find(q.begin(), q.end(), engine::Ref<OreItem>(const_cast<OreItem*>(item))) != q.end();
  }
  // The pool keeps game objects rather than OreItem components, so the search goes by the item's
  // game object.
  bool InPool(const OreItem* item) const {
    const auto* free = pools->FreeObjects<resources::OreIronItem>();
    return std::find(free->begin(), free->end(), engine::Ref<engine::GameObject>(item->gameObject())) != free->end();
  }
};

TEST_F(OreItemRestTest, PhysicsOnGivesMassOneNoDampingAndZeroVelocities) {
  OreItem* item = game().GenerateOreItem(OreType::Iron, nullptr, Vector3{0, 1, 5});
  ASSERT_NE(item, nullptr);
  // Mass, damping, velocity and stopTime are set to other values first, so the checks below prove
  // that enableRigi resets them and does not merely find them as expected.
  item->rb->SetMass(3.0f);
  item->rb->SetLinearDamping(0.5f);
  item->rb->SetVelocity({1, 2, 3});
  item->stopTime = 0.3f;
  item->enableRigi();
  EXPECT_EQ(item->rb->mass(), 1.0f);
  EXPECT_EQ(item->rb->linearDamping(), 0.0f);
  EXPECT_EQ(item->rb->angularDamping(), 0.0f);
  EXPECT_FALSE(item->rb->isKinematic());
  EXPECT_TRUE(item->rb->useGravity());
  EXPECT_EQ(item->rb->velocity(), Vector3());
  EXPECT_TRUE(item->collider->enabled());
  EXPECT_EQ(item->stopTime, 0.0f);
  EXPECT_TRUE(item->isCheckingStop);
  item->disableRigi();
  EXPECT_TRUE(item->rb->isKinematic());
  EXPECT_FALSE(item->rb->useGravity());
  EXPECT_FALSE(item->collider->enabled());
  EXPECT_FALSE(item->isCheckingStop);
}

TEST_F(OreItemRestTest, AnItemRestsHalfASecondAfterItsLastMoveAndOnlyBelowTheThreshold) {
  OreItem* item = Thrown({0, 1, 5});
  // Rolls 0.4 s, lies still 0.3 s, moves again, then lies still.
  item->rb->SetVelocity({0, 0, 1});
  // The still time must start again after each movement. The first 0.3 s of rest is too short, and
  // the spin then clears it. Another 0.45 s is still under 0.5; had the 0.3 s counted, the total
  // of 0.75 would have ended the check. The last 0.1 s brings it to 0.55 and the item rests.
  te.Seconds(0.4);
  item->rb->SetVelocity({});
  te.Seconds(0.3);
  EXPECT_TRUE(item->isCheckingStop);
  item->rb->SetAngularVelocity({0, 1, 0});
  te.Seconds(0.1);
  item->rb->SetAngularVelocity({});
  te.Seconds(0.45);
  EXPECT_TRUE(item->isCheckingStop);
  te.Seconds(0.1);
  EXPECT_FALSE(item->isCheckingStop);
  EXPECT_TRUE(item->rb->isKinematic());
  EXPECT_TRUE(QueuedForSave(item));
  EXPECT_TRUE(Listed(item));

  // Exactly the threshold counts as moving, on either speed. The speeds are held after every
  // physics step, where the world would let a slow body drift or fall asleep.
  struct Case {
    Vector3 linear, angular;
    bool rests;
  };
  const Case cases[] = {{{0.05f, 0, 0}, {}, false}, {{}, {0, 0.05f, 0}, false}, {{0.049f, 0, 0}, {0, 0.049f, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rests);
    OreItem* moving = Thrown({4, 1, 5});
    engine::Ref<engine::Rigidbody> body(moving->rb.Get());
    // Holds a Ref, so the hook can tell when the body is gone. It stops driving the body once it
    // is kinematic, which is how a resting item ends up.
    const int hook = te.engine().AddPhaseHook(engine::FramePhase::Contacts, [body, c] {
      if (!body || body->isKinematic()) return;
      body->SetVelocity(c.linear);
      body->SetAngularVelocity(c.angular);
    });
    te.Seconds(1.0);
    // Removed before the next case, or the old hook would go on driving the earlier item.
    te.engine().RemovePhaseHook(hook);
    EXPECT_EQ(moving->isCheckingStop, !c.rests);
  }
}

TEST_F(OreItemRestTest, AtRestBelowTheGroundLineTheItemLeavesAndOnItItIsSaved) {
  // Only z decides here: both items share the same height, 2.29 is short of the line, and 2.3
  // itself still counts as on the ground.
  OreItem* out = Thrown({0, 0.2f, 2.29f});
  OreItem* in = Thrown({1, 0.2f, 2.3f});
  te.Seconds(0.6);
  EXPECT_FALSE(Listed(out));
  EXPECT_FALSE(QueuedForSave(out));
  EXPECT_TRUE(InPool(out));
  EXPECT_FALSE(out->gameObject()->activeSelf());
  EXPECT_TRUE(Listed(in));
  EXPECT_TRUE(QueuedForSave(in));
  EXPECT_FALSE(InPool(in));

  // The saved one is written with the ground save; the other is in no record.
  game().FlushOreSaves();
  const auto& saved = Models().Storage().OreItemList();
  ASSERT_EQ(saved.size(), 1u);
  // The tolerance covers the step from float to double: 2.3f is really about 2.29999995.
  EXPECT_NEAR(saved[0].Position->Z, 2.3, 1e-6);
}

// Ending the check this way differs from coming to rest: the flag clears within one frame, without
// the half-second wait, and nothing is queued for saving.
TEST_F(OreItemRestTest, TheCheckStopsAtOnceWithoutABodyOrWithAKinematicOne) {
  OreItem* kinematic = Thrown({0, 1, 5});
  kinematic->rb->SetIsKinematic(true);
  te.Frames(1);
  EXPECT_FALSE(kinematic->isCheckingStop);
  EXPECT_FALSE(QueuedForSave(kinematic));

  engine::GameObject* bare = te.scene().CreateGameObject("Bare");
  bare->transform()->SetPosition({0, 0, 5});
  auto* item = bare->AddComponent<OreItem>();
  // Set by hand, since this object has no body for enableRigi to switch on.
  item->isCheckingStop = true;
  te.Frames(1);
  EXPECT_FALSE(item->isCheckingStop);
  EXPECT_TRUE(game().saves.saveAddOreItems.empty());
}

}  // namespace
}  // namespace game::test

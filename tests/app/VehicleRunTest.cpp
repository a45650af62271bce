#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "persistence/StorageModel.h"
#include "resources/ObjectPoolMgr.h"
#include "ShippedGame.h"

namespace orefield::test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::Models;

/// A finger on the HUD's stick, sent through the host input as a window sends it.
class HostStick {
 public:
  static constexpr int kFinger = 21;
  void Hold(Vector2 direction) {
    engine::Joystick* stick = Models().Game().gameBoard->Joystick.Get();
    ASSERT_NE(stick, nullptr);
    auto* area = stick->gameObject()->GetComponent<engine::RectTransform>();
    if (!held_) {
      at_ = engine::RectTransformUtility::LocalToScreenPoint(*area, area->rect().center());
      engine::EventSystem::HostPointerDown(at_, kFinger);
      held_ = true;
    }
    engine::RectTransform* bg = stick->backgroundRect();
    const Vector2 half = bg->rect().size() * 0.5f;
    at_ = engine::RectTransformUtility::LocalToScreenPoint(
        *bg, bg->rect().center() + Vector2{direction.x * half.x, direction.y * half.y} * 0.9f);
    engine::EventSystem::HostPointerMove(at_, kFinger);
  }
  void Release() {
    if (!held_) return;
    engine::EventSystem::HostPointerUp(at_, kFinger);
    held_ = false;
  }

 private:
  bool held_ = false;
  Vector2 at_{};
};

class VehicleRunTest : public ShippedGameTest {
 protected:
  /// Steer what the stick moves (the worker, or the vehicle while it drives) towards a point on
  /// the ground, frame by frame, until `done`; the stick is let go at the end.
  bool SteerUntil(const std::function<Vector3()>& from, Vector3 to, const std::function<bool()>& done,
                  double gameSeconds) {
    const double end = engine::Time::timeAsDouble() + gameSeconds;
    while (!done()) {
      if (engine::Time::timeAsDouble() > end) {
        stick.Release();
        return false;
      }
      Vector3 d = to - from();
      d.y = 0.0f;
      if (d.Magnitude() < 0.2f) {
        stick.Release();
      } else {
        d = d / d.Magnitude();
        stick.Hold({d.x, d.z});
      }
      te.Frames(1);

    }
    stick.Release();
    te.Frames(1);
    return true;
  }
  static game::PlayerCtrl& Worker() { return *Models().Game().gameBoard->PlayerCtrl; }
  static game::PlayerCar& Car() { return *Models().Game().gameBoard->PlayerCar; }

  HostStick stick;
};

int32_t QuestDone(int32_t id) {
  const game::DailyQuestSaveModel* q = Models().DailyQuest().GetDailyQuestSaveModel(id);
  return q ? q->DoNum : 0;
}

TEST_F(VehicleRunTest, BoardDrillARockVacuumItAndLeave) {
  Launch();
  auto& storage = Models().Storage();
  auto& game = Models().Game();
  storage.SetguideSubStep(99999);  // past the tutorial: every zone and button as in free play
  const int64_t money = Models().Currency().Money;
  const int32_t anyOre = QuestDone(2);
  const size_t stack0 = game.collectAreaOres.size();

  // Walk into the entry zone and stand there until the worker boards.
  const Vector3 entry = board().CarInTrigger->transform()->position();
  ASSERT_TRUE(SteerUntil([] { return Worker().transform()->position(); }, entry, [] { return Worker().inCar; }, 20.0));
  EXPECT_EQ(Car().headType, game::CarHeadType::Drill);
  te.Seconds(1.5);  // the boarding flash is over

  // Drive at the nearest field-1 rock and hold still while the drill breaks it.
  game::Ore* rock = nullptr;
  float best = 1e9f;
  for (const auto& r : game.Ores) {
    if (r->id / 1000 != 1) continue;
    const float d = (r->transform()->position() - Car().transform()->position()).SqrMagnitude();
    if (d < best) best = d, rock = r.Get();
  }
  ASSERT_NE(rock, nullptr);
  const engine::Ref<game::Ore> target(rock);
  const int32_t rockId = rock->id;
  const int32_t steps = rock->maxTriggerTimes;
  const Vector3 at = rock->transform()->position();
  std::vector<engine::Ref<game::OreItem>> before(game.oreItems.begin(), game.oreItems.end());
  ASSERT_TRUE(SteerUntil([] { return Car().transform()->position(); }, at, [&] { return target->isPlayerInside; }, 20.0));
  std::vector<engine::Ref<game::OreItem>> thrown;
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& item : game.oreItems)
      if (std::find(before.begin(), before.end(), item) == before.end() &&
          std::find(thrown.begin(), thrown.end(), item) == thrown.end())
        thrown.push_back(item);
    return !target->gameObject()->activeSelf();
  }, 60.0));
  EXPECT_EQ(thrown.size(), static_cast<size_t>(3 * steps));
  te.Seconds(2.0);  // the thrown items settle

  // The collector vacuums what lies in reach in front of it.
  Car().ChangeHeadType(game::CarHeadType::Collect);
  te.Seconds(3.0);
  const size_t collected = game.collectAreaOres.size() - stack0;

  // Leave through the exit zone.
  const Vector3 exit = board().CarOutTrigger->transform()->position();
  ASSERT_TRUE(SteerUntil([] { return Car().transform()->position(); }, exit, [] { return !Worker().inCar; }, 30.0));

  // The rock's record is gone and the breaking counted.
  for (const auto& r : storage.OreList()) EXPECT_NE(r.Id, rockId);
  EXPECT_EQ(QuestDone(2), anyOre + 1);
  // Every thrown item is on the ground list or back in its pool, never both; the collect stack
  // grew by one per item booked, each of them back in its pool.
  size_t pooled = 0;
  for (const auto& item : thrown) {
    ASSERT_TRUE(item);
    const bool ground = std::find(game.oreItems.begin(), game.oreItems.end(), item) != game.oreItems.end();
    const bool inPool = !item->gameObject()->activeSelf();
    EXPECT_NE(ground, inPool);
    if (inPool) ++pooled;
  }
  EXPECT_LE(collected, pooled);
  EXPECT_EQ(Models().Currency().Money, money);
  EXPECT_EQ(storage.car_state().headType, game::ToInt(game::CarHeadType::Collect));

  const size_t stack = game.collectAreaOres.size();
  game.FlushSavesForPauseOrQuit();
  std::vector<int32_t> groundIds;
  for (const auto& record : storage.OreItemList()) groundIds.push_back(record.Id);
  std::sort(groundIds.begin(), groundIds.end());
  Quit();

  Launch();
  auto& again = Models().Game();
  EXPECT_EQ(again.collectAreaOres.size(), stack);
  std::vector<int32_t> restored;
  for (const auto& item : again.oreItems) restored.push_back(item->id);
  std::sort(restored.begin(), restored.end());
  EXPECT_EQ(restored, groundIds);
  EXPECT_EQ(Car().headType, game::CarHeadType::Collect);  // the parked vehicle shows its last head
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

}  // namespace
}  // namespace orefield::test

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/screens/GameView.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCar.h"
#include "game/world/PlayerCtrl.h"
#include "persistence/StorageModel.h"
#include "resources/ObjectPoolMgr.h"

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
      if (everyFrame) everyFrame();
    }
    stick.Release();
    te.Frames(1);
    return true;
  }
  /// Play for a stretch of game time, frame by frame.
  void Play(double gameSeconds) {
    const double end = engine::Time::timeAsDouble() + gameSeconds;
    while (engine::Time::timeAsDouble() < end) {
      te.Frames(1);
      if (everyFrame) everyFrame();
    }
  }
  /// Tap a HUD button with a finger, where it shows: the raycast decides what the finger hits.
  void Tap(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    const Vector2 at = engine::RectTransformUtility::LocalToScreenPoint(*rect, rect->rect().center());
    engine::EventSystem::HostPointerDown(at, HostStick::kFinger + 1);
    te.Frames(1);
    engine::EventSystem::HostPointerUp(at, HostStick::kFinger + 1);
    te.Frames(1);
  }
  static game::PlayerCtrl& Worker() { return *Models().Game().gameBoard->PlayerCtrl; }
  static game::PlayerCar& Car() { return *Models().Game().gameBoard->PlayerCar; }

  HostStick stick;
  std::function<void()> everyFrame;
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
  ASSERT_TRUE(
      SteerUntil([] { return Car().transform()->position(); }, at, [&] { return target->isPlayerInside; }, 20.0));
  // Where each thrown item went: a rested item that leaves the level was below the line, one
  // that goes while at rest (it stops watching for rest when it settles) was vacuumed. A pooled
  // item may be thrown again by a later step, under a new number.
  struct Throw {
    engine::Ref<game::OreItem> item;
    int32_t id;
    bool settling = true;
    bool gone = false;
  };
  std::vector<int32_t> beforeIds;
  for (const auto& item : before) beforeIds.push_back(item->id);
  std::vector<Throw> thrown;
  size_t belowLine = 0;
  size_t flown = 0;
  everyFrame = [&] {
    for (const auto& item : game.oreItems) {
      const int32_t id = item->id;
      if (std::find(beforeIds.begin(), beforeIds.end(), id) != beforeIds.end()) continue;
      if (std::none_of(thrown.begin(), thrown.end(), [&](const Throw& t) { return t.id == id; }))
        thrown.push_back({item, id});
    }
    for (Throw& t : thrown) {
      if (t.gone) continue;
      if (!t.item || !t.item->gameObject()->activeSelf() || t.item->id != t.id) {
        ++(t.settling ? belowLine : flown);
        t.gone = true;
        continue;
      }
      t.settling = t.item->isCheckingStop;
    }
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        everyFrame();
        return !target->gameObject()->activeSelf();
      },
      60.0));
  Play(0.1);
  EXPECT_EQ(thrown.size(), static_cast<size_t>(3 * steps));
  Play(3.0);  // the thrown items settle

  // The collector goes on with a tap on its HUD button and vacuums what lies in reach in front of it.
  Tap(game.gameView->btn_collect.Get());
  EXPECT_EQ(Car().headType, game::CarHeadType::Collect);
  // Drive at the nearest thrown item still on the ground until something flies in.
  Vector3 aim = Car().transform()->position();
  float near = 1e9f;
  for (const Throw& t : thrown) {
    if (t.gone) continue;
    const float d = (t.item->transform()->position() - aim).SqrMagnitude();
    if (d < near) near = d, aim = t.item->transform()->position();
  }
  const size_t stackAtTap = game.collectAreaOres.size();
  EXPECT_TRUE(SteerUntil([] { return Car().transform()->position(); }, aim,
                         [&] { return game.collectAreaOres.size() > stackAtTap; }, 15.0))
      << "something was vacuumed";
  Play(2.0);
  const size_t collected = game.collectAreaOres.size() - stack0;

  // Leave through the exit zone.
  const Vector3 exit = board().CarOutTrigger->transform()->position();
  ASSERT_TRUE(SteerUntil([] { return Car().transform()->position(); }, exit, [] { return !Worker().inCar; }, 30.0));
  everyFrame = nullptr;

  // The rock's record is gone and the breaking counted.
  for (const auto& r : storage.OreList()) EXPECT_NE(r.Id, rockId);
  EXPECT_EQ(QuestDone(2), anyOre + 1);
  // Every thrown item ends in exactly one place: on the ground list above the line, or back in
  // its pool, either vacuumed (one more in the collect stack each) or left below the line.
  // Each object a burst used is in exactly one place: the collect stack (a pooled item may be
  // taken again to show there), the ground list above the line, or its pool.
  size_t ground = 0;
  for (const Throw& t : thrown) {
    SCOPED_TRACE(t.id);
    ASSERT_TRUE(t.item);
    const bool stacked =
        std::find(game.collectAreaOres.begin(), game.collectAreaOres.end(), t.item) != game.collectAreaOres.end();
    const bool listed = std::find(game.oreItems.begin(), game.oreItems.end(), t.item) != game.oreItems.end();
    const bool pooled = !t.item->gameObject()->activeSelf();
    EXPECT_EQ(int{stacked} + int{listed} + int{pooled}, 1);
    if (t.gone) continue;
    EXPECT_TRUE(listed);
    EXPECT_GE(t.item->transform()->position().z, 2.3f) << "above the line";
    EXPECT_FALSE(t.item->isCheckingStop) << "at rest";
    ++ground;
  }
  EXPECT_EQ(flown, collected);
  EXPECT_EQ(ground + flown + belowLine, thrown.size());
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

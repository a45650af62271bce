// The ore fields and the booster props in the shipped game: the real template, package, tables and
// save folder, with the worker walked by the arrow keys.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShippedGame.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "framework/ui/ViewInfo.h"
#include "game/models/GameEnums.h"
#include "game/models/ModelFixture.h"
#include "game/models/RulesFixture.h"
#include "game/world/CameraCtrl.h"
#include "game/world/LevelOres.h"
#include "game/world/PlayerCtrl.h"
#include "game/world/PropTrigger.h"
#include "persistence/StorageModel.h"

namespace orefield::test {
namespace {

using engine::Vector3;
using game::Models;

class ShippedFieldsTest : public ShippedGameTest {
 protected:
  /// Analytics from here on go to the timeline.
  void RecordAnalytics() {
    platform::PlatformHelper::SetPlatform(std::make_unique<game::test::TimelinePlatform>());
    game::test::Timeline().clear();
  }
  std::vector<std::string> BoosterEvents() const {
    std::vector<std::string> out;
    for (const auto& line : game::test::Timeline())
      if (line.rfind("event booster", 0) == 0) out.push_back(line);
    return out;
  }
  /// Every request of "PropView" with its parameters, as the screen manager saw it when it came.
  void WatchPropView() {
    te.engine().AddPhaseHook(engine::FramePhase::Update, [this] {
      auto info = h.manager().GetViewInfo("PropView");
      if (!info || !info->ContextData || info.get() == lastSeen_) return;
      lastSeen_ = info.get();
      const auto& p = info->ContextData->parameters;
      requests.emplace_back(std::any_cast<game::PropType>(p[0]), std::any_cast<float>(p[1]));
    });
  }
  game::PropTrigger* PropOf(game::PropType type) {
    for (const auto& p : Models().Game().Props)
      if (p && p->propType == type) return p.Get();
    return nullptr;
  }
  engine::Transform* worker() { return board().PlayerCtrl->transform(); }
  /// Put the worker somewhere, body and all.
  void Teleport(Vector3 at) {
    worker()->SetPosition(at);
    if (auto* body = board().PlayerCtrl->GetComponent<engine::Rigidbody>()) {
      body->SetPosition(at);
      body->SetVelocity({});
    }
  }

  std::vector<std::pair<game::PropType, float>> requests;

 private:
  const void* lastSeen_ = nullptr;
};

TEST_F(ShippedFieldsTest, TheFixedGeneratorStandsAtItsPlaceAndTheWorkerWhoStandsOnItIsOfferedIt) {
  Launch();
  RecordAnalytics();
  WatchPropView();
  Models().Game().UnlockProp();
  ASSERT_TRUE(RunUntil([&] { return PropOf(game::PropType::OreGenFixed) != nullptr; }));
  game::PropTrigger* generator = PropOf(game::PropType::OreGenFixed);
  const Vector3 birth = board().prop1Birth->position();
  EXPECT_NEAR(Vector3::Distance(generator->transform()->position(), birth), 0.0f, 1e-4f);
  EXPECT_FALSE(generator->isTimer);

  // The worker comes from the north and stops on it.
  Teleport({birth.x, 0.0f, birth.z + 3.0f});
  te.Frames(2);
  engine::Input::HostKeyDown(engine::KeyCode::DownArrow);
  ASSERT_TRUE(RunUntil([&] { return worker()->position().z <= birth.z + 0.2f; }));
  engine::Input::HostKeyUp(engine::KeyCode::DownArrow);
  ASSERT_TRUE(RunUntil([&] { return !requests.empty(); }));
  EXPECT_EQ(requests.front(), std::make_pair(game::PropType::OreGenFixed, 30.0f));
  EXPECT_NE(PropOf(game::PropType::OreGenFixed), nullptr);  // untimed: it stays
}

TEST_F(ShippedFieldsTest, ARandomBoosterOnFootAppearsNearTheWorkerOnTheMeshAndExpiresAtThirtySeconds) {
  Launch();
  RecordAnalytics();
  // Every draw from here on reads kDraw: the spread r, then the sphere's radius, height and angle.
  constexpr double kDraw = 0.9;  // about 2.6 from the worker: out of his reach
  engine::Random::SetSource(std::make_shared<game::test::ScriptedRandom>(std::vector<double>{kDraw}));
  Models().Game().UnlockProp();
  const Vector3 p = worker()->position();
  std::vector<engine::Ref<game::PropTrigger>> before;
  game::PropTrigger* random = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const auto& prop : Models().Game().Props) {
          const int t = static_cast<int>(prop->propType);
          if (t != 9 && t != 10 && t != 11) random = prop.Get();
        }
        return random != nullptr;
      },
      30.0));
  const double appeared = engine::Time::timeAsDouble();
  const game::PropType type = random->propType;
  const engine::Ref<game::PropTrigger> handle(random);
  const Vector3 at = random->transform()->position();
  EXPECT_NEAR(Vector3::Distance(worker()->position(), p), 0.0f, 1e-4f);  // the worker stood still
  // p + r s with r in [2, 3] and s in the unit sphere, moved to the nearest mesh point within 2.0,
  // or p itself when there is none.
  const float u = static_cast<float>(kDraw);
  const float r = 2.0f + u;
  const float radius = std::cbrt(u), height = 2.0f * u - 1.0f, angle = 2.0f * std::numbers::pi_v<float> * u;
  const float ring = std::sqrt(1.0f - height * height);
  const Vector3 s{radius * ring * std::cos(angle), radius * ring * std::sin(angle), radius * height};
  const Vector3 target = p + s * r;
  engine::NavMeshHit hit;
  ASSERT_TRUE(engine::NavMesh::SamplePosition(target, hit, 2.0f));  // the worker stands on the mesh
  EXPECT_GT(Vector3::Distance(hit.position, p), 0.1f);              // the mesh point, not the worker's place
  EXPECT_NEAR(at.x, hit.position.x, 1e-4f);
  EXPECT_NEAR(at.y, hit.position.y, 1e-4f);
  EXPECT_NEAR(at.z, hit.position.z, 1e-4f);
  EXPECT_TRUE(random->isTimer);

  ASSERT_TRUE(RunUntil([&] { return !handle; }, 60.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - appeared, 30.0, 0.05);
  const std::string over = "event booster {\"type\":\"over\",\"booster_id\":\"" +
                           std::to_string(static_cast<int>(type)) + "\",\"op\":\"2\"}";
  const auto events = BoosterEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), over), events.end());
}

TEST_F(ShippedFieldsTest, ARealDepthRaiseOpensFieldTwoAndTheNextLaunchKeepsIt) {
  Launch();
  game::LevelOres* field2 = Models().Game().LevelOres[1].Get();
  ASSERT_TRUE(field2->isLock);
  engine::Transform* cover = field2->TLock.Get();
  const int32_t depth = static_cast<int32_t>(game::VehicleAttributeType::Depth);
  Models().Game().UpgradeVehicleAttrLevel(depth, 0, 0);
  EXPECT_EQ(Models().Game().GetVehicleAttrLevel(depth), 2);
  EXPECT_FALSE(field2->isLock);
  EXPECT_EQ(Models().Storage().OreList().size(), 30u);
  EXPECT_EQ(RockIds().size(), 30u);
  te.Frames(1);
  EXPECT_TRUE(board().CameraCtrl->IsAniming());
  EXPECT_EQ(board().CameraCtrl->camera->follow(), cover);
  ASSERT_TRUE(RunUntil([&] { return !cover->gameObject()->activeSelf(); }));
  EXPECT_FALSE(field2->TMask->gameObject()->activeSelf());
  te.Seconds(2.5);
  EXPECT_FALSE(board().CameraCtrl->IsAniming());
  Quit();

  Launch();
  EXPECT_FALSE(Models().Game().LevelOres[1]->isLock);
  std::vector<int32_t> want = Range(1000, 15);
  for (int32_t n : Range(2000, 15)) want.push_back(n);
  EXPECT_EQ(RockIds(), want);
}

}  // namespace
}  // namespace orefield::test

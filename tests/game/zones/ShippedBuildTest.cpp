#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../support/ScriptedStick.h"
#include "../world/LevelFixture.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"
#include "game/models/CurrencyModel.h"
#include "game/world/OreItem.h"
#include "game/zones/BuilderTrigger.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

using engine::Vector3;

/// The shipped site, played by a scripted stick: the worker walks where a player would.
class ShippedBuildTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The tutorial is done: nothing of it steers this run.
    Models().Storage().SetguideSubStep(99999);
    h.manager().AddViewConf("UpgradeView", framework::ViewConf(40, "Resources", "Probe_UpgradeView"));
    h.AddResource("Probe_UpgradeView", framework::uitest::ScreenJson("UpgradeView"));
    framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::Update_Money_Cost, this,
                                                          &ShippedBuildTest::OnCost);
  }
  void TearDown() override {
    framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::Update_Money_Cost, this,
                                                                &ShippedBuildTest::OnCost);
    stick.reset();
    LevelTest::TearDown();
  }
  void OnCost(const framework::MessageBody&) {
    const int64_t now = Models().Currency().Money;
    payments.push_back(lastMoney - now);
    lastMoney = now;
  }
  void Start() {
    board = Build();
    ASSERT_NE(board, nullptr);
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
    worker = board->PlayerCtrl.Get();
    te.Frames(2);
  }
  void SetMoney(int64_t money) {
    Models().Currency().Money = money;
    lastMoney = money;
  }
  Vector3 Where() const { return worker->transform()->position(); }
  std::string Here() const {
    const Vector3 p = Where();
    return "worker at " + std::to_string(p.x) + ", " + std::to_string(p.z);
  }
  /// Steer straight to a ground point and stop there; false when it was not reached in time.
  bool WalkTo(float x, float z, float within = 0.3f) {
    for (int frame = 0; frame < 1500; ++frame) {
      const Vector3 p = Where();
      const float dx = x - p.x, dz = z - p.z;
      const float d = std::sqrt(dx * dx + dz * dz);
      if (d < within) {
        stick->Set({0.0f, 0.0f});
        te.Frames(3);
        return true;
      }
      if (frame % 5 == 0) stick->Set({dx / d, dz / d});
      te.Frames(1);
    }
    stick->Set({0.0f, 0.0f});
    return false;
  }
  bool Active(const std::string& path) { return At(path)->gameObject()->activeInHierarchy(); }

  GameBoard* board = nullptr;
  PlayerCtrl* worker = nullptr;
  std::unique_ptr<ScriptedStick> stick;
  std::vector<int64_t> payments;
  int64_t lastMoney = 0;
};

TEST_F(ShippedBuildTest, TheWorkerPaysForTheVehicleStationAndItsZoneOpensTheUpgradePanel) {
  Models().Storage().SetBuildingState(8003, ToInt(BuildState::CanBuild));
  SetMoney(500);
  Start();
  ASSERT_TRUE(Active("Buildings/BuildCarUpgrade/CanBuild/BuilderTrigger"));
  auto* zone = At("Buildings/BuildCarUpgrade/CanBuild/BuilderTrigger")->GetComponent<BuilderTrigger>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->text_money->text(), "50");  // the shipped price

  const Vector3 site = At("Buildings/BuildCarUpgrade")->position();
  ASSERT_TRUE(WalkTo(site.x, site.z)) << Here();
  te.Seconds(1.0);
  // 50 in tenths of a second, ten at a time, each saved as it goes.
  EXPECT_EQ(payments, (std::vector<int64_t>{10, 10, 10, 10, 10}));
  EXPECT_EQ(Models().Currency().Money, 450);
  EXPECT_EQ(Models().Storage().GetBuildingState(8003)->BuildMoney, 0);
  EXPECT_EQ(game().GetBuildingState(8003), ToInt(BuildState::Finish));
  EXPECT_TRUE(Active("Buildings/BuildCarUpgrade/Finish"));
  EXPECT_FALSE(Active("Buildings/BuildCarUpgrade/CanBuild"));
  EXPECT_FALSE(framework::UIManager::Instance().IsShowing("UpgradeView"));

  // Into the station's upgrade zone, south of the finished look, and stand.
  const Vector3 upgrade = At("Buildings/BuildCarUpgrade/Finish/CarUpgradeTrigger")->position();
  ASSERT_TRUE(WalkTo(upgrade.x, upgrade.z)) << Here();
  te.Seconds(0.5);
  EXPECT_FALSE(framework::UIManager::Instance().IsShowing("UpgradeView"));  // its stay is 1 s
  te.Seconds(0.7);
  auto info = framework::UIManager::Instance().GetViewInfo("UpgradeView");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->ContextData.has_value());
  EXPECT_EQ(std::any_cast<UpgradeType>(info->ContextData->parameters[0]), UpgradeType::Vehicle);
}

TEST_F(ShippedBuildTest, RawOreFedInComesOutProcessedAndGoesToTheProcessedSalePoint) {
  auto& storage = Models().Storage();
  storage.SetBuildingState(8006, ToInt(BuildState::Finish));
  storage.SetBuildingState(8007, ToInt(BuildState::Finish));
  Start();
  ProcessCollider* converter = board->ProcessCollider.Get();
  ASSERT_NE(converter, nullptr);
  ASSERT_FLOAT_EQ(converter->processTimeInter, 2.0f);  // level 1
  // The worker comes with three raw items on its back.
  for (OreType type : {OreType::Iron, OreType::Copper, OreType::Gold})
    worker->carryOre.emplace_back(game().GenerateOreItem(type, worker->carryOreParent.Get()));
  worker->SetCarrying(true);

  const Vector3 in = At("Buildings/BuildProcess/Finish/Converter/Input")->position();
  ASSERT_TRUE(WalkTo(in.x, in.z, 0.5f)) << Here();
  EXPECT_TRUE(worker->carryOre.empty());
  ASSERT_EQ(game().processInputOres.size(), 3u);
  const double fed = engine::Time::time();
  // One item every 2 s (the first within 2 s of the entry, which came a few frames before), the top
  // of the input first: the worker's top item went in first, so the bottom one comes out first.
  std::vector<double> outAt;
  while (engine::Time::time() - fed < 7.0) {
    te.Frames(1);
    while (outAt.size() < game().processOutOres.size()) outAt.push_back(engine::Time::time() - fed);
  }
  ASSERT_EQ(outAt.size(), 3u);
  EXPECT_LE(outAt[0], 2.0 + 1e-3);
  EXPECT_GT(outAt[0], 1.0);
  for (size_t i = 1; i < 3; ++i) EXPECT_NEAR(outAt[i] - outAt[i - 1], 2.0, 0.02) << i;
  std::vector<OreType> out;
  for (const auto& r : game().processOutOres) out.push_back(r->oreType);
  EXPECT_EQ(out, (std::vector<OreType>{OreType::IronProcess, OreType::CopperProcess, OreType::GoldProcess}));
  EXPECT_EQ(At("Buildings/BuildProcess/Finish/Converter/Input/text_progress")->GetComponent<engine::TextMesh>()->text(),
            "0/20");

  // Round the converter's north side to its output, and take them.
  ASSERT_TRUE(WalkTo(in.x, in.z + 2.7f)) << Here();
  const Vector3 outZone = At("Buildings/BuildProcess/Finish/Converter/Output")->position();
  ASSERT_TRUE(WalkTo(outZone.x, outZone.z + 2.7f)) << Here();
  ASSERT_TRUE(WalkTo(outZone.x, outZone.z, 0.5f)) << Here();
  EXPECT_EQ(worker->carryOre.size(), 3u);
  EXPECT_TRUE(game().processOutOres.empty());

  // To the processed-ore sale point, which takes them as the worker comes in.
  const Vector3 sale = At("Buildings/BuildProcessSale/Finish/ProcessSaleTrigger")->position();
  ASSERT_TRUE(WalkTo(outZone.x, sale.z + 2.0f)) << Here();
  ASSERT_TRUE(WalkTo(sale.x, sale.z, 0.5f)) << Here();
  EXPECT_TRUE(worker->carryOre.empty());
  EXPECT_EQ(game().onProcessSaleOres.size() + game().onProcessSaleRemainOres.size(), 3u);
}

}  // namespace
}  // namespace game::test

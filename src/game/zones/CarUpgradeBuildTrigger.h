#pragma once

#include <cstdint>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// The fixed-rate purchase zone of the assistant building (8004): while someone stands in it,
/// `buildCostPerTick` money every `buildInterval` seconds, each payment logged, no tip and no
/// tutorial. Its bar shrinks as the building is paid.
class CarUpgradeBuildTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<CarUpgradeBuildTrigger>& f);

  engine::Ref<engine::TextMesh> text_money;
  engine::Ref<engine::Transform> moneyFillSpriteTrans;
  int32_t buildCostPerTick = 2;
  float buildInterval = 0.1f;

  void Start() override;
  /// The label: the remaining price of 8004 as a plain integer.
  void RefreshMoney();
  /// The bar's x scale: remaining / full price, 0..1 (the bar is not shown here).
  void RefreshProgress();
  const engine::Routine& buildRoutine() const { return buildCoroutine_; }

 protected:
  void OnPlayerEnter(engine::Collider* contact) override;
  void OnPlayerExit(engine::Collider* contact) override;

 private:
  engine::Task<> BuildProcess();
  void OnBuildComplete();
  engine::Routine buildCoroutine_;
  bool recordErrorLogged_ = false;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/tween/Tween.h"
#include "game/models/GameEnums.h"
#include "game/zones/StayTriggerComp.h"

namespace persistence {
struct BuildingState;
}

namespace game {

/// The purchase zone of a building: while the worker or the vehicle stands in it, money goes into
/// the building in small payments until its remaining price is paid, and the building is finished.
/// Every payment is saved at once, so a partly paid building stays partly paid. An empty purse
/// gets a tip, a vibration and a red shaking marker (the child "model_trigger"); a visit that
/// spent money writes one "resource" event when it ends.
class BuilderTrigger : public StayTriggerComp {
 public:
  static void RegisterFields(engine::FieldRegistry<BuilderTrigger>& f);

  BuildType buildType = BuildType::None;
  /// Shows the remaining price.
  engine::Ref<engine::TextMesh> text_money;
  /// The fill bar; its local x scale is the paid share.
  engine::Ref<engine::Transform> moneyFillSpriteTrans;
  /// The smallest payment of one tick.
  int32_t buildCostPerTick = 10;
  /// Seconds between two payments.
  float buildInterval = 0.1f;
  /// The money when the visit began and when it ended.
  int64_t beforeMoney = 0;
  int64_t afterMoney = 0;
  /// The marker's colour and resting local y, put back when the empty-purse reaction ends.
  engine::Color originalColor{1, 1, 1, 1};
  float originalModelY = -0.49f;
  /// The marker's own material, taken at the first empty-purse reaction.
  std::shared_ptr<engine::Material> targetMaterial;
  engine::Tween shakeTween;
  engine::Tween colorTween;

  /// Base start-up, the marker's resting height, then the label and the bar.
  void Start() override;
  /// The label: the remaining price as a money text.
  void RefreshMoney();
  /// The bar: shown, its x scale 1 - remaining / full price (full when the building costs nothing).
  void RefreshProgress();
  /// Completion: the tutorial hook, the finished state, "Build_Finish", the main task.
  virtual void OnBuildComplete();
  /// The tutorial's completion of the step that asked for this building.
  virtual void CheckGuide();
  void PlayNotMoneyAnim();
  void StopNotMoneyAnim();
  /// The running payment routine; empty between visits.
  const engine::Routine& buildRoutine() const { return buildCoroutine_; }

 protected:
  void OnPlayerEnter(engine::Collider* contact) override;
  void OnPlayerExit(engine::Collider* contact) override;
  /// Finishing hides the zone with its look: the visit ends there, as an exit would end it.
  void OnDisable() override;

 private:
  engine::Task<> BuildProcess();
  /// The saved record of the building; null (one error line per zone) when there is none.
  persistence::BuildingState* Record();
  engine::Transform* Marker() const;
  /// The marker colour's property: "_BaseColor" where the material has it, otherwise "_Color".
  const char* ColorProperty() const;
  /// The end of a visit, by exit or by the zone going away: the routine, marker, tip and event.
  void EndVisit();

  engine::Routine buildCoroutine_;
  /// A visit has begun and not ended yet.
  bool visiting_ = false;
  bool recordErrorLogged_ = false;
};

/// A payment of one tick: a 1 / ticks share of what remains (ticks = payments per second, at
/// least 1), taken up to the next integer and at least `minimum`, never more than the money or
/// the rest.
int32_t BuildPayment(int64_t rem, int64_t money, int32_t minimum, float interval);

}  // namespace game

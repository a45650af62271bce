// The tutorial's step switch on the level board: the resume rule, the switch itself and the money
// re-check. The completing hooks live in the components where the player acts.
#include <optional>
#include <string>

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewContextData.h"
#include "game/guide/GuideSteps.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/ViewPath.h"
#include "game/world/GameBoard.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

// Gives null for an empty building reference; the callers below treat a null target as nothing to
// point at.
engine::Transform* StateOf(const engine::Ref<BuildingItem>& building, BuildState state) {
  const BuildingItem* item = building.Get();
  return item ? item->GetStateTransform(ToInt(state)) : nullptr;
}

engine::Transform* Of(const engine::Component* component) { return component ? component->transform() : nullptr; }

}  // namespace

// Goes back to the first step of a group, so that a tutorial left halfway is replayed from a point
// where its target can be shown again: 10004 becomes 10001, 10007 becomes 10006, 10015 becomes
// 10013 and 10025 becomes 10023. Steps outside the groups, such as 10010 or 10018, stay as they
// are.
void GameBoard::InitCheckGuide() {
  auto& storage = Models().Storage();
  const int32_t step = storage.guideSubStep();
  int32_t resumed = step;
  if (step <= 10005) {
    resumed = 10001;
  } else if (step <= 10008) {
    resumed = 10006;
  } else if (step >= 10013 && step <= 10015) {
    resumed = 10013;
  } else if (step == 10016 || step == 10017) {
    resumed = 10016;
  } else if (step >= 10023 && step <= 10026) {
    resumed = 10023;
  }
  // Must come before CheckGuide, which reads the step from storage again.
  if (resumed != step) storage.SetguideSubStep(resumed);
  CheckGuide(true);
}

// The message body is not needed because CheckGuide reads the current money itself. Passing false
// keeps the tutorial step from being logged as started on every change of money.
void GameBoard::onMoneyUpdate(const framework::MessageBody& /*body*/) {
  const int32_t step = Models().Storage().guideSubStep();
  // The line to a build site follows the money only while the step waits for a purchase.
  if (step == 10018 || step == 10021 || step == 10022) CheckGuide(false);
}

void GameBoard::CheckGuide(bool addLog) {
  auto& storage = Models().Storage();
  GameModel& game = Models().Game();
  const int32_t step = storage.guideSubStep();
  const std::string text = guide::Text(step);
  ::game::GuideCtrl* world = GuideCtrl.Get();

  // A missing world guide or target only means that nothing is drawn; the step still counts as
  // handled below.
  auto lineAndArrow = [&](engine::Transform* target) {
    if (!world || !target) return;
    world->ShowGuideLine(target);
    world->ShowSingleArrow(target, text);
  };
  // The panel loads on its own and is not awaited, so the rest of CheckGuide runs on before it is
  // open.
  auto openPanel = [](const char* view, std::optional<framework::ViewContextData> data) {
    framework::UIManager::Instance().LoadPanel(view, std::move(data)).Forget(view);
  };
  // The purchase steps: the arrow stays on the build site, the line only while money covers the rest.
  auto purchase = [&](int32_t buildId, const engine::Ref<BuildingItem>& visual) {
    // The building is brought into the CanBuild state before the transform of that state is looked
    // up as the target. The comparison avoids setting a state it already has.
    if (game.GetBuildingState(buildId) != ToInt(BuildState::CanBuild))
      game.SetBuildingState(buildId, ToInt(BuildState::CanBuild));
    engine::Transform* site = StateOf(visual, BuildState::CanBuild);
    if (!world || !site) return;
    world->ShowSingleArrow(site, text);
    // The price comes from the saved record. Without one the arrow set above stays, but the line
    // is hidden because there is no amount to compare the money with.
    const persistence::BuildingState* record = storage.GetBuildingState(buildId);
    if (!record) {
      engine::Log::Error("building {} has no saved record: no guide line", buildId);
      world->HideGuideLine();
    } else if (Models().Currency().IsMoneyEnough(record->BuildMoney)) {
      world->ShowGuideLine(site);
    } else {
      world->HideGuideLine();
    }
  };

  // Stays true for any step that has a case, whether or not something could be drawn.
  bool acted = true;
  switch (step) {
    case 10001: lineAndArrow(Of(CarInTrigger.Get())); break;
    case 10002: game.guideDestoryOreNum = guide::Count(10002); break;
    case 10006:
    case 10023: lineAndArrow(Of(CollectArea.Get())); break;
    case 10007: lineAndArrow(Of(SaleTrigger.Get())); break;
    case 10008: lineAndArrow(StateOf(BuildCarUpgrade, BuildState::CanBuild)); break;
    // These four steps share one panel, opened for the vehicle upgrades, so resuming at any of
    // them leads back to it.
    case 10009:
    case 10010:
    case 10011:
    case 10012: openPanel(screens::ViewId::UpgradeView, framework::ViewContextData(UpgradeType::Vehicle)); break;
    case 10013:
      game.SetBuildingState(8004, ToInt(BuildState::Lock));
      lineAndArrow(Of(CarInTrigger.Get()));
      break;
    case 10014: game.guideDestoryOreNum = guide::Count(10014); break;
    case 10016: lineAndArrow(StateOf(BuildAssistant, BuildState::CanBuild)); break;
    case 10017: openPanel(screens::ViewId::AssistantView, std::nullopt); break;
    case 10018: purchase(8005, BuildPlayerUpgrade); break;
    case 10021: purchase(8006, BuildProcess); break;
    case 10022: purchase(8007, BuildProcessSale); break;
    case 10031:
      purchase(8009, BuildNewLevel);
      guide::HudCheck();
      break;
    case 10024: lineAndArrow(ProcessCollider ? Of(ProcessCollider->ProcessInputTrigger.Get()) : nullptr); break;
    case 10025: lineAndArrow(ProcessCollider ? Of(ProcessCollider->ProcessOutTrigger.Get()) : nullptr); break;
    case 10026: lineAndArrow(Of(ProcessSaleTrigger.Get())); break;
    // Steps without a case, 10003 for example, draw nothing and log no start.
    default: acted = false; break;
  }

  // The upgrade side chains point at the car-upgrade building while they wait for its panel.
  int32_t pending = 0;
  VehicleAttributeType attribute = VehicleAttributeType::DrillDamage;
  int32_t level = 0;
  // At most one chain is picked, and 19004 wins: with 19003 and 18001 both done and neither
  // follow-up done, only the crystal upgrade is pointed at. The 18002 branch relies on `attribute`
  // still holding its initial DrillDamage.
  if (storage.hasGuideSpecialStep(19003) && !storage.hasGuideSpecialStep(19004)) {
    pending = 19004;
    attribute = VehicleAttributeType::CrystalDamage;
    level = storage.crystal_attack_level();
  } else if (storage.hasGuideSpecialStep(18001) && !storage.hasGuideSpecialStep(18002)) {
    pending = 18002;
    level = storage.drill_attack_level();
  }
  if (pending != 0) {
    // The row for the current level of the attribute supplies the cost that decides between
    // showing and hiding the pointer.
    const auto* row = config::ConfigManager::Instance().GetCarConfig(level, ToInt(attribute));
    engine::Transform* visual = StateOf(BuildCarUpgrade, BuildState::Finish);
    if (!row) {
      engine::Log::Error("vehicle upgrade row (level {}, attribute {}) is missing: no pointer for step {}", level,
                         ToInt(attribute), pending);
    } else if (world && visual) {
      // This runs after the step switch, so its call on the guide line comes after the step's own.
      // On 10018, for example, the line first set for the build site is then shown or hidden for
      // the car upgrade.
      if (Models().Currency().IsMoneyEnough(row->UpgradeCosts)) {
        world->ShowGuideLine(visual);
        world->ShowArrow(visual, std::string());
      } else {
        world->HideGuideLine();
        world->HideArrow(visual);
      }
    }
    game.LogGuideStart(pending, 2);
  }

  if (acted && addLog) game.LogGuideStart(step, 2);
}

}  // namespace game

/*
 * Sells a building in instalments while the worker stands in its zone. Entering notes the balance
 * and starts BuildProcess, which on each round takes money, saves the smaller remainder and
 * redraws the label and bar. EndVisit, reached by leaving or by the zone being disabled, stops the
 * payments and logs the visit's spending as one entry. When nothing remains to be paid,
 * OnBuildComplete moves the guide on, marks the building finished and announces it.
 */
#include "game/zones/BuilderTrigger.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>

#include "config/ConfigManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/util/StringUtil.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "game/models/PlayerModel.h"
#include "game/models/TaskModel.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "game/zones/ZoneHooks.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"

namespace game {
namespace {

constexpr const char* kMarker = "model_trigger";
constexpr engine::Vector3 kShakeStrength{0.2f, 0.0f, 0.2f};
// Building purchases spend and log money under this reason.
constexpr int32_t kBuildReason = 31;

// The main task each finished building advances; 0 for none.
int32_t UnlockTaskId(BuildType building) {
  switch (building) {
    case BuildType::Assistant: return 1001;
    case BuildType::PlayerUpgrade: return 1002;
    case BuildType::Process: return 1003;
    default: return 0;
  }
}

// A missing row costs only the experience; the guide step that called this still goes on.
void AddGuideExp(int32_t step) {
  const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(step);
  if (!row) {
    engine::Log::Error("BuilderTrigger: no guide row {}; no experience granted", step);
    return;
  }
  Models().Player().AddExp(row->Exp);
}

void Focus(GameBoard* board, BuildingItem* building, float seconds) {
  if (!board || !board->CameraCtrl || !building) return;
  board->CameraCtrl->SwitchFollower(building->GetStateTransform(ToInt(BuildState::CanBuild)), {0.0f, 5.0f, -2.5f},
                                    false, seconds, 65.0f);
}

}  // namespace

// Pays about a second's share of what is left, but at least the minimum. With 1000 left and an
// interval of 0.1 s there are 10 ticks, so 100 is paid, then 90 of the remaining 900. With 40 left
// and a minimum of 5 the share of 4 is raised to 5.
int32_t BuildPayment(int64_t rem, int64_t money, int32_t minimum, float interval) {
  const double perSecond = 1.0 / static_cast<double>(interval);
  // An interval of 0 gives an infinite rate and falls back to one tick, which asks for the whole
  // remainder at once. Intervals over a second also count as one tick.
  double ticks = std::isfinite(perSecond) ? std::max(1.0, std::ceil(perSecond)) : 1.0;
  if (std::isnan(ticks)) ticks = 1.0;
  const double share = std::ceil(static_cast<double>(rem) / ticks);
  const int64_t wanted = std::max<int64_t>(minimum, static_cast<int64_t>(share));
  // Capping by money and remainder keeps both from going below zero, and the int32 limit keeps the
  // cast from overflowing. The caller passes both above zero.
  return static_cast<int32_t>(
      std::min({wanted, money, rem, static_cast<int64_t>(std::numeric_limits<int32_t>::max())}));
}

void BuilderTrigger::RegisterFields(engine::FieldRegistry<BuilderTrigger>& f) {
  RegisterBaseFields(f);
  f.Field("buildType", &BuilderTrigger::buildType)
      .Field("text_money", &BuilderTrigger::text_money)
      .Field("moneyFillSpriteTrans", &BuilderTrigger::moneyFillSpriteTrans)
      .Field("buildCostPerTick", &BuilderTrigger::buildCostPerTick)
      .Field("buildInterval", &BuilderTrigger::buildInterval)
      .Field("originalModelY", &BuilderTrigger::originalModelY);
}

void BuilderTrigger::Start() {
  StayTriggerComp::Start();
  // StopNotMoneyAnim returns the marker to this height, so it is read before any shake can move
  // it.
  if (engine::Transform* marker = Marker()) originalModelY = marker->localPosition().y;
  RefreshMoney();
  RefreshProgress();
}

// Looked up afresh on every call, and null when there is no record, so each caller checks. The
// flag limits the error to one line per zone, since refreshes and payments keep asking.
persistence::BuildingState* BuilderTrigger::Record() {
  persistence::BuildingState* record = Models().Storage().GetBuildingState(ToInt(buildType));
  if (!record && !recordErrorLogged_) {
    recordErrorLogged_ = true;
    engine::Log::Error("BuilderTrigger {}: building {} has no saved record; the zone does nothing", name(),
                       ToInt(buildType));
  }
  return record;
}

void BuilderTrigger::RefreshMoney() {
  const persistence::BuildingState* record = Record();
  if (!record || !text_money) return;
  text_money->SetText(framework::StringUtil::FormatMoney(record->BuildMoney, 1));
}

void BuilderTrigger::RefreshProgress() {
  const persistence::BuildingState* record = Record();
  engine::Transform* bar = moneyFillSpriteTrans.Get();
  if (!record || !bar) return;
  const config::BuildingConfigItem* row = config::ConfigManager::Instance().GetBuildingConfig(ToInt(buildType));
  if (!row) {
    engine::Log::Error("BuilderTrigger {}: building {} has no row in the building table", name(), ToInt(buildType));
    return;
  }
  bar->gameObject()->SetActive(true);
  // The x scale is the paid share: a cost of 200 with 50 left gives 1 - 0.25 = 0.75.
  engine::Vector3 s = bar->localScale();
  // A building that costs nothing is paid in full.
  s.x = row->Costs > 0 ? 1.0f - static_cast<float>(record->BuildMoney) / static_cast<float>(row->Costs) : 1.0f;
  bar->SetLocalScale(s);
}

void BuilderTrigger::OnPlayerEnter(engine::Collider* /*contact*/) {
  if (!Record()) return;
  RefreshMoney();
  RefreshProgress();
  // Read before the routine starts, so that the first payment falls inside the difference EndVisit
  // logs.
  beforeMoney = Models().Currency().Money;
  visiting_ = true;
  // Two routines at once would charge the worker twice per interval.
  StopRoutine(buildCoroutine_);
  buildCoroutine_ = StartRoutine(BuildProcess());
}

void BuilderTrigger::OnPlayerExit(engine::Collider* /*contact*/) { EndVisit(); }

void BuilderTrigger::OnDisable() {
  // Hidden inside (by its own completion, which switches the building's look): the zone hears no
  // exit, so the visit ends here; the next activation starts outside.
  if (isPlayerInside || visiting_) EndVisit();
  ResetTrigger();
}

// Payments stop before the balance is read, so none can slip in after it. The tip and animation
// are cleared on every call, but visiting_ lets the log entry through only once when an exit is
// followed by a disable.
void BuilderTrigger::EndVisit() {
  StopRoutine(buildCoroutine_);
  buildCoroutine_ = {};
  StopNotMoneyAnim();
  zone::HideWorkerTip();
  if (!visiting_) return;
  visiting_ = false;
  auto& currency = Models().Currency();
  afterMoney = currency.Money;
  // The entry is the net fall in balance: 500 on entry and 380 at the end log 120. A balance that
  // did not fall logs nothing.
  if (afterMoney < beforeMoney)
    currency.LogMoneyChange(0, beforeMoney - afterMoney, beforeMoney, afterMoney, kBuildReason);
}

// Runs until the building is paid, the money is gone or the record is missing. It does not wait
// for new money: the worker has to enter again.
engine::Task<> BuilderTrigger::BuildProcess() {
  const int32_t id = ToInt(buildType);
  while (true) {
    persistence::BuildingState* record = Record();
    if (!record) co_return;
    const int32_t rem = record->BuildMoney;
    if (rem <= 0) {
      // Completion can hide this zone, and OnDisable then stops this very routine, so no work may
      // follow the call.
      OnBuildComplete();
      co_return;
    }
    auto& currency = Models().Currency();
    const int64_t money = currency.Money;
    if (money <= 0) {
      zone::ShowWorkerTip("NOT ENOUGH MONEY", 1);
      if (platform::PlatformHelper::HasPlatform()) platform::PlatformHelper::Platform().Vibrate(50, 100);
      PlayNotMoneyAnim();
      co_return;
    }
    const int32_t amount = BuildPayment(rem, money, buildCostPerTick, buildInterval);
    // Money is taken before the remainder is saved; if the deduction is refused, the building's
    // debt stays as it was.
    if (!currency.MinusMoney(amount, kBuildReason, false)) co_return;
    // Saved with every instalment, so a worker who leaves halfway resumes from the reduced
    // remainder.
    Models().Storage().SetBuildingMoney(id, rem - amount);
    RefreshMoney();
    RefreshProgress();
    PlayModelSound("Sounds_building_cost");
    co_await engine::Delay(buildInterval);
  }
}

void BuilderTrigger::OnBuildComplete() {
  engine::Log::Info("建造完成！");
  CheckGuide();
  const int32_t id = ToInt(buildType);
  // The state is set before the message goes out, so listeners to Build_Finish find the building
  // already finished.
  Models().Game().SetBuildingState(id, ToInt(BuildState::Finish));
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Build_Finish, {std::any(buildType)});
  if (const int32_t task = UnlockTaskId(buildType)) Models().Task().DoTask(ToInt(TaskType::UnlockBuilding), task);
}

// Advances the guide only when the saved step is the one waiting for this building; other pairs do
// nothing. The step is read once, so storing the next one cannot trigger a second branch.
void BuilderTrigger::CheckGuide() {
  auto& storage = Models().Storage();
  GameModel& game = Models().Game();
  GameBoard* board = game.gameBoard.Get();
  const int32_t step = storage.guideSubStep();
  const auto store = [&](int32_t done, int32_t next) {
    game.LogGuideEnd(done);
    storage.SetguideSubStep(next);
  };
  const auto hideAll = [&] {
    if (board && board->GuideCtrl) {
      board->GuideCtrl->HideGuideLine();
      board->GuideCtrl->HideAllArrows();
    }
  };
  // Called last in each branch, when the next step is already stored, so the board's check works
  // from the new step.
  const auto runSwitch = [&] {
    if (board) board->CheckGuide(true);
  };
  GameView* hud = game.gameView.Get();
  if (step == 10008 && buildType == BuildType::CarUpgrade) {
    hideAll();
    AddGuideExp(10008);
    game.UnlockProp();
    // Set before TASK_UNLOCK is sent, so its listeners see the tasks as unlocked.
    storage.SetIsTaskUnlcok(true);
    framework::MessageManager::Instance().SendMessage(framework::GameEvent::TASK_UNLOCK);
    store(10008, 10009);
    if (hud) hud->UpdateDailyQuestBtn();
    runSwitch();
  } else if (step == 10016 && buildType == BuildType::Assistant) {
    hideAll();
    AddGuideExp(10016);
    store(10016, 10017);
    runSwitch();
  } else if (step == 10018 && buildType == BuildType::PlayerUpgrade) {
    hideAll();
    AddGuideExp(10018);
    // Step 10021, stored next, ends when Process is built, so that building has to become
    // buildable here or the guide would stall.
    game.SetBuildingState(ToInt(BuildType::Process), ToInt(BuildState::CanBuild));
    store(10018, 10021);
    if (hud) {
      hud->UpdateIndiviBtn();
      hud->CheckGuide();
    }
    if (board && board->PlayerUpgradeTrigger) board->PlayerUpgradeTrigger->SetUIFlag(true);
    runSwitch();
  } else if (step == 10021 && buildType == BuildType::Process) {
    hideAll();
    AddGuideExp(10021);
    // The same for step 10022, which waits for ProcessSale.
    game.SetBuildingState(ToInt(BuildType::ProcessSale), ToInt(BuildState::CanBuild));
    if (board) Focus(board, board->BuildProcessSale.Get(), 2.0f);
    store(10021, 10022);
    runSwitch();
  } else if (step == 10022 && buildType == BuildType::ProcessSale) {
    hideAll();
    AddGuideExp(10022);
    store(10022, 10023);
    runSwitch();
  } else if (step == 10031 && buildType == BuildType::NewLevel) {
    hideAll();
    store(10031, 99999);
    runSwitch();
  }
}

engine::Transform* BuilderTrigger::Marker() const { return transform()->Find(kMarker); }

const char* BuilderTrigger::ColorProperty() const {
  return targetMaterial && targetMaterial->HasProperty("_BaseColor") ? "_BaseColor" : "_Color";
}

void BuilderTrigger::PlayNotMoneyAnim() {
  engine::Transform* marker = Marker();
  if (!marker) return;
  auto& tweens = engine::TweenManager::Get();
  if (auto* renderer = marker->gameObject()->GetComponent<engine::Renderer>()) {
    // The colour is captured only once; reading it again after a red tween would store red as the
    // original.
    if (!targetMaterial) {
      targetMaterial = renderer->material();
      originalColor = targetMaterial->GetColor(ColorProperty());
    }
    if (!colorTween.IsActive()) {
      // The tween's callbacks hold their own copies of the material and property name, so they do
      // not depend on this component.
      std::shared_ptr<engine::Material> material = targetMaterial;
      const std::string property = ColorProperty();
      colorTween = tweens
                       .To([material, property] { return material->GetColor(property); },
                           [material, property](engine::Color c) { material->SetColor(property, c); },
                           engine::Color{1, 0, 0, 1}, 0.2f)
                       .SetTarget(marker->gameObject());
    }
  }
  // A second shake started during the first would begin from a displaced position.
  if (!shakeTween.IsActive())
    shakeTween =
        tweens.ShakePosition(engine::Ref<engine::Transform>(marker), 0.2f, kShakeStrength, 50, 90.0f, false, true);
}

void BuilderTrigger::StopNotMoneyAnim() {
  // The tween is killed first, as a live one would overwrite the restored colour. The reset is
  // needed even after the tween has finished, since it ends on red.
  colorTween.Kill(false);
  colorTween = {};
  if (targetMaterial) targetMaterial->SetColor(ColorProperty(), originalColor);
  shakeTween.Kill(true);
  shakeTween = {};
  // Only the height is remembered; x and z go to 0, so the marker has to be placed at local x and
  // z 0.
  if (engine::Transform* marker = Marker()) marker->SetLocalPosition({0.0f, originalModelY, 0.0f});
}

}  // namespace game

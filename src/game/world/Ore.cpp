/*
 * Turns contact between a drilling vehicle and a rock into timed hits, and hits into steps that
 * end with the rock breaking. The trigger callbacks only maintain the contact state; Update reads
 * it, counts the stay time and applies the damage. Each crossed threshold calls OnStepReached,
 * which drops ore and either saves the new step or calls Break. Since rocks return to a pool, init
 * must reset the contact, damage and model before a rock is used again.
 */
#include "game/world/Ore.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/log/Debugger.h"
#include "framework/sound/SoundManager.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "game/models/TaskModel.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/PlayerCar.h"
#include "game/zones/StayGates.h"
#include "persistence/StorageModel.h"
#include "platform/PlatformHelper.h"

namespace game {

void Ore::RegisterFields(engine::FieldRegistry<Ore>& f) {
  f.Field("id", &Ore::id)
      .Field("oreType", &Ore::oreType)
      .Field("isCrystal", &Ore::isCrystal)
      .Field("oreItemBirth", &Ore::oreItemBirth)
      .Field("modelParent", &Ore::modelParent)
      .Field("triggerStayTime", &Ore::triggerStayTime)
      .Field("maxTriggerTimes", &Ore::maxTriggerTimes)
      .Field("hp", &Ore::hp)
      .Field("drillTag", &Ore::drillTag)
      .Field("showDebugInfo", &Ore::showDebugInfo)
      .Field("currentStayTime", &Ore::currentStayTime)
      .Field("curTriggerTimes", &Ore::curTriggerTimes)
      .Field("isPlayerInside", &Ore::isPlayerInside)
      .Field("playerCollider", &Ore::playerCollider)
      .Field("curHp", &Ore::curHp);
}

void Ore::ResetModel() {
  if (!modelParent) return;
  // Parts below the current step are hidden and the others shown: at step 2 of a five-part model,
  // parts 0 and 1 are off. Showing matters too, because a reused rock still has parts hidden from
  // its last use.
  for (int i = 0; i < modelParent->childCount(); ++i)
    modelParent->GetChild(i)->gameObject()->SetActive(i >= curTriggerTimes);
}

void Ore::init(int32_t oreId, int32_t triggerTimes) {
  id = oreId;
  // Must precede ResetModel, which reads the step to choose the visible parts.
  curTriggerTimes = triggerTimes;
  ResetModel();
  playerCollider = nullptr;
  currentStayTime = 0.0f;
  isPlayerInside = false;
  curHp = hp;
}

bool Ore::checkDrillType(const PlayerCar& car) const {
  // The match is exact in both directions: a crystal head does not drill ordinary ore, and a drill
  // head does not drill crystals.
  return car.headType == (isCrystal ? CarHeadType::Crystal : CarHeadType::Drill);
}

PlayerCar* Ore::DrillingCar(engine::Collider* other) const {
  if (!other || other->tag() != drillTag) return nullptr;
  // Only the collider's own parent counts: the drilling colliders sit right under the vehicle.
  engine::Transform* parent = other->transform()->parent();
  return parent ? parent->gameObject()->GetComponent<PlayerCar>() : nullptr;
}

void Ore::OnTriggerEnter(engine::Collider* other) {
  PlayerCar* car = DrillingCar(other);
  if (!car) return;
  // Runs before the head check, so it is reached even when the mounted head cannot drill this
  // rock.
  CheckGuide2();
  if (!checkDrillType(*car)) return;
  playerCollider = other;
  isPlayerInside = true;
  currentStayTime = 0.0f;
  Debug("玩家进入触发区域: " + name());
  OnDrillEnter(other);
}

void Ore::OnTriggerStay(engine::Collider* other) {
  PlayerCar* car = DrillingCar(other);
  if (!car) return;
  if (!checkDrillType(*car)) {
    // A head changed during the contact: the rock is no longer drilled.
    if (isPlayerInside) EndContact(*car);
    return;
  }
  playerCollider = other;
  // Set here as well as on entry, so changing to a suitable head while already touching the rock
  // starts the drilling without leaving it first.
  isPlayerInside = true;
  car->PlayEfDrill(other->ClosestPoint(transform()->position()) + engine::Vector3::Up() * 0.2f);
  OnDrillStay(other);
}

void Ore::OnTriggerExit(engine::Collider* other) {
  PlayerCar* car = DrillingCar(other);
  if (!car) return;
  // Whatever head is mounted now: a contact begun with a suitable head ends here.
  if (isPlayerInside) EndContact(*car);
  playerCollider = nullptr;
  currentStayTime = 0.0f;
  Debug("玩家离开触发区域: " + name());
  OnDrillExit(other);
}

// Only the contact and its timer are reset. Damage and step remain, so drilling resumes where it
// left off, though the unfinished stay time is lost.
void Ore::EndContact(PlayerCar& car) {
  playerCollider = nullptr;
  isPlayerInside = false;
  currentStayTime = 0.0f;
  car.StopEfDrill();
}

void Ore::Update() {
  // A finished rock takes no more hits. This also returns before the division below when
  // maxTriggerTimes is 0.
  if (!isPlayerInside || curTriggerTimes >= maxTriggerTimes) return;
  currentStayTime += engine::Time::deltaTime();
  if (showDebugInfo) Debug(stay::StayLine(currentStayTime, triggerStayTime));
  if (currentStayTime < triggerStayTime) return;
  // Set to zero instead of subtracting the interval, so a long frame gives one hit at most and the
  // excess time is dropped.
  currentStayTime = 0.0f;
  OnStayTimeReached();
  GameBoard* board = Models().Game().gameBoard.Get();
  const PlayerCar* car = board ? board->PlayerCar.Get() : nullptr;
  if (!car) return;
  curHp -= static_cast<float>(isCrystal ? car->crystalAttack : car->attack);
  // Thresholds in single precision: hp - (hp / steps) x (step + 1).
  const float share = hp / static_cast<float>(maxTriggerTimes);
  // One hit may cross several thresholds. With hp 100 and 4 steps they lie at 75, 50, 25 and 0; a
  // hit of 60 leaves 40, so two steps fire in the same frame, each with its own ore drop.
  while (curTriggerTimes < maxTriggerTimes && curHp <= hp - share * static_cast<float>(curTriggerTimes + 1)) {
    ++curTriggerTimes;
    OnStepReached();
  }
}

void Ore::OnStayTimeReached() {
  if (showDebugInfo) Debug(stay::FiredLine(name(), triggerStayTime));
  if (engine::Transform* model = modelParent.Get()) {
    auto& tweens = engine::TweenManager::Get();
    // The previous shake is ended first so that quick hits do not run several shakes on the same
    // model.
    tweens.Kill(modelParent, true);
    tweens.ShakePosition(engine::Ref<engine::Transform>(model), 0.2f, {0.02f, 0.0f, 0.02f}, 20, 90.0f, false, false);
  }
  framework::SoundManager::Instance().DrillVibrate();
}

void Ore::OnStepReached() {
  PlayModelSound("Sounds_ore_change");
  if (platform::PlatformHelper::HasPlatform()) platform::PlatformHelper::Platform().Vibrate(50, 100);
  GameBoard* board = Models().Game().gameBoard.Get();
  if (board) {
    // The drop position is read before Break can release the rock, so the last step also drops its
    // ore where the rock stood.
    const engine::Vector3 from = oreItemBirth ? oreItemBirth->position() : transform()->position();
    board->spineOreItem(oreType, 3, from);
  }
  if (curTriggerTimes >= maxTriggerTimes) {
    Break();
    return;
  }
  // Reached only by a rock that survives the step; the final step removes the record in Break
  // instead of updating it.
  Models().Storage().UpdateOreList(id, curTriggerTimes);
  if (!modelParent) return;
  // Bounded by both counts, since a model may have fewer parts than the rock has steps.
  for (int i = 0; i < curTriggerTimes && i < modelParent->childCount(); ++i)
    modelParent->GetChild(i)->gameObject()->SetActive(false);
}

void Ore::Break() {
  GameModel& game = Models().Game();
  GameBoard* board = game.gameBoard.Get();
  AnimManager::Instance().playOreBroken(transform()->position() + engine::Vector3::Up(),
                                        board ? board->eftParent : engine::Ref<engine::Transform>(), 2.0f);
  // The effect above needs the rock's position, so it comes before the release. id and oreType are
  // still read afterwards, so releasing has to leave both unchanged.
  game.ReleaseOre(this);
  auto& storage = Models().Storage();
  storage.RemoveOreList(id);
  // The drilling effect is stopped here directly, without relying on a trigger exit from the
  // released rock.
  if (board && board->PlayerCar) board->PlayerCar->StopEfDrill();
  if (oreType == OreType::Copper) storage.SetOre2Count(storage.Ore2Count() + 1);
  TaskModel& tasks = Models().Task();
  DailyQuestModel& quests = Models().DailyQuest();
  // The specific goals come first and the general ones follow for each type. Iron makes three
  // calls: the iron task, then any ore as task and as daily quest. Stone8 makes four, because
  // crystals also have a daily quest of their own.
  switch (oreType) {
    case OreType::Iron: tasks.DoTask(ToInt(TaskType::MineIronOre), 1); break;
    case OreType::Copper: tasks.DoTask(ToInt(TaskType::MineCopperOre), 1); break;
    case OreType::Gold: tasks.DoTask(ToInt(TaskType::MineGoldOre), 1); break;
    case OreType::Stone7:
    case OreType::Stone8:
    case OreType::Stone9:
      tasks.DoTask(ToInt(TaskType::MineAnyCrystal), 1);
      quests.DoTask(ToInt(DailyQuestType::MineAnyCrystal), 1);
      break;
    default: break;
  }
  tasks.DoTask(ToInt(TaskType::MineAnyOre), 1);
  quests.DoTask(ToInt(DailyQuestType::MineAnyOre), 1);
  CheckGuide1();
}

// Callers that pass a ready string have already built it by now, which is why Update tests the
// flag itself before composing its per-frame line.
void Ore::Debug(const std::string& line) const {
  if (showDebugInfo) framework::Debugger::Log(line, "default");
}

}  // namespace game

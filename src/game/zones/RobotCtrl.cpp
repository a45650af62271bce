/*
 * Carries out what the behaviour orders: it steers the navigation agent, holds the ore stack and
 * keeps the animation matching both. Speed and capacity are rebuilt from the assistant table at
 * set-up and on every upgrade message, with the booster applied on top for robots that are not
 * super. The behaviour polls `ReadAgent` for arrival, while the frame update uses the same reading
 * to choose between moving and standing. `isCarrying` is set by the caller and is not derived from
 * the stack.
 */
#include "game/zones/RobotCtrl.h"

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "game/buff/BuffValues.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

constexpr int32_t kSpeed = 1;
constexpr int32_t kCapacity = 2;
// Agent speeds up to this count as standing (units per second).
constexpr float kMovingSpeed = 0.1f;

// The row a robot's value comes from: its own level, or the top level of assistant 1 for a super robot.
const config::AssistantUpgradeConfigItem* ValueRow(const RobotCtrl& robot, int32_t attribute) {
  const auto& config = config::ConfigManager::Instance();
  const config::AssistantUpgradeConfigItem* row = nullptr;
  // A super robot's `id` is not an assistant id, so it must not reach the table or the saved
  // levels; assistant 1 stands in for it.
  if (robot.isSuper) {
    row = config.GetRobotConfig(1, attribute, config.GetRobotMaxLevel(1, attribute));
  } else {
    const persistence::RobotProperty record = Models().Storage().GetRobotProperty(robot.id);
    row = config.GetRobotConfig(robot.id, attribute, attribute == kSpeed ? record.speed_level : record.carry_level);
  }
  if (!row) engine::Log::Error("robot {}: no assistant row for attribute {}", robot.id, attribute);
  return row;
}

}  // namespace

void RobotCtrl::RegisterFields(engine::FieldRegistry<RobotCtrl>& f) {
  f.Field("id", &RobotCtrl::id)
      .Field("anim", &RobotCtrl::anim)
      .Field("agent", &RobotCtrl::agent)
      .Field("carryOreParent", &RobotCtrl::carryOreParent)
      .Field("moveSpeed", &RobotCtrl::moveSpeed)
      .Field("maxCarryOreCount", &RobotCtrl::maxCarryOreCount)
      .Field("isSuper", &RobotCtrl::isSuper)
      .Field("isCarrying", &RobotCtrl::isCarrying)
      .Field("isRunning", &RobotCtrl::isRunning)
      .Field("eft_power", &RobotCtrl::eft_power)
      .Field("noOreTip", &RobotCtrl::noOreTip);
}

void RobotCtrl::Init(int32_t rid, engine::Vector3 position) {
  // The id comes first because the value lookups below read it. The agent must be found before
  // them too, or the new speed would not reach it. A failed warp is only logged and the values
  // still load.
  id = rid;
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  if (agent && !agent->Warp(position)) engine::Log::Warning("robot {}: no navigation mesh at its birth point", id);
  UpdateMoveSpeed();
  UpdateCarryOreCount();
}

void RobotCtrl::AddEvent() {
  framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::UPGRADE_ATTR, this,
                                                        &RobotCtrl::onUpgradeAttr);
}

void RobotCtrl::RemoveEvent() {
  framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::UPGRADE_ATTR, this,
                                                              &RobotCtrl::onUpgradeAttr);
}

// The message is not examined, so an upgrade of anything reloads both values.
void RobotCtrl::onUpgradeAttr(const framework::MessageBody& /*body*/) {
  UpdateMoveSpeed();
  UpdateCarryOreCount();
}

void RobotCtrl::UpdateMoveSpeed() {
  const auto* row = ValueRow(*this, kSpeed);
  auto tuning = TuningValue(8);
  if (!row || !tuning) return;
  // Computed afresh from the row, so repeated calls do not stack the booster. With a row value of
  // 3 and a booster parameter of 0.5, `moveSpeed` becomes 4.5; a tuning factor of 2 then gives the
  // agent 9.
  float speed = static_cast<float>(row->Value);
  if (!isSuper && BuffActive(BuffType::AssistantUp)) {
    auto p = ItemParameter(ToInt(PropType::AssistantUp), 0);
    if (!p) return;
    speed *= 1.0f + *p;
  }
  moveSpeed = speed;
  if (agent) agent->SetSpeed(moveSpeed * *tuning);
}

void RobotCtrl::UpdateCarryOreCount() {
  const auto* row = ValueRow(*this, kCapacity);
  if (!row) return;
  int32_t count = Whole(row->Value);
  if (!isSuper && BuffActive(BuffType::AssistantUp)) {
    auto p = ItemParameter(ToInt(PropType::AssistantUp), 1);
    if (!p) return;
    // The booster adds whole items here instead of scaling as it does for speed: a row value of 5
    // and a parameter of 3 give 8.
    count += Whole(*p);
  }
  maxCarryOreCount = count;
}

RobotCtrl::AgentReading RobotCtrl::ReadAgent() const {
  const engine::NavMeshAgent* a = agent.Get();
  // Without an agent every flag is false, so the arrival test fails and the robot counts as
  // standing.
  if (!a) return {};
  // Values are matched by position, so their order must follow the fields of `AgentReading`; two
  // swapped flags would still compile.
  return {true,
          a->gameObject()->activeInHierarchy(),
          a->enabled(),
          a->isOnNavMesh(),
          a->pathPending(),
          a->hasPath(),
          a->remainingDistance(),
          a->stoppingDistance(),
          a->velocity()};
}

bool RobotCtrl::AgentMoving() const {
  const AgentReading a = ReadAgent();
  return a.exists && a.velocity.Magnitude() > kMovingSpeed;
}

void RobotCtrl::Update() {
  const AgentReading a = ReadAgent();
  if (!a.exists || !a.enabled) return;
  // Both conditions are needed: an agent blocked on its way has distance left but no speed, and
  // one sliding to a halt has speed but no distance left.
  UpdateAnimationState(a.remainingDistance > a.stoppingDistance && a.velocity.Magnitude() > kMovingSpeed);
}

void RobotCtrl::UpdateAnimationState(bool moving) {
  engine::Animator* animator = anim.Get();
  if (!animator) return;
  const PlayerAnimState state = RobotAnimStateOf(isCarrying, moving);
  // The animator is written on a change only. As a missing animator returns before the state is
  // stored, a later one still receives its first differing state.
  if (state == currentAnimState) return;
  currentAnimState = state;
  WriteAnimBools(state, [animator](std::string_view name, bool value) { animator->SetBool(name, value); });
}

void RobotCtrl::SetCarrying(bool carrying) {
  isCarrying = carrying;
  // Refreshed at once, so the pose changes with the load even when the agent stands still.
  UpdateAnimationState(AgentMoving());
}

void RobotCtrl::SetTarget(engine::Transform* node) {
  // Remembered even if the agent is missing or the node is null; in those cases the agent keeps
  // its former destination.
  currentTarget = node;
  engine::NavMeshAgent* a = agent.Get();
  if (!a || !node) return;
  // A point off the mesh leaves the agent without a path, which the arrival test reads as there.
  if (!a->SetDestination(node->position())) engine::Log::Warning("robot {}: no path to {}", id, node->name());
  // Releases the hold left by `StopMove`; without this the robot would have a destination and
  // never set off.
  a->SetIsStopped(false);
}

void RobotCtrl::StopMove() {
  if (engine::NavMeshAgent* a = agent.Get()) {
    a->SetIsStopped(true);
    // Clearing the velocity ends the motion at once, where the stop flag alone could let the agent
    // coast.
    a->SetVelocity(engine::Vector3::Zero());
  }
  currentTarget = nullptr;
  UpdateAnimationState(false);
}

void RobotCtrl::SetCollectAnim(bool held) {
  // Touches only the agent's stop flag; no animation parameter is written.
  if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(held);
}

void RobotCtrl::ShowNoOreTip() {
  if (noOreTip && !noOreTip->activeSelf()) noOreTip->SetActive(true);
}

void RobotCtrl::HideNoOreTip() {
  if (noOreTip && noOreTip->activeSelf()) noOreTip->SetActive(false);
}

void RobotCtrl::PlayEftPower() {
  engine::ParticleSystem* glow = eft_power.Get();
  if (!glow) return;
  // Activated before playing, because `StopEftPower` switches the whole object off.
  glow->gameObject()->SetActive(true);
  glow->Play();
}

void RobotCtrl::StopEftPower() {
  if (engine::ParticleSystem* glow = eft_power.Get()) glow->gameObject()->SetActive(false);
}

}  // namespace game

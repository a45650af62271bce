#include "game/zones/RobotCtrl.h"

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "game/buff/BuffValues.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

constexpr int32_t kSpeed = 1;
constexpr int32_t kCapacity = 2;

// The row a robot's value comes from: its own level, or the top level of assistant 1 for a super robot.
const config::AssistantUpgradeConfigItem* ValueRow(const RobotCtrl& robot, int32_t attribute) {
  const auto& config = config::ConfigManager::Instance();
  const config::AssistantUpgradeConfigItem* row = nullptr;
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
      .Field("agent", &RobotCtrl::agent)
      .Field("carryOreParent", &RobotCtrl::carryOreParent)
      .Field("moveSpeed", &RobotCtrl::moveSpeed)
      .Field("maxCarryOreCount", &RobotCtrl::maxCarryOreCount)
      .Field("isSuper", &RobotCtrl::isSuper)
      .Field("isCarrying", &RobotCtrl::isCarrying)
      .Field("eft_power", &RobotCtrl::eft_power);
}

void RobotCtrl::Init(int32_t rid, engine::Vector3 position) {
  id = rid;
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
  if (agent && !agent->Warp(position)) engine::Log::Warning("robot {}: no navigation mesh at its birth point", id);
  UpdateMoveSpeed();
  UpdateCarryOreCount();
}

void RobotCtrl::UpdateMoveSpeed() {
  const auto* row = ValueRow(*this, kSpeed);
  auto tuning = TuningValue(8);
  if (!row || !tuning) return;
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
    count += Whole(*p);
  }
  maxCarryOreCount = count;
}

void RobotCtrl::PlayEftPower() {
  if (eft_power) eft_power->SetActive(true);
}

void RobotCtrl::StopEftPower() {
  if (eft_power) eft_power->SetActive(false);
}

}  // namespace game

#include "game/zones/RobotManager.h"

#include "engine/core/Random.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/zones/RobotBehavior.h"

namespace game {
namespace {
// Processed items that make the converter output worth a trip to its sale point.
constexpr int32_t kProcessedLoad = 10;

bool Finished(BuildType building) {
  return Models().Game().GetBuildingState(static_cast<int32_t>(building)) == static_cast<int32_t>(BuildState::Finish);
}
}  // namespace

engine::Ref<RobotManager> RobotManager::Instance;

void RobotManager::Awake() {
  self_ = this;
  Instance = self_;
}

void RobotManager::OnDestroy() {
  // A handle keeps its identity after its object is gone; this one was taken while it lived.
  if (Instance == self_) Instance.Reset();
}

void RobotManager::RegisterRobot(RobotBehavior* robot) {
  if (!robot) return;
  const engine::Ref<RobotBehavior> handle(robot);
  for (const auto& r : robots)
    if (r == handle) return;
  robots.push_back(handle);
}

void RobotManager::UnregisterRobot(RobotBehavior* robot) {
  if (!robot) return;
  // A robot leaves from its destroy hook, when handles to it already read as empty: those go too.
  const engine::Ref<RobotBehavior> handle(robot);
  std::erase_if(robots, [&](const engine::Ref<RobotBehavior>& r) { return !r || r == handle; });
}

void RobotManager::AssignTask() {
  // A task may start routines and legs, and a robot may go meanwhile: walk a copy.
  const std::vector<engine::Ref<RobotBehavior>> snapshot = robots;
  for (const auto& r : snapshot)
    if (RobotBehavior* robot = r.Get()) AssignTask(robot);
}

void RobotManager::AssignTask(RobotBehavior* robot) {
  if (!robot || robot->CurrentState != RobotState::Idle || !Models().IsInited()) return;
  const auto waiting = static_cast<int32_t>(Models().Game().processOutOres.size());
  robot->StartTask(ChooseTask(waiting, Finished(BuildType::Process), Finished(BuildType::ProcessSale)));
}

RobotTaskType RobotManager::ChooseTask(int32_t processedWaiting, bool processBuilt, bool processSaleBuilt) {
  if (processedWaiting >= kProcessedLoad && processSaleBuilt) return RobotTaskType::ProcessToSale;
  if (!processBuilt) return RobotTaskType::CollectToSale;
  return engine::Random::Range(0, 2) == 0 ? RobotTaskType::CollectToSale : RobotTaskType::CollectToProcess;
}

}  // namespace game

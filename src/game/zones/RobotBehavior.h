#pragma once

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/zones/RobotCtrl.h"
#include "game/zones/RobotState.h"

namespace game {

/// The state machine of one assistant robot. Given a task by the registry, it walks its body on
/// the navigation mesh to a pick-up point, takes ore there, walks to the drop point, hands the ore
/// over, then goes idle and asks for its next task. Every stack change goes through the model's
/// robot transfers. The work steps are routines of this component, so they end with the robot.
class RobotBehavior : public engine::Component {
 public:
  /// The body on the same object; taken on the first frame.
  engine::Ref<RobotCtrl> ctrl;
  RobotState CurrentState = RobotState::Idle;
  RobotTaskType currentTask = RobotTaskType::None;
  /// The points of the current task, remembered; the legs read the zones themselves.
  engine::Ref<engine::Transform> targetCollectPoint;
  engine::Ref<engine::Transform> targetDropPoint;

  /// Register with the level's registry and take a first task.
  void Start() override;
  /// The arrival test, while the robot is on a route.
  void Update() override;
  void OnDestroy() override;

  /// Store the task and start its first leg; without a game model the robot stays idle.
  void StartTask(RobotTaskType task);

  // The legs: each sets its moving state and sends the body to its point.
  void GoToCollect();
  void GoToDrop();
  void GoToProcess();
  void GoToCollectProcess();
  void GoToDropProcess();

  /// On arrival at the point of the moving state, start that point's work step.
  void CheckArrival();
  void OnArrived();

  /// The agent has arrived: it is there to ask (active, enabled, on the mesh, its path computed),
  /// within its stopping distance, and, while it still has a path, slower than about 0.32 units
  /// per second.
  static bool Arrived(const RobotCtrl::AgentReading& agent);

  // The work steps, run as routines of this component. Each first ends at once when the robot is
  // already in the step's working state, so a second start for one arrival does nothing.
  /// Pick up at the collect area, then walk to the converter or the raw-ore sale point; on an
  /// empty area show the tip and ask for a new task.
  engine::Task<> DoCollect();
  /// Sell the raw load.
  engine::Task<> DoDrop();
  /// Feed the converter; what it had no room for is sold raw.
  engine::Task<> DoProcess();
  /// Pick up at the converter output.
  engine::Task<> DoCollectProcess();
  /// Sell the processed load.
  engine::Task<> DoDropProcess();

 private:
  /// Idle, then every robot of the registry is offered a task.
  void BecomeIdle();
  void SendTo(RobotState state, engine::Transform* point);
};

}  // namespace game

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/zones/RobotState.h"

namespace game {

class RobotBehavior;

/// The one registry of a level's robots, and the rule that picks the route of a robot without
/// work. It keeps nothing saved: the robots register when they start and leave when destroyed.
class RobotManager : public engine::Component {
 public:
  /// The registry of the level in play, published when the component is created and cleared
  /// when it goes (if it is still this one).
  static engine::Ref<RobotManager> Instance;

  /// The registered robots, in registration order, each once.
  std::vector<engine::Ref<RobotBehavior>> robots;

  void Awake() override;
  void OnDestroy() override;

  /// Append the robot unless it is already registered.
  void RegisterRobot(RobotBehavior* robot);
  void UnregisterRobot(RobotBehavior* robot);
  /// Run the rule for every registered robot, in order; robots that are working are skipped.
  void AssignTask();
  /// Give an idle robot its next task.
  void AssignTask(RobotBehavior* robot);

  /// The rule itself, from the processed items waiting and whether the converter and the
  /// processed-ore sale point are finished. With the converter up and no processed load to take,
  /// one draw of the engine's random stream (0 or 1, even chance) picks the collect route.
  static RobotTaskType ChooseTask(int32_t processedWaiting, bool processBuilt, bool processSaleBuilt);

 private:
  engine::Ref<RobotManager> self_;
};

}  // namespace game

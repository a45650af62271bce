#include "game/RegisterGameComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/template/ComponentRegistry.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/screens/GamePauseView.h"
#include "game/screens/GameView.h"
#include "game/screens/LoadingView.h"
#include "game/world/GameBoard.h"
#include "game/world/JoystickHelper.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCtrl.h"
#include "game/world/PropTrigger.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CarOutTrigger.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/ProcessCollider.h"
#include "game/zones/ProcessInputTrigger.h"
#include "game/zones/ProcessOutTrigger.h"
#include "game/zones/ProcessSaleTrigger.h"
#include "game/zones/RobotCtrl.h"
#include "game/zones/SaleTrigger.h"

namespace game {

void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Ore>("Ore");
  engine::ComponentRegistry::Register<OreItem>("OreItem");
  engine::ComponentRegistry::Register<GameBoard>("GameBoard");
  engine::ComponentRegistry::Register<screens::LoadingView>("LoadingView");
  engine::ComponentRegistry::Register<screens::GamePauseView>("GamePauseView");
  engine::ComponentRegistry::Register<GameView>("GameView");
  engine::ComponentRegistry::Register<UIGuideCtrl>("UIGuideCtrl");
  engine::ComponentRegistry::Register<MoneyTrigger>("MoneyTrigger");
  engine::ComponentRegistry::Register<PropTrigger>("PropTrigger");
  engine::ComponentRegistry::Register<RobotCtrl>("RobotCtrl");
  // The worker, its stick helper and the zones of the level template.
  engine::ComponentRegistry::Register<PlayerCtrl>("PlayerCtrl");
  engine::ComponentRegistry::Register<JoystickHelper>("JoystickHelper");
  engine::ComponentRegistry::Register<CarInTrigger>("CarInTrigger");
  engine::ComponentRegistry::Register<CarOutTrigger>("CarOutTrigger");
  engine::ComponentRegistry::Register<CollectCollider>("CollectCollider");
  engine::ComponentRegistry::Register<ProcessCollider>("ProcessCollider");
  engine::ComponentRegistry::Register<ProcessInputTrigger>("ProcessInputTrigger");
  engine::ComponentRegistry::Register<ProcessOutTrigger>("ProcessOutTrigger");
  engine::ComponentRegistry::Register<SaleTrigger>("SaleTrigger");
  engine::ComponentRegistry::Register<ProcessSaleTrigger>("ProcessSaleTrigger");
  // The robot templates carry their agent; its settings stay the engine's defaults.
  engine::ComponentRegistry::Register<engine::NavMeshAgent>("NavMeshAgent");
}

}  // namespace game

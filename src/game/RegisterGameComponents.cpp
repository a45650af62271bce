#include "game/RegisterGameComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/template/ComponentRegistry.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/screens/GamePauseView.h"
#include "game/screens/GameView.h"
#include "game/screens/LoadingView.h"
#include "game/world/GameBoard.h"
#include "game/world/LevelOres.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/world/PropTrigger.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/RobotCtrl.h"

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
  // The robot templates carry their agent; its settings stay the engine's defaults.
  engine::ComponentRegistry::Register<engine::NavMeshAgent>("NavMeshAgent");
  // The objects of the mine site.
  engine::ComponentRegistry::Register<engine::NavMeshSurface>("NavMeshSurface");
  engine::ComponentRegistry::Register<PlayerCtrl>("PlayerCtrl");
  engine::ComponentRegistry::Register<PlayerCar>("PlayerCar");
  engine::ComponentRegistry::Register<CameraCtrl>("CameraCtrl");
  engine::ComponentRegistry::Register<LevelOres>("LevelOres");
  engine::ComponentRegistry::Register<BuildingItem>("BuildingItem");
  engine::ComponentRegistry::Register<GuideCtrl>("GuideCtrl");
  engine::ComponentRegistry::Register<CarInTrigger>("CarInTrigger");
  engine::ComponentRegistry::Register<CarOutTrigger>("CarOutTrigger");
  engine::ComponentRegistry::Register<CollectCollider>("CollectCollider");
  engine::ComponentRegistry::Register<SaleTrigger>("SaleTrigger");
  engine::ComponentRegistry::Register<ProcessSaleTrigger>("ProcessSaleTrigger");
  engine::ComponentRegistry::Register<ProcessCollider>("ProcessCollider");
  engine::ComponentRegistry::Register<ProcessInputTrigger>("ProcessInputTrigger");
  engine::ComponentRegistry::Register<ProcessOutTrigger>("ProcessOutTrigger");
  engine::ComponentRegistry::Register<PlayerUpgradeTrigger>("PlayerUpgradeTrigger");
}

}  // namespace game

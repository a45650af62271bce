/*
 * Ties the component names used in template data to the C++ classes behind them. The one function
 * makes a flat run of static calls on engine::ComponentRegistry, each giving a class as the
 * template argument and a text name as the key. It hands nothing back: its result is the state
 * left in the registry, which template parsing then depends on, so it has to run before the first
 * template is parsed. The long include list follows from this, since a class must be declared
 * before it can be named as a template argument.
 */
#include "game/RegisterGameComponents.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/template/ComponentRegistry.h"
#include "game/guide/StepGuide.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/screens/AssistantView.h"
#include "game/screens/BuffViewItem.h"
#include "game/screens/DailyQuestView.h"
#include "game/screens/EventPermeate.h"
#include "game/screens/GamePauseView.h"
#include "game/screens/GameView.h"
#include "game/screens/IndividuationView.h"
#include "game/screens/LevelUpVew.h"
#include "game/screens/LoadingView.h"
#include "game/screens/ParticlePath.h"
#include "game/screens/PlayerUpgradeContent.h"
#include "game/screens/PropView.h"
#include "game/screens/RewardFlights.h"
#include "game/screens/SmallScreens.h"
#include "game/screens/TaskItem.h"
#include "game/screens/UnlockAreaView.h"
#include "game/screens/UpgradeView.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GameBoard.h"
#include "game/world/JoystickHelper.h"
#include "game/world/LevelOres.h"
#include "game/world/Ore.h"
#include "game/world/OreBoardItem.h"
#include "game/world/OreItem.h"
#include "game/world/PlayerCtrl.h"
#include "game/world/PropTrigger.h"
#include "game/world/WorldWidgets.h"
#include "game/zones/AssistantTrigger.h"
#include "game/zones/BuilderTrigger.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CarOutTrigger.h"
#include "game/zones/CarUpgradeBuildTrigger.h"
#include "game/zones/CarUpgradeTrigger.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/ProcessCollider.h"
#include "game/zones/ProcessInputTrigger.h"
#include "game/zones/ProcessOutTrigger.h"
#include "game/zones/ProcessSaleTrigger.h"
#include "game/zones/ProcessUpgradeTrigger.h"
#include "game/zones/RobotBehavior.h"
#include "game/zones/RobotCtrl.h"
#include "game/zones/RobotManager.h"
#include "game/zones/SaleTrigger.h"
#include "game/zones/UnlockAreaTrigger.h"

namespace game {

// The compiler checks the class in each call but not the text beside it. A removed or misspelled
// class stops the build, while a wrong string builds and shows up only when data asks for the
// name. To add a component, include its header and add a line with the name the templates use. If
// a class is renamed in C++, keep its string unless the data changes with it.
void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Ore>("Ore");
  engine::ComponentRegistry::Register<OreItem>("OreItem");
  engine::ComponentRegistry::Register<GameBoard>("GameBoard");
  // The key leaves out the namespace, so screens::LoadingView is registered as plain LoadingView.
  // Classes from screens, Guide and engine thus share one flat set of names with the rest, and two
  // classes with the same short name would compete for one key.
  engine::ComponentRegistry::Register<screens::LoadingView>("LoadingView");
  engine::ComponentRegistry::Register<screens::GamePauseView>("GamePauseView");
  engine::ComponentRegistry::Register<GameView>("GameView");
  // StrongGuideMask and the GuideMask registered just below are separate classes with separate
  // keys. Nothing but the text tells them apart for the data, so take care not to swap the
  // strings.
  engine::ComponentRegistry::Register<StrongGuideMask>("StrongGuideMask");
  engine::ComponentRegistry::Register<UIGuideCtrl>("UIGuideCtrl");
  engine::ComponentRegistry::Register<Guide::GuideMask>("GuideMask");
  engine::ComponentRegistry::Register<Guide::GuideView>("GuideView");
  engine::ComponentRegistry::Register<Guide::GuideManager>("GuideManager");
  engine::ComponentRegistry::Register<Guide::GuideExample>("GuideExample");
  // LevelUpVew and MapVew are spelled this way both as classes and as keys. Changing only the
  // string would cut off data that uses the present spelling.
  engine::ComponentRegistry::Register<screens::LevelUpVew>("LevelUpVew");
  engine::ComponentRegistry::Register<screens::NetErrView>("NetErrView");
  engine::ComponentRegistry::Register<screens::MapVew>("MapVew");
  engine::ComponentRegistry::Register<screens::GameOverView>("GameOverView");
  engine::ComponentRegistry::Register<screens::MainView>("MainView");
  engine::ComponentRegistry::Register<screens::EventPermeate>("EventPermeate");
  engine::ComponentRegistry::Register<screens::TaskItem>("TaskItem");
  // A view and its item class get a line each, because a call names just one class. A new row type
  // needs its own registration even when its view is already listed.
  engine::ComponentRegistry::Register<screens::UpgradeView>("UpgradeView");
  engine::ComponentRegistry::Register<screens::UpgradeItem>("UpgradeItem");
  engine::ComponentRegistry::Register<screens::CarUpgradeView>("CarUpgradeView");
  engine::ComponentRegistry::Register<screens::AssistantView>("AssistantView");
  engine::ComponentRegistry::Register<screens::AssistantItem>("AssistantItem");
  engine::ComponentRegistry::Register<screens::RobotDisplayItem>("RobotDisplayItem");
  engine::ComponentRegistry::Register<screens::BuffViewItem>("BuffViewItem");
  engine::ComponentRegistry::Register<screens::ParticlePath>("ParticlePath");
  engine::ComponentRegistry::Register<screens::ExpItem>("ExpItem");
  engine::ComponentRegistry::Register<screens::CoinAnimItem>("CoinAnimItem");
  // The booster, profile, daily-quest and area-unlock screens with their rows and previews.
  engine::ComponentRegistry::Register<screens::PropView>("PropView");
  engine::ComponentRegistry::Register<screens::PropDisplayItem>("PropDisplayItem");
  engine::ComponentRegistry::Register<screens::IndividuationView>("IndividuationView");
  engine::ComponentRegistry::Register<screens::PlayerUpgradeContent>("PlayerUpgradeContent");
  engine::ComponentRegistry::Register<screens::PlayerUpgradeItem>("PlayerUpgradeItem");
  engine::ComponentRegistry::Register<screens::PlayerSkinContent>("PlayerSkinContent");
  engine::ComponentRegistry::Register<screens::PlayerDisplayItem>("PlayerDisplayItem");
  engine::ComponentRegistry::Register<screens::DailyQuestView>("DailyQuestView");
  engine::ComponentRegistry::Register<screens::DailyQuestItem>("DailyQuestItem");
  engine::ComponentRegistry::Register<screens::UnlockAreaView>("UnlockAreaView");
  // No screens class follows from here on. The remaining names are looked up from inside namespace
  // game, apart from the two navigation classes, which need the engine prefix.
  engine::ComponentRegistry::Register<MoneyTrigger>("MoneyTrigger");
  engine::ComponentRegistry::Register<PropTrigger>("PropTrigger");
  engine::ComponentRegistry::Register<RobotCtrl>("RobotCtrl");
  engine::ComponentRegistry::Register<RobotBehavior>("RobotBehavior");
  engine::ComponentRegistry::Register<RobotManager>("RobotManager");
  // The worker, its stick helper and the zones of the level template.
  engine::ComponentRegistry::Register<PlayerCtrl>("PlayerCtrl");
  engine::ComponentRegistry::Register<JoystickHelper>("JoystickHelper");
  engine::ComponentRegistry::Register<CameraCtrl>("CameraCtrl");
  engine::ComponentRegistry::Register<CarInTrigger>("CarInTrigger");
  engine::ComponentRegistry::Register<CarOutTrigger>("CarOutTrigger");
  engine::ComponentRegistry::Register<CollectCollider>("CollectCollider");
  engine::ComponentRegistry::Register<ProcessCollider>("ProcessCollider");
  engine::ComponentRegistry::Register<ProcessInputTrigger>("ProcessInputTrigger");
  engine::ComponentRegistry::Register<ProcessOutTrigger>("ProcessOutTrigger");
  engine::ComponentRegistry::Register<SaleTrigger>("SaleTrigger");
  engine::ComponentRegistry::Register<ProcessSaleTrigger>("ProcessSaleTrigger");
  // The robot templates carry their agent with its speed, radius and stopping distance.
  engine::ComponentRegistry::Register<engine::NavMeshAgent>("NavMeshAgent");
  // The objects of the mine site.
  engine::ComponentRegistry::Register<engine::NavMeshSurface>("NavMeshSurface");
  // Here PlayerCar means the class. The game board also has a member of the same name, which the
  // ore respawn buff reads to find the vehicle.
  engine::ComponentRegistry::Register<PlayerCar>("PlayerCar");
  engine::ComponentRegistry::Register<CameraCtrl>("CameraCtrl");
  engine::ComponentRegistry::Register<LevelOres>("LevelOres");
  engine::ComponentRegistry::Register<OreBoardItem>("OreBoardItem");
  // BuildingItem has no include of its own name above, and neither do several of its neighbours.
  // Their declarations arrive through other listed headers, so dropping an include that seems
  // unused can break these lines.
  engine::ComponentRegistry::Register<BuildingItem>("BuildingItem");
  engine::ComponentRegistry::Register<GuideCtrl>("GuideCtrl");
  engine::ComponentRegistry::Register<Rotate>("Rotate");
  engine::ComponentRegistry::Register<LookToScreen3dUI>("LookToScreen3dUI");
  engine::ComponentRegistry::Register<PlayerUpgradeTrigger>("PlayerUpgradeTrigger");
  // Purchase zones and the zones that open screens.
  engine::ComponentRegistry::Register<BuilderTrigger>("BuilderTrigger");
  engine::ComponentRegistry::Register<CarUpgradeBuildTrigger>("CarUpgradeBuildTrigger");
  engine::ComponentRegistry::Register<CarUpgradeTrigger>("CarUpgradeTrigger");
  engine::ComponentRegistry::Register<ProcessUpgradeTrigger>("ProcessUpgradeTrigger");
  engine::ComponentRegistry::Register<AssistantTrigger>("AssistantTrigger");
  engine::ComponentRegistry::Register<UnlockAreaTrigger>("UnlockAreaTrigger");
}

}  // namespace game

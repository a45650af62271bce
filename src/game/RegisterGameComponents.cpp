#include "game/RegisterGameComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "game/zones/MoneyTrigger.h"
#include "game/zones/RobotCtrl.h"

namespace game {

void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Ore>("Ore");
  engine::ComponentRegistry::Register<OreItem>("OreItem");
  engine::ComponentRegistry::Register<MoneyTrigger>("MoneyTrigger");
  engine::ComponentRegistry::Register<RobotCtrl>("RobotCtrl");
}

}  // namespace game

#include "game/RegisterGameComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "game/screens/LoadingView.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"

namespace game {

void RegisterGameComponents() {
  engine::ComponentRegistry::Register<Ore>("Ore");
  engine::ComponentRegistry::Register<OreItem>("OreItem");
  engine::ComponentRegistry::Register<GameBoard>("GameBoard");
  engine::ComponentRegistry::Register<screens::LoadingView>("LoadingView");
}

}  // namespace game

#include "game/zones/ProcessInputTrigger.h"

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {

void ProcessInputTrigger::UpdateTextProgress() {
  const auto count = Models().Game().processInputOres.size();
  progressText = std::to_string(count) + "/" + std::to_string(max_progress);
}

}  // namespace game

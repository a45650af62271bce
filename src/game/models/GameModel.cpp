/*
 * Seeds the model's two level numbers from the saved play level, or its default, through the
 * common save data.
 */
#include "game/models/GameModel.h"

#include "persistence/CustomPrefesUtil.h"
#include "persistence/SaveKeys.h"

namespace game {

GameModel::GameModel() {
  namespace keys = persistence::keys;
  level = persistence::CustomPrefesUtil::GetCommonData(keys::play_level.name, keys::play_level.defaultValue);
  startLevel = level;
}

}  // namespace game

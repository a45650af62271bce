#include "game/models/GameModel.h"

#include "persistence/CustomPrefesUtil.h"
#include "persistence/SaveKeys.h"

namespace game {

GameModel::GameModel() {
  namespace keys = persistence::keys;
  level = persistence::CustomPrefesUtil::GetCommonData(keys::play_level.name, keys::play_level.defaultValue);
  startLevel = level;
  _addDataBuffer.reserve(128);
  _removeIdBuffer.reserve(128);
  _dirtyTypeBuffer.reserve(8);
  _saveTypeListBuffer.reserve(256);
}

}  // namespace game

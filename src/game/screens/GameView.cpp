#include "game/screens/GameView.h"

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {

void GameView::OnViewAwake() { Models().Game().gameView = this; }

}  // namespace game

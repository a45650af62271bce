// The rock's tutorial hooks live with the tutorial: they only read and move the step machine.
#include "game/guide/GuideSteps.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "game/world/Ore.h"
#include "persistence/StorageModel.h"

namespace game {

void Ore::CheckGuide1() {
  auto& storage = Models().Storage();
  GameModel& game = Models().Game();
  const int32_t step = storage.guideSubStep();
  // Every kind of rock counts; the counter drops before it is tested.
  if (step == 10014) {
    if (--game.guideDestoryOreNum <= 0) {
      game.LogGuideEnd(10014);
      guide::HideAll();
      storage.SetguideSubStep(10015);
      game.SetBuildingState(8004, ToInt(BuildState::CanBuild));
      if (GameBoard* board = game.gameBoard.Get(); board && board->BuildAssistant)
        guide::Focus(board->BuildAssistant->GetStateTransform(ToInt(BuildState::CanBuild)), 2.0f);
      guide::HudCheck();
    }
  } else if (step == 10002) {
    if (--game.guideDestoryOreNum <= 0) {
      game.LogGuideEnd(10002);
      guide::HideAll();
      storage.SetguideSubStep(10003);
      guide::HudCheck();
    }
  } else if (storage.hasGuideSpecialStep(19002) && !storage.hasGuideSpecialStep(19003)) {
    // After a restart the counter is 0, so the next rock completes the side step.
    if (--game.guideDestoryOreNum <= 0) {
      game.LogGuideEnd(19003);
      storage.addGuideSpecialStep(19003);
      if (GuideCtrl* world = guide::World()) {
        world->HideOreArrow();
        world->HideGuideLine();
      }
      guide::RunSwitch();
    }
  }
  // A copper rock broken at any time, and this rock broken past the converter chain.
  if (storage.Ore2Count() > 0 && step > 10030 && !storage.hasGuideSpecialStep(18001)) {
    game.LogGuideEnd(18001);
    storage.addGuideSpecialStep(18001);
    guide::RunSwitch();
  }
}

void Ore::CheckGuide2() {
  auto& storage = Models().Storage();
  if (!isCrystal || storage.hasGuideSpecialStep(19001) || storage.guideSubStep() < 10031) return;
  GameModel& game = Models().Game();
  game.LogGuideEnd(19001);
  storage.addGuideSpecialStep(19001);
  game.UnlockCrystal();
  GameView* hud = game.gameView.Get();
  if (!hud) return;
  game.LogGuideStart(19002, 2);
  UIGuideCtrl* screenGuide = game.uiGuideCtrl.Get();
  if (!screenGuide || !hud->btn_crystal) return;
  const engine::Ref<engine::Transform> button(hud->btn_crystal->transform());
  screenGuide->ShowGuide(button, engine::Ref<engine::Transform>(hud->transform()), GuideFingerType::RightUp, false,
                         [button] {
                           GameModel& g = Models().Game();
                           g.LogGuideEnd(19002);
                           Models().Storage().addGuideSpecialStep(19002);
                           if (UIGuideCtrl* ui = g.uiGuideCtrl.Get()) ui->StopGuide(button);
                           g.LogGuideStart(19003, 2);
                           g.guideDestoryOreNum = guide::Count(19003);
                         },
                         {0.0f, 0.0f});
}

}  // namespace game

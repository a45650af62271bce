// Boarding and leaving the vehicle.
#include <cmath>

#include "engine/scene/Scene.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "game/screens/GameView.h"
#include "game/world/GameBoard.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

using engine::Vector3;

constexpr const char* kFootsteps = "Sounds_footsteps";

void SendInCarState() {
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_Player_InCar_State, nullptr, nullptr);
}

// A null component is skipped, so callers can pass an empty trigger or button reference straight
// through.
void SetShown(engine::Component* component, bool shown) {
  if (component) component->gameObject()->SetActive(shown);
}

void StopFootsteps() {
  auto& sound = framework::SoundManager::Instance();
  if (sound.IsPlaying(kFootsteps)) sound.StopSound(kFootsteps);
}

}  // namespace

// Needs a loaded level with its worker and vehicle, which are dereferenced at once. The HUD, the
// camera and the carried-ore parent may be missing; their steps are then skipped.
void GameModel::playerInCar() {
  GameBoard& board = *gameBoard;
  PlayerCtrl& worker = *board.PlayerCtrl;
  PlayerCar& car = *board.PlayerCar;
  if (GameView* hud = gameView.Get()) hud->PlayMaskAnim();
  worker.inCar = true;
  worker.transform()->SetParent(car.playerParent.Get(), false);
  worker.transform()->SetLocalPosition({0, 0, 0});
  // With zero position and identity rotation under playerParent, the worker sits exactly on the
  // seat and follows the vehicle.
  worker.transform()->SetLocalRotation(engine::Quaternion::Identity());
  worker.SetInCar(true);
  if (worker.carryOreParent) worker.carryOreParent->gameObject()->SetActive(false);
  SetShown(board.CarInTrigger.Get(), false);
  SetShown(board.CarOutTrigger.Get(), true);
  // Boarding always starts with the drill, whatever the parked vehicle showed.
  car.ChangeHeadType(CarHeadType::Drill);
  board.StartPropGen();
  PlayModelSound("Sounds_tractor_start");
  car.UpdateCarSound();
  if (board.CameraCtrl) board.CameraCtrl->UpdateCameraFOV(true);
  SendInCarState();
  StopFootsteps();
  // Early in the tutorial the worker may not leave the vehicle yet.
  if (Models().Storage().guideSubStep() < 10003) {
    // Overrides the exit trigger shown a few steps earlier, so this must stay after it. Step 10002
    // hides both triggers and the home button; step 10003 leaves the exit usable.
    SetShown(board.CarInTrigger.Get(), false);
    SetShown(board.CarOutTrigger.Get(), false);
    if (GameView* hud = gameView.Get()) SetShown(hud->btn_home.Get(), false);
  }
}

void GameModel::playerOutCar(bool resetCarPos) {
  GameBoard& board = *gameBoard;
  PlayerCtrl& worker = *board.PlayerCtrl;
  PlayerCar& car = *board.PlayerCar;
  if (GameView* hud = gameView.Get()) hud->PlayMaskAnim();
  worker.inCar = false;
  worker.transform()->SetParent(board.transform(), true);
  board.initPlayerPos();
  // Runs before the vehicle's transform is read for the save below, so a reset position is what
  // gets stored.
  if (resetCarPos) board.initPlayerCarPos(true);
  worker.SetInCar(false);
  if (worker.carryOreParent) worker.carryOreParent->gameObject()->SetActive(true);
  SetShown(board.CarInTrigger.Get(), true);
  SetShown(board.CarOutTrigger.Get(), false);
  board.StartPropGen();
  if (board.CameraCtrl) board.CameraCtrl->UpdateCameraFOV(true);
  car.StopCarSounds();
  SendInCarState();

  auto& storage = Models().Storage();
  // Starts from the stored record and replaces only head, position and rotation, so its other
  // fields survive the write.
  persistence::PlayerCarStateProperty state = storage.car_state();
  state.headType = ToInt(car.headType);
  const Vector3 p = car.transform()->position();
  const Vector3 r = car.transform()->eulerAngles();
  state.Position = persistence::XYZ{p.x, p.y, p.z};
  state.Rotate = persistence::XYZ{r.x, r.y, r.z};
  storage.Setcar_state(state);

  // Only two tutorial steps end by leaving the vehicle: 10005 moves on to 10006 and 10015 to
  // 10016. At any other step the method returns here and the guide is left alone.
  const int32_t step = storage.guideSubStep();
  if (step == 10015) {
    LogGuideEnd(10015);
    storage.SetguideSubStep(10016);
  } else if (step == 10005) {
    LogGuideEnd(10005);
    storage.SetguideSubStep(10006);
  } else {
    return;
  }
  if (UIGuideCtrl* guide = uiGuideCtrl.Get()) {
    GameView* hud = gameView.Get();
    guide->StopGuide(hud && hud->btn_home ? engine::Ref<engine::Transform>(hud->btn_home->transform()) : nullptr);
  }
  Models().Game().gameBoard->CheckGuide(true);
}

// Needs a board and a worker, unlike isJoystickMove, which answers false without a board.
bool GameModel::isPlayerInCar() { return gameBoard->PlayerCtrl->inCar; }

bool GameModel::isJoystickMove() {
  if (!gameBoard) return false;
  const engine::Joystick* stick = gameBoard->Joystick.Get();
  if (!stick) return false;
  const float h = stick->Horizontal();
  const float v = stick->Vertical();
  // Tests the length of the push, not each axis: 0.08 on both axes gives about 0.113 and counts as
  // moving, while 0.05 on both gives about 0.071 and does not.
  return std::sqrt(h * h + v * v) >= 0.1f;
}

}  // namespace game

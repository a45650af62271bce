#include "game/world/GameBoard.h"

#include "config/ConfigManager.h"
#include "engine/async/Wait.h"

#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

// Main steps whose switch branch shows something (and so logs its start).
bool StepActs(int32_t step) {
  switch (step) {
    case 10001: case 10002: case 10006: case 10007: case 10008: case 10009: case 10010: case 10011:
    case 10012: case 10013: case 10014: case 10016: case 10017: case 10018: case 10021: case 10022:
    case 10023: case 10024: case 10025: case 10026: case 10031:
      return true;
    default:
      return false;
  }
}

}  // namespace

void GameBoard::initPlayerPos() {
  engine::Transform* birth = transform()->Find("playerBirth");
  if (!birth || !PlayerCtrl) return;
  PlayerCtrl->transform()->SetPositionAndRotation(birth->position(), birth->rotation());
}

void GameBoard::initPlayerCarPos(bool birth) {
  if (!PlayerCar) return;
  const persistence::PlayerCarStateProperty& saved = Models().Storage().car_state();
  engine::Vector3 position;
  engine::Quaternion rotation;
  if (birth || !saved.Position) {
    engine::Transform* point = transform()->Find("playerCarBirth");
    if (!point) return;
    position = point->position();
    rotation = point->rotation();
  } else {
    position = {static_cast<float>(saved.Position->X), static_cast<float>(saved.Position->Y),
                static_cast<float>(saved.Position->Z)};
    const persistence::XYZ r = saved.Rotate.value_or(persistence::XYZ{});
    rotation = engine::Quaternion::Euler({static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.Z)});
  }
  if (engine::Rigidbody* body = PlayerCar->rigidbody.Get()) {
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  } else {
    PlayerCar->transform()->SetPositionAndRotation(position, rotation);
  }
}

void GameBoard::StartPropGen() {
  StartPropGen1();
  if (Models().Game().isPlayerInCar()) {
    StopPropGen2();
  } else {
    StartPropGen2();
  }
}

void GameBoard::InitPropGen() {
  GenRandomProp(1);
  StartPropGen();
}

void GameBoard::StartPropGen1() {
  if (!Models().Storage().IsPropUnlcok()) return;
  StopPropGen1();
  propGen1_ = StartRoutine(PropGenRoutine(2, 5.0f, 35.0f));
}

void GameBoard::StopPropGen1() {
  StopRoutine(propGen1_);
  propGen1_ = {};
}

void GameBoard::StartPropGen2() {
  if (!Models().Storage().IsPropUnlcok()) return;
  StopPropGen2();
  propGen2_ = StartRoutine(PropGenRoutine(3, 15.0f, 60.0f));
}

void GameBoard::StopPropGen2() {
  StopRoutine(propGen2_);
  propGen2_ = {};
}

engine::Task<> GameBoard::PropGenRoutine(int32_t kind, float initialDelay, float interval) {
  co_await engine::Delay(initialDelay);
  for (;;) {
    GenRandomProp(kind);
    co_await engine::Delay(interval);
  }
}

void GameBoard::GenRandomProp(int32_t type) {
  auto& storage = Models().Storage();
  if (!storage.IsPropUnlcok()) return;
  GameModel& game = Models().Game();
  const bool inCar = game.isPlayerInCar();
  switch (type) {
    case 1: game.AddPropItem(PropType::OreGenFixed); break;
    case 2:
      if (const auto* row = config::ConfigManager::Instance().PickRandomItem(inCar, storage.IsCrystalUnlock()))
        game.AddPropItem(static_cast<PropType>(row->ItemID));
      break;
    case 3:
      game.AddPropItem(PropType::AssistantUp);
      game.AddPropItem(PropType::SuperAssistant);
      break;
    default: break;
  }
}

void GameBoard::CheckGuide(bool addLog) {
  auto& storage = Models().Storage();
  auto& game = Models().Game();
  const int32_t step = storage.guideSubStep();
  // A pending side step of the two upgrade chains logs its start on every run.
  if (storage.hasGuideSpecialStep(19003) && !storage.hasGuideSpecialStep(19004)) {
    game.LogGuideStart(19004, 2);
  } else if (storage.hasGuideSpecialStep(18001) && !storage.hasGuideSpecialStep(18002)) {
    game.LogGuideStart(18002, 2);
  }
  if (StepActs(step) && addLog) game.LogGuideStart(step, step == 10020 ? 1 : 2);
}

}  // namespace game

#include "game/world/PlayerCar.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/buff/BuffValues.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"

namespace game {
namespace {

constexpr const char* kDrillLoop = "Sounds_tractor_drill";
constexpr const char* kCollectLoop = "Sounds_vacuum_cleaner";
constexpr const char* kCrystalLoop = "Sounds_tractor_crystal";

void ShowHead(engine::Transform* car, const char* path, bool shown) {
  if (engine::Transform* head = car->Find(path)) head->gameObject()->SetActive(shown);
}

// 1 + element 0 of the booster row while its buff is attached; none when the row is missing.
std::optional<float> BuffFactor(BuffType type, int32_t itemId) {
  if (!BuffActive(type)) return 1.0f;
  auto p = ItemParameter(itemId, 0);
  if (!p) return std::nullopt;
  return 1.0f + *p;
}

}  // namespace

void PlayerCar::RegisterFields(engine::FieldRegistry<PlayerCar>& f) {
  f.Field("rigidbody", &PlayerCar::rigidbody)
      .Field("moveSpeed", &PlayerCar::moveSpeed)
      .Field("rotateSpeed", &PlayerCar::rotateSpeed)
      .Field("playerParent", &PlayerCar::playerParent)
      .Field("headType", &PlayerCar::headType)
      .Field("attack", &PlayerCar::attack)
      .Field("crystalAttack", &PlayerCar::crystalAttack)
      .Field("collectRange", &PlayerCar::collectRange);
}

void PlayerCar::ChangeHeadType(CarHeadType type) {
  if (type == headType) return;
  headType = type;
  ShowHead(transform(), "model/heads/drillHead", type == CarHeadType::Drill);
  ShowHead(transform(), "model/heads/collectHead", type == CarHeadType::Collect);
  ShowHead(transform(), "model/heads/crystalHead", type == CarHeadType::Crystal);
  UpdateCarSound();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_PlayerCar_Head);
}

void PlayerCar::UpdateCarSound() {
  StopCarSounds();
  const GameBoard* board = Models().Game().gameBoard.Get();
  if (!board || !board->PlayerCtrl || !board->PlayerCtrl->inCar) return;
  const char* clip = nullptr;
  switch (headType) {
    case CarHeadType::Drill: clip = kDrillLoop; break;
    case CarHeadType::Collect: clip = kCollectLoop; break;
    case CarHeadType::Crystal: clip = kCrystalLoop; break;
    case CarHeadType::None: break;
  }
  auto& sound = framework::SoundManager::Instance();
  if (!clip || sound.IsPlaying(clip)) return;
  sound.Play3DSound(clip, engine::Ref<engine::Transform>(transform()), 1.0f, 10.0f).Forget(std::string("loop ") + clip);
}

void PlayerCar::StopCarSounds() {
  auto& sound = framework::SoundManager::Instance();
  for (const char* clip : {kDrillLoop, kCrystalLoop, kCollectLoop}) {
    if (sound.IsPlaying(clip)) sound.StopSound(clip);
  }
}

void PlayerCar::UpdateSpeed() {
  auto factor = BuffFactor(BuffType::CarSpeedUp, ToInt(PropType::CarSpeedUp));
  auto tuning = TuningValue(9);
  auto value = Models().Game().GetCarSpeedV();
  if (!factor || !tuning || !value) return;
  moveSpeed = *value * *factor * *tuning;
}

void PlayerCar::UpdateDrillAttack() {
  auto factor = BuffFactor(BuffType::DrillAttackUp, ToInt(PropType::DrillUp));
  auto value = Models().Game().GetCarDrillAttackV();
  if (!factor || !value) return;
  attack = Whole(*value * *factor);
}

void PlayerCar::UpdateCollectRange() {
  auto factor = BuffFactor(BuffType::CollectRangeUp, ToInt(PropType::CollectUp));
  auto value = Models().Game().GetCarCollectRangeV();
  if (!factor || !value) return;
  collectRange = *value * *factor + 1.0f;
}

void PlayerCar::UpdateCrystalAttack() {
  auto factor = BuffFactor(BuffType::CrystalAttackUp, ToInt(PropType::CrystalUp));
  auto value = Models().Game().GetCarCrystalAttackV();
  if (!factor || !value) return;
  crystalAttack = Whole(*value * *factor);
}

}  // namespace game

/*
 * Runs the converter: while input ore waits, a frame timer converts it at a set interval, with
 * smoke, an effect and a looping sound as long as work remains. Interval and input capacity come
 * from the converter table at the current attribute levels. They are read at Init and again on
 * each upgrade message, which is listened for from Start until OnDestroy.
 */
#include "game/zones/ProcessCollider.h"

#include "config/ConfigManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/models/GameEnums.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"

namespace game {
namespace {

constexpr const char* kLoop = "Sounds_converter";

// The converter table's value for the current level of an attribute; null (one error line) when
// the level has no row, so the caller keeps what it has.
const config::ConverterUpgradeConfigItem* Row(ConverterAttribute attribute) {
  // The level is read at the time of the call, so after an upgrade the same lookup returns the new
  // level's row.
  const int32_t level = Models().Game().GetConverterAttrLevel(ToInt(attribute));
  const auto* row = config::ConfigManager::Instance().GetConverterConfigItem(level, ToInt(attribute));
  if (!row)
    engine::Log::Error("ProcessCollider: no converter row for level {} of attribute {}", level, ToInt(attribute));
  return row;
}

}  // namespace

void ProcessCollider::Start() { AddEvent(); }

void ProcessCollider::OnDestroy() { RemoveEvent(); }

void ProcessCollider::AddEvent() {
  // The flag pairs each registration with one removal, so calling AddEvent twice does not register
  // the handler twice.
  if (listening_) return;
  framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::UPGRADE_ATTR, this,
                                                        &ProcessCollider::onUpgradeAttr);
  listening_ = true;
}

void ProcessCollider::RemoveEvent() {
  if (!listening_) return;
  framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::UPGRADE_ATTR, this,
                                                              &ProcessCollider::onUpgradeAttr);
  listening_ = false;
}

void ProcessCollider::Init() {
  // Both values are refreshed before the input zone redraws its progress text, so that the text
  // can show the new capacity.
  UpdateProcessTime();
  UpdateProcessCapacity();
  if (ProcessInputTrigger) ProcessInputTrigger->UpdateTextProgress();
  StopProcessAnim();
}

void ProcessCollider::onUpgradeAttr(const framework::MessageBody& /*message*/) {
  UpdateProcessTime();
  UpdateProcessCapacity();
  if (ProcessInputTrigger) ProcessInputTrigger->UpdateTextProgress();
}

void ProcessCollider::UpdateProcessTime() {
  if (const auto* row = Row(ConverterAttribute::Speed)) processTimeInter = static_cast<float>(row->Value);
}

void ProcessCollider::UpdateProcessCapacity() {
  // The capacity is stored in the input zone and not here, so without that zone there is nothing
  // to update.
  if (!ProcessInputTrigger) return;
  if (const auto* row = Row(ConverterAttribute::Capacity))
    ProcessInputTrigger->max_progress = static_cast<int32_t>(row->Value);
}

void ProcessCollider::Update() {
  GameModel& game = Models().Game();
  auto& sound = framework::SoundManager::Instance();
  if (game.processInputOres.empty()) {
    // Clearing the timer makes the first ore after an idle spell wait a full interval.
    timer = 0.0f;
    StopProcessAnim();
    if (sound.IsPlaying(kLoop)) sound.StopSound(kLoop);
    return;
  }
  timer += engine::Time::deltaTime();
  // With an interval of 0.5 s and frames of 0.2 s, the timer reaches 0.6 on the third frame,
  // converts once and restarts from 0, not from 0.1.
  if (timer >= processTimeInter) {
    // One item per frame at most; the time beyond the interval is not carried over.
    timer = 0.0f;
    game.converProcessInputOres();
  }
  PlayProcessAnim();
  // This runs every frame, so the test keeps a loop that is already playing from being started
  // again.
  if (!sound.IsPlaying(kLoop))
    sound.Play3DSound(kLoop, engine::Ref<engine::Transform>(transform()), 1.0f, 10.0f).Forget("converter sound");
}

void ProcessCollider::PlayProcessAnim() {
  // Update calls this on every working frame; the flag lets only the change from idle to working
  // touch the effect and restart the smoke.
  if (ef_process_playing) return;
  ef_process_playing = true;
  if (ef_process) ef_process->gameObject()->SetActive(true);
  for (const auto& smoke : particle_smoke)
    if (smoke) smoke->Play();
}

void ProcessCollider::StopProcessAnim() {
  // The counterpart for idle frames: the effect and smoke are switched off once, and later calls
  // return here until work starts again.
  if (!ef_process_playing) return;
  ef_process_playing = false;
  if (ef_process) ef_process->gameObject()->SetActive(false);
  for (const auto& smoke : particle_smoke)
    if (smoke) smoke->Stop();
}

}  // namespace game

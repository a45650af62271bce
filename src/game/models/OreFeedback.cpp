/*
 * Pairs each ore movement's model sound with a vibration request to the shared SoundManager, sound
 * first, and keeps no state here.
 */
#include "game/models/OreFeedback.h"

#include "framework/sound/SoundManager.h"
#include "game/models/ModelSound.h"

namespace game {

void ResourceInFeedback() {
  PlayModelSound("Sounds_resource_in");
  framework::SoundManager::Instance().ResourceInVibrate();
}

void ResourceOutFeedback() {
  PlayModelSound("Sounds_resource_out");
  framework::SoundManager::Instance().ResourceOutVibrate();
}

}  // namespace game

/*
 * Sends a clip to the one process-wide hook, or to the sound manager while that hook is empty.
 */
#include "game/models/ModelSound.h"

#include "framework/sound/SoundManager.h"

namespace game {
namespace {
ModelSoundFn& Hook() {
  // Built on first use, so static initialisation order does not matter.
  static ModelSoundFn hook;
  return hook;
}
}  // namespace

void SetModelSound(ModelSoundFn fn) { Hook() = std::move(fn); }

void PlayModelSound(const std::string& clip) {
  if (Hook()) {
    Hook()(clip);
    return;
  }
  framework::SoundManager::Instance().PlaySound(clip, 0.0f).Forget("PlaySound " + clip);
}

}  // namespace game

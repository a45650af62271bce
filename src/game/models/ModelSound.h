#pragma once

#include <functional>
#include <string>

namespace game {

/// How the models play their one-shot sounds: by default the sound manager's PlaySound(clip, 0),
/// not awaited. Tests install a recorder; an empty function restores the default.
using ModelSoundFn = std::function<void(const std::string& clip)>;
void SetModelSound(ModelSoundFn fn);
void PlayModelSound(const std::string& clip);

}  // namespace game

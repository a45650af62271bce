#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// Live listeners in the order they were enabled; each removes itself when disabled or destroyed.
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}
}  // namespace

AudioListener* AudioListener::Active() {
  auto& all = Listeners();
  return all.empty() ? nullptr : all.front();
}

void AudioListener::OnEnable() { Listeners().push_back(this); }

void AudioListener::OnDisable() { std::erase(Listeners(), this); }

}  // namespace engine

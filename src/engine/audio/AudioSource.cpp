/*
 * Keeps the list of voices a source has in one audio system's backend, and computes their volume
 * from the source, the master volume and the listener's distance. Play and PlayOneShot both go
 * through StartVoice, which records the voice and has the system track the source. The system then
 * calls Refresh to drop ended voices and update the rest. Voice ids mean something only to the
 * backend that issued them, so the system is looked up by serial before they are used.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
// NaN is tested first because std::clamp would hand it back unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
float NonNegative(float v) { return std::isnan(v) ? 0.0f : std::max(v, 0.0f); }
}  // namespace

void AudioSource::RegisterFields(FieldRegistry<AudioSource>& f) {
  f.Field("loop", &AudioSource::loop_)
      .Field("volume", &AudioSource::volume_)
      .Field("spatialBlend", &AudioSource::spatialBlend_)
      .Field("minDistance", &AudioSource::minDistance_)
      .Field("maxDistance", &AudioSource::maxDistance_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Clamp01(volume);
  if (AudioSystem* system = VoiceSystem()) Refresh(*system);
}

void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = Clamp01(blend);
  if (AudioSystem* system = VoiceSystem()) Refresh(*system);
}

void AudioSource::SetMinDistance(float distance) {
  minDistance_ = NonNegative(distance);
  if (AudioSystem* system = VoiceSystem()) Refresh(*system);
}

void AudioSource::SetMaxDistance(float distance) {
  maxDistance_ = NonNegative(distance);
  if (AudioSystem* system = VoiceSystem()) Refresh(*system);
}

float AudioSource::LinearRolloff(float distance, float minDistance, float maxDistance) {
  if (!(distance > minDistance)) return 1.0f;  // NaN distances count as close
  if (distance >= maxDistance) return 0.0f;
  // Here minDistance < distance < maxDistance, so the divisor is positive. With 2 and 10, a
  // distance of 4 gives 6 / 8 = 0.75.
  return (maxDistance - distance) / (maxDistance - minDistance);
}

float AudioSource::DistanceGain(float distance) const {
  // A blend of 0.5 with a roll-off of 0.75 gives 0.5 + 0.375 = 0.875.
  return (1.0f - spatialBlend_) + spatialBlend_ * LinearRolloff(distance, minDistance_, maxDistance_);
}

float AudioSource::Gain(const AudioSystem& system) const {
  float gain = volume_ * system.volume();
  if (spatialBlend_ > 0.0f) gain *= DistanceGain(Vector3::Distance(transform()->position(), system.listenerPosition()));
  return gain;
}

void AudioSource::Play() {
  // Comes before the clip check, so Play without a clip still silences the old main voice.
  StopVoices(true);
  if (!clip_) return;
  AudioSystem* system = AudioSystem::Current();
  if (!system) return;
  StartVoice(*system, clip_, loop_, 1.0f, true);
}

void AudioSource::Stop() { StopVoices(true); }

bool AudioSource::isPlaying() const {
  AudioSystem* system = VoiceSystem();
  if (!system) return false;
  for (const Voice& v : voices_) {
    if (v.main) return system->backend().IsPlaying(v.id);
  }
  return false;
}

// Serial 0 stands for no system, as real serials start at 1.
AudioSystem* AudioSource::VoiceSystem() const { return system_ ? AudioSystem::Find(system_) : nullptr; }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  AudioSystem* system = AudioSystem::Current();
  if (!system) return;
  StartVoice(*system, clip, false, Clamp01(volumeScale), false);
}

VoiceId AudioSource::mainVoice() const {
  for (const Voice& v : voices_) {
    if (v.main) return v.id;
  }
  return 0;
}

VoiceId AudioSource::StartVoice(AudioSystem& system, const std::shared_ptr<const AudioClip>& clip, bool loop,
                                float scale, bool main) {
  if (!isActiveAndEnabled()) {
    Log::Warning("audio: '{}' cannot play '{}' while it is inactive", gameObject()->GetPath(), clip->name());
    return 0;
  }
  // Voices of another system's backend end there; from now on this source plays through this one.
  if (system_ != system.serial()) StopVoices(false);
  VoiceId id = system.backend().Start(clip, loop, Gain(system) * scale);
  // A refused start leaves system_ and the tracking as they were.
  if (id == 0) return 0;
  voices_.push_back({id, main, scale});
  system_ = system.serial();
  system.Track(this);
  return id;
}

void AudioSource::StopVoices(bool mainOnly) {
  AudioSystem* system = VoiceSystem();
  // The backend went with its system, so the ids are worthless and even one-shots are forgotten
  // when mainOnly is set.
  if (!system) {
    voices_.clear();
    system_ = 0;
    return;
  }
  AudioBackend& backend = system->backend();
  std::erase_if(voices_, [&](const Voice& v) {
    if (mainOnly && !v.main) return false;
    backend.Stop(v.id);
    return true;
  });
}

// Ended voices go first, so only playing ones get a volume. Each keeps its own scale: a gain of
// 0.5 and a one-shot scale of 0.5 give 0.25, while the main voice has scale 1.
bool AudioSource::Refresh(AudioSystem& system) {
  AudioBackend& backend = system.backend();
  std::erase_if(voices_, [&](const Voice& v) { return !backend.IsPlaying(v.id); });
  if (!voices_.empty()) {
    float gain = Gain(system);
    for (const Voice& v : voices_) backend.SetVolume(v.id, gain * v.scale);
  }
  return !voices_.empty();
}

void AudioSource::OnDisable() { StopVoices(false); }

}  // namespace engine

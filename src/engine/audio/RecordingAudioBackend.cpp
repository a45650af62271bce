/*
 * Plays nothing, but keeps a history of started voices and works out from the clock passed to
 * Update when each would end. Voices and their clip lengths sit in two vectors matched by index,
 * so every append or removal must change both alike. The history stays in id order, which the
 * binary search in Find needs. Update trims old ended voices once the history grows past its
 * limit.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

VoiceId RecordingAudioBackend::Start(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
  if (!clip) return 0;
  RecordedVoice v;
  v.id = nextId_++;
  v.clip = clip->name();
  v.loop = loop;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  // The start time is that of the last Update, so voices started between two updates share it.
  v.startTime = now_;
  v.playing = true;
  voices_.push_back(std::move(v));
  timing_.push_back({clip->length()});
  ++startedTotal_;
  return voices_.back().id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  RecordedVoice* v = FindMutable(voice);
  // A voice that has already ended keeps its first end time and reason.
  if (v && v->playing) End(*v, now_, true);
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  const RecordedVoice* v = Find(voice);
  return v && v->playing;
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  RecordedVoice* v = FindMutable(voice);
  if (v && v->playing) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void RecordingAudioBackend::StopAll() {
  for (RecordedVoice& v : voices_) {
    if (v.playing) End(v, now_, true);
  }
}

void RecordingAudioBackend::Update(double now) {
  now_ = now;
  for (size_t i = 0; i < voices_.size(); ++i) {
    RecordedVoice& v = voices_[i];
    double end = v.startTime + timing_[i].length;
    // The computed end is recorded, not the update time: a voice started at 2.0 with length 1.5
    // ends at 3.5 even if the update comes at 3.6. Looping voices end only by a stop.
    if (v.playing && !v.loop && now >= end) End(v, end, false);
  }
  if (voices_.size() > kHistoryLimit) {
    // Drop the oldest ended voices down to half the limit; playing voices always stay.
    size_t excess = voices_.size() - kHistoryLimit / 2;
    size_t w = 0;
    for (size_t r = 0; r < voices_.size(); ++r) {
      if (excess > 0 && !voices_[r].playing) {
        --excess;
        continue;
      }
      // Skips moving an element onto itself, which could empty its contents.
      if (w != r) {
        voices_[w] = std::move(voices_[r]);
        timing_[w] = timing_[r];
      }
      ++w;
    }
    voices_.resize(w);
    timing_.resize(w);
  }
}

std::vector<RecordedVoice> RecordingAudioBackend::Playing() const {
  std::vector<RecordedVoice> out;
  for (const RecordedVoice& v : voices_) {
    if (v.playing) out.push_back(v);
  }
  return out;
}

const RecordedVoice* RecordingAudioBackend::Find(VoiceId voice) const {
  // Ids grow in start order and the history keeps that order.
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                             [](const RecordedVoice& v, VoiceId id) { return v.id < id; });
  return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

RecordedVoice* RecordingAudioBackend::FindMutable(VoiceId voice) {
  return const_cast<RecordedVoice*>(std::as_const(*this).Find(voice));
}

// Counts only what the history still holds; trimmed or cleared voices are not included.
size_t RecordingAudioBackend::StartCount(std::string_view clip) const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [&](const RecordedVoice& v) { return v.clip == clip; }));
}

size_t RecordingAudioBackend::PlayingCount(std::string_view clip) const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                           [&](const RecordedVoice& v) { return v.playing && v.clip == clip; }));
}

// Compacts in place like the trimming in Update, but removes every ended voice and keeps the id
// order.
void RecordingAudioBackend::ClearEnded() {
  size_t w = 0;
  for (size_t r = 0; r < voices_.size(); ++r) {
    if (!voices_[r].playing) continue;
    if (w != r) {
      voices_[w] = std::move(voices_[r]);
      timing_[w] = timing_[r];
    }
    ++w;
  }
  voices_.resize(w);
  timing_.resize(w);
}

// The caller supplies the time, because a natural end can lie before the current clock.
void RecordingAudioBackend::End(RecordedVoice& v, double at, bool stopped) {
  v.playing = false;
  v.stopped = stopped;
  v.endTime = at;
}

}  // namespace engine

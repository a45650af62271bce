#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// What the recording backend knows of one voice.
struct RecordedVoice {
  VoiceId id = 0;
  std::string clip;  // the clip's name
  bool loop = false;
  float volume = 0.0f;     // the latest volume set
  double startTime = 0.0;  // audio clock at the start
  double endTime = 0.0;    // audio clock at the end; meaningful once it ended
  bool playing = false;
  bool stopped = false;  // ended by Stop (or StopAll) rather than by reaching the clip's end
};

/// The silent backend of headless runs and tests: plays nothing, records every voice. A voice without
/// loop ends when the audio clock passes its start plus the clip's length.
///
/// The history keeps every playing voice and the most recent ended ones (long headless runs would
/// otherwise grow it without end).
class RecordingAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "recording"; }
  bool isDevice() const override { return false; }

  VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;
  void Update(double now) override;

  /// The voices of the history, in start order.
  const std::vector<RecordedVoice>& voices() const { return voices_; }
  /// The voices playing now, in start order.
  std::vector<RecordedVoice> Playing() const;
  /// A voice of the history by id, or null.
  const RecordedVoice* Find(VoiceId voice) const;
  /// Voices of the history started with the clip.
  size_t StartCount(std::string_view clip) const;
  /// Voices of the clip playing now.
  size_t PlayingCount(std::string_view clip) const;
  /// Voices started since the backend was made (not capped).
  size_t startedTotal() const { return startedTotal_; }
  /// The audio clock of the last Update.
  double now() const { return now_; }
  /// Forget the ended voices of the history.
  void ClearEnded();

  /// History size above which the oldest ended voices are dropped.
  static constexpr size_t kHistoryLimit = 4096;

 private:
  RecordedVoice* FindMutable(VoiceId voice);
  void End(RecordedVoice& v, double at, bool stopped);

  struct Timing {
    double length = 0.0;
  };
  std::vector<RecordedVoice> voices_;
  std::vector<Timing> timing_;  // parallel to voices_
  VoiceId nextId_ = 1;
  size_t startedTotal_ = 0;
  double now_ = 0.0;
};

}  // namespace engine

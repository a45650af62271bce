#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

/// One playing instance of a clip inside a backend; 0 names nothing.
using VoiceId = uint64_t;

/// Where sound goes: a real device or a recorder. Sources talk to it through voices; a voice plays one
/// clip from its start, once or looping, at a volume, until it ends or is stopped. Main thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// "sdl-mixer", "recording".
  virtual std::string_view name() const = 0;
  /// True when the sound reaches a device.
  virtual bool isDevice() const = 0;

  /// Start a clip from its beginning at a volume in [0, 1]; 0 when it cannot play.
  virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float volume) = 0;
  /// Stop a voice at once; an ended or unknown voice is ignored.
  virtual void Stop(VoiceId voice) = 0;
  /// True while the voice plays (a voice without loop ends with its clip).
  virtual bool IsPlaying(VoiceId voice) const = 0;
  /// Change a playing voice's volume, in [0, 1].
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  /// Stop every voice.
  virtual void StopAll() = 0;
  /// Called once a frame with the audio clock: real seconds since the engine started.
  virtual void Update(double now) = 0;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// The device backend: SDL's audio subsystem with SDL_mixer mixing one channel per voice. Clips are
/// decoded (WAV, Ogg Vorbis) into the device format once, on their first play, and freed when no one
/// holds the clip any more. Only one can be open at a time (SDL_mixer has one global mixer).
class SdlMixerBackend final : public AudioBackend {
 public:
  /// Open the default output device at a sample rate (the device may pick another one); null when
  /// there is no device, with the reason in whyNot.
  static std::unique_ptr<SdlMixerBackend> TryOpen(int frequency, std::string* whyNot = nullptr);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  std::string_view name() const override { return "sdl-mixer"; }
  bool isDevice() const override { return true; }

  VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;
  void Update(double now) override;

  /// The output format the device gave.
  int frequency() const;
  int outputChannels() const;
  /// Mixer channels allocated so far (they grow when every one is busy).
  int channelCount() const;
  /// Decoded clips held now.
  int decodedClipCount() const;

 private:
  struct State;
  SdlMixerBackend();
  std::unique_ptr<State> state_;
};

}  // namespace engine

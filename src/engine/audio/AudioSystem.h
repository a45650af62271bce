#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Engine;
class RecordingAudioBackend;

/// Which backend an audio system opens.
enum class AudioOutput : uint8_t {
  Auto,       // the device, except in headless runs; the recorder when no device opens
  Device,     // the device; the recorder when no device opens
  Recording,  // the recorder, never a device
};

struct AudioOptions {
  AudioOutput output = AudioOutput::Auto;
  /// Sample rate asked of the device.
  int frequency = 44100;
};

/// The engine's sound: one backend, the listener and the sources that play. The application makes it
/// after the engine (and drops it before the engine goes); the newest one alive is current, and
/// AudioSource plays through it. Every frame, after LateUpdate, it moves the volumes of positional
/// sources to where the listener and the sources now are and forgets voices that ended.
class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine, AudioOptions options = {});
  /// Play through a given backend (tests, tools).
  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The system made last and not yet destroyed, or null.
  static AudioSystem* Current();
  /// The live system of a serial, or null once it is gone.
  static AudioSystem* Find(uint64_t serial);
  /// This system's serial, unique in the process.
  uint64_t serial() const { return serial_; }
  /// Make AudioSource and AudioListener known to templates (safe to call again).
  static void RegisterComponentTypes();

  AudioBackend& backend() { return *backend_; }
  /// The backend as the recorder, or null when sound goes to a device.
  RecordingAudioBackend* recording();
  /// True when sound reaches a device.
  bool hasDevice() const { return backend_->isDevice(); }

  /// Where positional sources are heard from: the active AudioListener's object, else the position
  /// set here (the world origin until set).
  Vector3 listenerPosition() const;
  void SetListenerPosition(Vector3 position) { fallbackListener_ = position; }

  /// Master volume in [0, 1] over every source.
  float volume() const { return volume_; }
  void SetVolume(float volume);

  /// The audio clock: real seconds since the engine started, by frames.
  double now() const;

  /// Bring every playing source's voices up to date (the engine's LateUpdate hook calls it).
  void Update();

 private:
  friend class AudioSource;
  void Track(AudioSource* source);

  void Open();

  Engine& engine_;
  uint64_t serial_ = 0;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> playing_;  // sources that have voices
  Vector3 fallbackListener_{};
  float volume_ = 1.0f;
  int hookId_ = 0;
  AudioSystem* previous_ = nullptr;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

class AudioSystem;

/// Plays clips from a game object: one main clip (Play, Stop, isPlaying, looping or not) and any
/// number of overlapping one-shots. A positional source (spatial blend above 0) is heard from its
/// object's world position: full volume up to minDistance from the listener, falling linearly to
/// silence at maxDistance.
///
/// Everything it plays stops when it is disabled or destroyed, or when its object is (so a loop on a
/// destroyed carrier ends with it). A source that is not active and enabled plays nothing.
class AudioSource final : public Component {
 public:
  std::string_view TypeName() const override { return "AudioSource"; }
  static void RegisterFields(FieldRegistry<AudioSource>& f);

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  /// The clip Play starts; changing it does not touch what already plays.
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  /// Whether the main clip loops; takes effect at the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  /// Volume in [0, 1] of everything the source plays.
  void SetVolume(float volume);
  float spatialBlend() const { return spatialBlend_; }
  /// 0 plays at full volume wherever the listener is; 1 is fully positional; between mixes the two.
  void SetSpatialBlend(float blend);
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float distance);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance);

  /// Start the main clip from its beginning (restarting it if it plays).
  void Play();
  /// Stop the main clip; one-shots play on.
  void Stop();
  /// True while the main clip plays; one-shots are not counted.
  bool isPlaying() const;
  /// Play a clip once over whatever plays, at volume() times volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  /// The main voice in the backend, 0 when none (tests read it back from the recorder).
  VoiceId mainVoice() const;

  /// Linear roll-off: 1 up to minDistance, 0 from maxDistance on, a straight line between.
  static float LinearRolloff(float distance, float minDistance, float maxDistance);
  /// The volume factor of distance at the current settings (1 when not positional).
  float DistanceGain(float distance) const;

  void OnDisable() override;

 private:
  friend class AudioSystem;

  struct Voice {
    VoiceId id = 0;
    bool main = false;
    float scale = 1.0f;
  };

  VoiceId StartVoice(AudioSystem& system, const std::shared_ptr<const AudioClip>& clip, bool loop, float scale,
                     bool main);
  void StopVoices(bool mainOnly);
  /// The live system the voices belong to, or null (then the voices are gone with it).
  AudioSystem* VoiceSystem() const;
  /// Drop ended voices and set the others' volume; false when nothing plays any more.
  bool Refresh(AudioSystem& system);
  float Gain(const AudioSystem& system) const;

  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  std::vector<Voice> voices_;
  // Systems are named by serial, never by pointer: a source can outlive the system its voices were in.
  uint64_t system_ = 0;     // the system the voices belong to
  uint64_t trackedBy_ = 0;  // the system whose list of playing sources holds this one
};

}  // namespace engine

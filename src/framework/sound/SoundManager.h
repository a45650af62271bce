#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/async/Task.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "framework/core/Singleton.h"
#include "framework/sound/SoundClipLoader.h"
#include "framework/sound/SoundSwitchStore.h"

namespace framework {

/// Plays all audio of the game and passes haptic feedback on.
///
/// Keeps the music and sound switches (saved as "music_open" and "sound_open"), one main source for
/// the music and every one-shot, looping sources by clip name (plain loops under the main source,
/// positional loops under a target), a cache of loaded clips, a replay interval per clip and three
/// vibration throttles. Clips are asset locations ("Sounds_click"). Main thread only.
///
/// The plays are tasks that callers usually do not await: a play that has to load its clip ends on a
/// later frame, and a load that fails fails only the play that asked for it.
class SoundManager : public Singleton<SoundManager> {
 public:
  /// Vibrate for a number of milliseconds at an amplitude (the platform's device call).
  using Vibrator = std::function<void(int64_t milliseconds, int32_t amplitude)>;
  /// Game time in seconds since the game started.
  using GameClock = std::function<float()>;

  /// Public so tests can make their own; the game uses Instance().
  SoundManager();

  /// Take the "AudioSource" object of the scene (made at the origin when missing) as the main source
  /// and read the saved switches. Called once at start-up, before the first play.
  void Init();

  bool MusicOpen() const { return musicOpen > 0; }
  bool SoundOpen() const { return soundOpen > 0; }
  /// Flip the sound switch and save it; sounds already playing go on.
  void ChangeSoundState();
  /// Flip the music switch, start or stop the main source accordingly, and save the switch.
  void ChangeMusicState();
  /// Music off stops the main source; music on starts it from the beginning of its clip.
  void ChangeAudioSourceState();

  /// Load a clip of the default package and make it the looping music; it plays when music is on.
  engine::Task<> PlayMusic(std::string musicName);
  engine::Task<> PlayMusic(std::string package, std::string musicName);

  /// A one-shot of the default package. With time > 0, a play less than `time` seconds after the
  /// last accepted play of the clip is dropped; that test and the recording of the time come before
  /// the sound switch is looked at.
  engine::Task<> PlaySound(std::string clipName, float time = 0.0f);
  /// A one-shot from a package ("" is the default, "Resources" the built-in folder) when sound is on.
  engine::Task<> PlaySound(std::string package, std::string clipName);
  /// A one-shot (loop false) or a plain loop kept under the clip's name (loop true); nothing when
  /// sound is off or that clip's loop plays. (A template so that numbers and strings never pick it.)
  template <std::same_as<bool> Loop>
  engine::Task<> PlaySound(std::string clipName, Loop loop) {
    return PlayLoopOrOnce(std::move(clipName), loop);
  }
  /// A positional loop on a new child of target, full volume within minDistance of the listener,
  /// silent beyond maxDistance; nothing when sound is off or that clip's loop plays.
  engine::Task<> Play3DSound(std::string clipName, engine::Ref<engine::Transform> target, float minDistance,
                             float maxDistance);
  /// Stop the loop of a clip and destroy its object. A loop of that clip still waiting for its clip
  /// to load will not start.
  void StopSound(const std::string& clipName);
  /// True while the loop of that clip exists and plays; one-shots are never reported.
  bool IsPlaying(const std::string& clipName) const;
  /// Play an already loaded clip once on the main source when sound is on.
  void PlayByMiniGame(std::shared_ptr<const engine::AudioClip> clip);

  /// 20 ms at amplitude 50, at most once every 0.2 s of game time.
  void DrillVibrate();
  /// 20 ms at amplitude 50, at most once every 0.1 s of game time.
  void ResourceInVibrate();
  /// 20 ms at amplitude 50, at most once every 0.1 s of game time, apart from ResourceInVibrate.
  void ResourceOutVibrate();
  /// Vibrate now, without throttle. Vibration ignores both switches.
  void Vibrate(int64_t duration, int32_t amplitude);

  // Seams the tiers above install.
  /// The clip source (default: the asset packages).
  void SetClipLoader(std::shared_ptr<SoundClipLoader> loader);
  /// The store of the switches (default: kept in memory only, with a warning at Init).
  void SetSwitchStore(std::shared_ptr<SoundSwitchStore> store);
  /// The device vibration (default: none, vibrations go nowhere).
  void SetVibrator(Vibrator vibrator) { vibrator_ = std::move(vibrator); }
  /// The game clock (default: engine::Time::time()).
  void SetGameClock(GameClock clock);

  /// The main source, or null before Init (or once its object is gone).
  engine::AudioSource* audioSource() const { return audioSource_.Get(); }
  /// True when a clip (or its absence) is cached under the package and name.
  bool IsCached(const std::string& package, const std::string& clipName) const;

 private:
  engine::Task<> PlayLoopOrOnce(std::string clipName, bool loop);
  engine::Task<std::shared_ptr<const engine::AudioClip>> GetAudioClipByName(std::string package, std::string clipName);
  engine::AudioSource& MainSource() const;
  /// Stop and destroy the stored loop of a clip (when its source still exists) and forget it.
  void DropLoop(const std::string& clipName);
  bool Throttle(float& last, float interval);

  // Field names follow the design of the game's sound manager.
  int32_t musicOpen = 1;
  int32_t soundOpen = 1;
  engine::Ref<engine::AudioSource> audioSource_;
  std::unordered_map<std::string, engine::Ref<engine::AudioSource>> loopSources;
  std::unordered_map<std::string, float> lastPlayTimes;
  /// Cache key package + "_" + clip name; a null clip records a clip that does not exist.
  std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> audioClipDic;
  float lastVibrateTime = 0.0f;
  float lastResourceInTime = 0.0f;
  float lastResourceOutTime = 0.0f;

  /// Bumped by StopSound: a loop request that finds another value after its load gives up.
  std::unordered_map<std::string, uint64_t> loopGenerations_;
  std::shared_ptr<SoundClipLoader> loader_;
  std::shared_ptr<SoundSwitchStore> store_;
  bool storeInstalled_ = false;
  Vibrator vibrator_;
  GameClock clock_;
};

}  // namespace framework

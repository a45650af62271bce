/*
 * Turns play requests into work on audio sources. Clips come through GetAudioClipByName, which
 * consults a cache before the loader, and then play on the main source or on a looping child
 * source remembered by clip name. A load may suspend the task, so state read before it can be out
 * of date afterwards; loops therefore compare a generation counter that StopSound bumps. Init must
 * run before anything that reaches MainSource, which throws otherwise.
 */
#include "framework/sound/SoundManager.h"

#include <stdexcept>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace framework {
namespace {

constexpr const char* kMusicKey = "music_open";
constexpr const char* kSoundKey = "sound_open";
constexpr const char* kResourcesPackage = "Resources";
constexpr float kDrillInterval = 0.2f;
constexpr float kResourceInterval = 0.1f;
constexpr int64_t kThrottledMilliseconds = 20;
constexpr int32_t kThrottledAmplitude = 50;

// Removes the whole game object, not just the component, because each loop source sits on an
// object created for it alone.
void DestroyObjectOf(engine::AudioSource* source) {
  engine::GameObject* go = source->gameObject();
  go->scene()->Destroy(go);
}

}  // namespace

SoundManager::SoundManager()
    : loader_(std::make_shared<PackageClipLoader>()),
      store_(std::make_shared<MemorySoundSwitchStore>()),
      clock_([] { return engine::Time::time(); }) {}

void SoundManager::SetClipLoader(std::shared_ptr<SoundClipLoader> loader) {
  // Null restores the default, so GetAudioClipByName can use loader_ without a check.
  loader_ = loader ? std::move(loader) : std::make_shared<PackageClipLoader>();
}

void SoundManager::SetSwitchStore(std::shared_ptr<SoundSwitchStore> store) {
  // Taken before the next line moves the pointer away and leaves it null. Init reads the flag to
  // decide on its warning.
  storeInstalled_ = store != nullptr;
  store_ = store ? std::move(store) : std::make_shared<MemorySoundSwitchStore>();
}

void SoundManager::SetGameClock(GameClock clock) {
  // An empty function would throw when called, so it is swapped for the engine clock.
  clock_ = clock ? std::move(clock) : GameClock([] { return engine::Time::time(); });
}

void SoundManager::Init() {
  engine::GameObject* go = engine::GameObject::Find("AudioSource");
  engine::AudioSource* source = nullptr;
  if (go) {
    source = go->GetComponent<engine::AudioSource>();
    if (!source) {
      // Without a source every play would fail; give the scene's object one.
      engine::Log::Warning("SoundManager: the object 'AudioSource' has no audio source; adding one");
      source = go->AddComponent<engine::AudioSource>();
    }
  } else {
    go = engine::GameObject::Create("AudioSource");
    go->transform()->SetLocalPosition(engine::Vector3::Zero());
    source = go->AddComponent<engine::AudioSource>();
  }
  // The engine keeps one scene for the whole process, so the object already survives scene changes.
  audioSource_ = source;
  if (!storeInstalled_) engine::Log::Warning("SoundManager: no switch store installed; the switches are not saved");
  // With nothing saved, both switches fall back to 1, which is on.
  musicOpen = store_->GetCommonData(kMusicKey, 1);
  soundOpen = store_->GetCommonData(kSoundKey, 1);
}

void SoundManager::ChangeSoundState() {
  // Zero and below count as off, as in SoundOpen, so a stored -3 flips to 1 and a stored 7 flips
  // to 0.
  soundOpen = soundOpen <= 0 ? 1 : 0;
  store_->SaveCommonData(kSoundKey, soundOpen);
}

void SoundManager::ChangeMusicState() {
  musicOpen = musicOpen <= 0 ? 1 : 0;
  // Must follow the flip, since it reads the new value through MusicOpen.
  ChangeAudioSourceState();
  store_->SaveCommonData(kMusicKey, musicOpen);
}

void SoundManager::ChangeAudioSourceState() {
  engine::AudioSource& source = MainSource();
  if (MusicOpen()) {
    source.Play();
  } else {
    source.Stop();
  }
}

engine::Task<> SoundManager::PlayMusic(std::string musicName) { return PlayMusic(std::string(), std::move(musicName)); }

engine::Task<> SoundManager::PlayMusic(std::string package, std::string musicName) {
  std::shared_ptr<const engine::AudioClip> clip = co_await GetAudioClipByName(std::move(package), std::move(musicName));
  engine::AudioSource& source = MainSource();
  source.SetClip(std::move(clip));
  source.SetLoop(true);
  // The music switch is consulted only after the load, so a flip made meanwhile is respected. With
  // music off the clip stays set on the source, ready for ChangeMusicState to start it.
  ChangeAudioSourceState();
}

engine::Task<> SoundManager::PlaySound(std::string clipName, float time) {
  // With time 0.5, a play accepted at 10.0 makes one at 10.3 return early and lets one at 10.6
  // through. A dropped play leaves the stored time alone, so a steady stream of requests cannot
  // keep pushing the next accepted one back.
  if (time > 0.0f) {
    float now = clock_();
    auto it = lastPlayTimes.find(clipName);
    // Float seconds, as the game clock gives them: 0.05 s apart can fall either side of 0.05.
    if (it != lastPlayTimes.end() && now - it->second < time) co_return;
    lastPlayTimes[clipName] = now;
  }
  co_await PlaySound(std::string(), std::move(clipName));
}

engine::Task<> SoundManager::PlaySound(std::string package, std::string clipName) {
  if (!SoundOpen()) co_return;
  std::shared_ptr<const engine::AudioClip> clip = co_await GetAudioClipByName(std::move(package), std::move(clipName));
  // Null means the load succeeded but held no audio clip, and the play ends quietly. A failed load
  // instead throws out of the co_await above.
  if (!clip) co_return;
  MainSource().PlayOneShot(std::move(clip));
}

engine::Task<> SoundManager::PlayLoopOrOnce(std::string clipName, bool loop) {
  if (!SoundOpen() || IsPlaying(clipName)) co_return;
  // Remembered before the load can suspend. If it is 0 here and StopSound runs during the load,
  // the later comparison finds 1 and no loop starts. One-shots return before that comparison, so
  // StopSound does not cancel them.
  const uint64_t generation = loopGenerations_[clipName];
  // The name is copied rather than moved because the object name and the map keys need it after
  // the load.
  std::shared_ptr<const engine::AudioClip> clip = co_await GetAudioClipByName(std::string(), clipName);
  if (!clip) co_return;
  if (!loop) {
    MainSource().PlayOneShot(std::move(clip));
    co_return;
  }
  if (loopGenerations_[clipName] != generation) co_return;  // stopped while its clip loaded
  engine::AudioSource& main = MainSource();
  engine::GameObject* go = engine::GameObject::Create("Sound_" + clipName, main.transform());
  auto* source = go->AddComponent<engine::AudioSource>();
  source->SetClip(std::move(clip));
  source->SetLoop(true);
  source->Play();
  // Requests made before the first load finished each get here; each replaces the one before.
  DropLoop(clipName);
  loopSources[clipName] = source;
}

engine::Task<> SoundManager::Play3DSound(std::string clipName, engine::Ref<engine::Transform> target, float minDistance,
                                         float maxDistance) {
  // Plain and positional loops share loopSources, so a playing plain loop of this clip also blocks
  // a positional one, and the reverse.
  if (!SoundOpen() || IsPlaying(clipName)) co_return;
  const uint64_t generation = loopGenerations_[clipName];
  std::shared_ptr<const engine::AudioClip> clip = co_await GetAudioClipByName(std::string(), clipName);
  if (!clip) co_return;
  if (loopGenerations_[clipName] != generation) co_return;  // stopped while its clip loaded
  engine::Transform* parent = target.Get();
  if (!parent) co_return;  // the carrier went while the clip loaded
  engine::GameObject* go = engine::GameObject::Create("Sound3D_" + clipName, parent);
  go->transform()->SetLocalPosition(engine::Vector3::Zero());
  auto* source = go->AddComponent<engine::AudioSource>();
  source->SetClip(std::move(clip));
  source->SetLoop(true);
  source->SetSpatialBlend(1.0f);
  source->SetMinDistance(minDistance);
  source->SetMaxDistance(maxDistance);
  source->Play();
  // The old entry has to go before the new source is stored: DropLoop looks up by name and would
  // otherwise destroy the source just made.
  DropLoop(clipName);
  loopSources[clipName] = source;
}

void SoundManager::StopSound(const std::string& clipName) {
  // Bumped even when no loop is stored, because a request may still be loading its clip and
  // DropLoop cannot reach it.
  ++loopGenerations_[clipName];
  DropLoop(clipName);
}

bool SoundManager::IsPlaying(const std::string& clipName) const {
  auto it = loopSources.find(clipName);
  if (it == loopSources.end()) return false;
  // An entry can outlive its source. The reference then gives null, the clip counts as not
  // playing, and a new loop may take over the entry.
  engine::AudioSource* source = it->second.Get();
  return source && source->isPlaying();
}

void SoundManager::PlayByMiniGame(std::shared_ptr<const engine::AudioClip> clip) {
  if (SoundOpen()) MainSource().PlayOneShot(std::move(clip));
}

// Compares against the last accepted call, which the caller keeps in its own field, so the three
// vibrations do not hold each other back. With interval 0.2 and last 5.0, a call at 5.1 is refused
// and changes nothing, while one at 5.25 passes and becomes the new last. The fields start at 0,
// so calls in the first interval of game time are refused too.
bool SoundManager::Throttle(float& last, float interval) {
  float now = clock_();
  if (now - last < interval) return false;
  last = now;
  return true;
}

void SoundManager::DrillVibrate() {
  if (Throttle(lastVibrateTime, kDrillInterval)) Vibrate(kThrottledMilliseconds, kThrottledAmplitude);
}

void SoundManager::ResourceInVibrate() {
  if (Throttle(lastResourceInTime, kResourceInterval)) Vibrate(kThrottledMilliseconds, kThrottledAmplitude);
}

void SoundManager::ResourceOutVibrate() {
  if (Throttle(lastResourceOutTime, kResourceInterval)) Vibrate(kThrottledMilliseconds, kThrottledAmplitude);
}

void SoundManager::Vibrate(int64_t duration, int32_t amplitude) {
  // Calling an empty function would throw, so without an installed vibrator the request is simply
  // dropped.
  if (vibrator_) vibrator_(duration, amplitude);
}

bool SoundManager::IsCached(const std::string& package, const std::string& clipName) const {
  return audioClipDic.count(package + "_" + clipName) != 0;
}

engine::Task<std::shared_ptr<const engine::AudioClip>> SoundManager::GetAudioClipByName(std::string package,
                                                                                        std::string clipName) {
  // The default package has an empty name, so its clip Sounds_click is kept under "_Sounds_click".
  const std::string key = package + "_" + clipName;
  // A cached null is returned as it is, so a clip once found absent is not loaded again.
  if (auto it = audioClipDic.find(key); it != audioClipDic.end()) co_return it->second;
  engine::AssetHandle handle;
  if (package == kResourcesPackage) {
    handle = loader_->LoadResource(clipName);  // the built-in folder answers at once
  } else {
    handle = co_await loader_->LoadAsync(package, clipName);
  }
  if (handle.isFailed()) {
    // Not cached: a later play tries again.
    throw std::runtime_error("cannot load the sound '" + key + "': " + handle.error());
  }
  std::shared_ptr<const engine::AudioClip> clip;
  // If the handle yields no audio clip asset, clip stays null, and that null is cached below as
  // the clip's absence.
  if (const auto* asset = handle.As<engine::AudioClipAsset>()) {
    try {
      // A decoding error leaves before the cache is written, so it is retried on a later play just
      // like a failed load.
      clip = engine::AudioClip::FromBytes(clipName, asset->bytes());
    } catch (const engine::AudioClipError& e) {
      throw std::runtime_error("cannot load the sound '" + key + "': " + e.what());
    }
  }
  // A concurrent load of the same clip that finished first keeps its entry.
  audioClipDic.try_emplace(key, clip);
  // When another load won the cache entry, this caller still gets the clip it decoded itself;
  // later plays share the cached one.
  co_return clip;
}

engine::AudioSource& SoundManager::MainSource() const {
  engine::AudioSource* source = audioSource_.Get();
  // Throwing here lets callers use the reference unchecked. Inside a play, the exception reaches
  // whoever awaits the task.
  if (!source) throw std::logic_error("SoundManager has no main audio source (Init has not run)");
  return *source;
}

void SoundManager::DropLoop(const std::string& clipName) {
  auto it = loopSources.find(clipName);
  if (it == loopSources.end()) return;
  // The source may already be gone with its object. The entry is erased either way, so no dead
  // reference stays under the name.
  if (engine::AudioSource* source = it->second.Get()) {
    source->Stop();
    DestroyObjectOf(source);
  }
  loopSources.erase(it);
}

}  // namespace framework

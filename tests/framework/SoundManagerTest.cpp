/*
 * Tests the sound manager against fakes: a clip loader with scripted answers, an in-memory switch
 * store, a settable game clock, a recorded vibrator and an audio backend that records voices. The
 * fixture connects these before Init, so a test can still fill the store or hold a load first. A
 * play then goes from the manager through the loader and its cache to a voice, which the test
 * reads from the recorder. Held loads let a test stop a sound or destroy its target while the clip
 * is on its way, and setting the clock by hand drives the replay and vibration throttles.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/sound/SoundManager.h"
#include "support/TestEngine.h"
#include "support/WavBytes.h"

namespace framework {
namespace {

using engine::AssetHandle;
using engine::AudioSource;
using engine::GameObject;
using engine::Task;
using engine::TaskCompletionSource;

/// A clip source with scripted answers per location: a clip of some length, nothing, a failure or
/// bytes that are no sound. Answers are immediate unless the location is held; held loads wait
/// until Release.
class FakeClipLoader final : public SoundClipLoader {
 public:
  void AddClip(const std::string& location, double seconds) {
    // The clip is generated as real WAV data, so it passes through the normal decoding. The sample
    // count is cut to a whole number: 0.05 s gives 1102.5 and becomes 1102.
    answers_[location] = AssetHandle::Loaded(std::make_shared<engine::AudioClipAsset>(
        location, orefield::test::WavBytes(22050, 1, 16, static_cast<int64_t>(seconds * 22050))));
  }
  void AddText(const std::string& location) {
    // A load that succeeds but yields another asset type, as opposed to one that fails or finds
    // nothing.
    answers_[location] = AssetHandle::Loaded(std::make_shared<engine::TextAsset>(location, "not a sound"));
  }
  void AddBadBytes(const std::string& location) {
    // The asset has the right type, so the trouble shows up only when its three bytes are decoded.
    answers_[location] =
        AssetHandle::Loaded(std::make_shared<engine::AudioClipAsset>(location, std::vector<uint8_t>{1, 2, 3}));
  }
  void AddFailure(const std::string& location) { answers_[location] = AssetHandle::Failed(location, "bundle damaged"); }
  // The null entry marks the location as held even before a load has been asked for.
  void Hold(const std::string& location) { held_.emplace(location, nullptr); }
  /// Answer every held load of the location, in the order they were asked.
  void Release(const std::string& location) {
    auto range = held_.equal_range(location);
    std::vector<std::unique_ptr<TaskCompletionSource<AssetHandle>>> waiting;
    for (auto it = range.first; it != range.second; ++it) {
      // Skips the marker. Entries with equal keys keep their insertion order in a multimap, so the
      // waiting loads are collected in the order they were asked.
      if (it->second) waiting.push_back(std::move(it->second));
    }
    // Erased before any result is set, because setting one can resume code that calls LoadAsync
    // again. That call then finds the location no longer held and gets an immediate answer, and no
    // iterator into the map is in use.
    held_.erase(location);
    // The answer is looked up at this moment, so a script changed while a load was held still
    // counts.
    for (auto& source : waiting) source->SetResult(Answer(location));
  }

  Task<AssetHandle> LoadAsync(std::string package, std::string location) override {
    // Every request is noted, held or not, so the list shows how often the cache was missed. The
    // default package is empty, which gives entries such as "|Sounds_click".
    requests.push_back(package + "|" + location);
    if (held_.count(location)) {
      auto source = std::make_unique<TaskCompletionSource<AssetHandle>>();
      // The task is taken before the source moves into the map; afterwards the local pointer is
      // null.
      Task<AssetHandle> task = source->task();
      held_.emplace(location, std::move(source));
      return task;
    }
    // The answer depends on the location alone, so every package sees the same clip; the package
    // appears only in the request list.
    return Task<AssetHandle>::FromResult(Answer(location));
  }
  AssetHandle LoadResource(std::string path) override {
    requests.push_back("Resources|" + path);
    // Ignores holds, since this call has to return its handle at once.
    return Answer(path);
  }

  std::vector<std::string> requests;

 private:
  AssetHandle Answer(const std::string& location) const {
    auto it = answers_.find(location);
    // A location without a script is reported as not found, which the manager treats differently
    // from a failed load.
    return it == answers_.end() ? AssetHandle::NotFound(location) : it->second;
  }
  std::map<std::string, AssetHandle> answers_;
  // Held locations: an empty entry marks the location, the others are the waiting loads.
  std::multimap<std::string, std::unique_ptr<TaskCompletionSource<AssetHandle>>> held_;
};

struct Vibration {
  int64_t milliseconds;
  int32_t amplitude;
  // Needed to compare single vibrations and whole vectors of them in the expectations.
  bool operator==(const Vibration&) const = default;
};

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    loader->AddClip("Sounds_bgm", 4.0);
    loader->AddClip("Sounds_click", 0.05);
    loader->AddClip("Sounds_resource_in", 0.1);
    loader->AddClip("Sounds_footsteps", 0.8);
    loader->AddClip("Sounds_tractor_drill", 1.2);
    loader->AddClip("Sounds_converter", 2.0);
    // The fakes go in before Init, which the tests call themselves, so that they can change the
    // saved switches first.
    sound->SetClipLoader(loader);
    sound->SetSwitchStore(store);
    // Reads the fixture's field on each call, so a test moves game time simply by assigning now.
    sound->SetGameClock([this] { return now; });
    sound->SetVibrator([this](int64_t ms, int32_t amplitude) { vibrations.push_back({ms, amplitude}); });
  }

  void Init() { sound->Init(); }
  /// Await a play: its failure is rethrown here.
  template <typename T>
  static void Finish(Task<T> task) {
    // Catches a play that is still waiting for its load; a held location has to be released before
    // this.
    ASSERT_TRUE(task.IsDone());
    task.Result();
  }
  size_t OneShots(const std::string& clip) const {
    size_t n = 0;
    // Adds one for each recorded voice of the clip that doesn't loop, so a loop of the same clip
    // isn't counted.
    for (const auto& v : recorder.voices()) n += v.clip == clip && !v.loop;
    return n;
  }
  /// Live scene objects of a name.
  static size_t ObjectsNamed(engine::Transform* under, const std::string& name) {
    size_t n = 0;
    for (engine::Transform* child : under->children())
      n += !child->gameObject()->IsDestroyed() && child->gameObject()->name() == name;
    return n;
  }

  orefield::test::TestEngine test;
  // Members are built in this order and destroyed in reverse: the audio system needs the engine
  // above it, and recorder refers into the audio system.
  engine::AudioSystem audio{test.engine(), std::make_unique<engine::RecordingAudioBackend>()};
  engine::RecordingAudioBackend& recorder = *audio.recording();
  std::shared_ptr<FakeClipLoader> loader = std::make_shared<FakeClipLoader>();
  std::shared_ptr<MemorySoundSwitchStore> store = std::make_shared<MemorySoundSwitchStore>();
  std::vector<Vibration> vibrations;
  float now = 0.0f;
  // Declared last so that it is destroyed first, while the clock, the vibration list and the audio
  // system that it uses still exist.
  std::unique_ptr<SoundManager> sound = std::make_unique<SoundManager>();
};

// --- Init and the main source -------------------------------------------------------------------

TEST_F(SoundManagerTest, InitMakesTheMainSourceAtTheOriginWhenTheSceneHasNone) {
  Init();
  // The main source is tied to the object name "AudioSource", which a scene can supply itself, as
  // the next test does.
  GameObject* go = GameObject::Find("AudioSource");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform()->localPosition(), engine::Vector3::Zero());
  EXPECT_EQ(sound->audioSource(), go->GetComponent<AudioSource>());
  EXPECT_TRUE(sound->MusicOpen());
  EXPECT_TRUE(sound->SoundOpen());
}

TEST_F(SoundManagerTest, InitTakesTheSceneObjectsSource) {
  GameObject* go = GameObject::Create("AudioSource");
  // Away from the origin, so the check below would notice if Init moved an object it did not
  // create.
  go->transform()->SetPosition({3.0f, 0.0f, 0.0f});
  AudioSource* own = go->AddComponent<AudioSource>();
  Init();
  EXPECT_EQ(sound->audioSource(), own);
  EXPECT_EQ(go->transform()->position(), (engine::Vector3{3.0f, 0.0f, 0.0f}));
}

// --- Switches -----------------------------------------------------------------------------------

struct SwitchCase {
  std::optional<int32_t> saved;  // none: nothing in the store
  // Among these cases a positive value or a missing one means open, while 0 and -1 mean closed.
  bool openAtInit;
  // Toggling writes a plain 0 or 1 whatever was stored: 5 counts as open and becomes 0, -1 counts
  // as closed and becomes 1.
  int32_t afterToggle;
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "saved " << (c.saved ? std::to_string(*c.saved) : "nothing");
}

class SoundSwitches : public SoundManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitches, SoundSwitchReadsFlipsAndSaves) {
  const SwitchCase& c = GetParam();
  // Without a saved value the key is left out altogether, which is a different case from a saved
  // 0.
  if (c.saved) store->SaveCommonData("sound_open", *c.saved);
  Init();
  EXPECT_EQ(sound->SoundOpen(), c.openAtInit);
  sound->ChangeSoundState();
  EXPECT_EQ(store->values().at("sound_open"), c.afterToggle);
  EXPECT_EQ(sound->SoundOpen(), c.afterToggle == 1);
  // The other key must stay absent: neither Init nor this toggle may write it.
  EXPECT_EQ(store->values().count("music_open"), 0u);
}

TEST_P(SoundSwitches, MusicSwitchReadsFlipsAndSaves) {
  const SwitchCase& c = GetParam();
  if (c.saved) store->SaveCommonData("music_open", *c.saved);
  Init();
  EXPECT_EQ(sound->MusicOpen(), c.openAtInit);
  sound->ChangeMusicState();
  EXPECT_EQ(store->values().at("music_open"), c.afterToggle);
  EXPECT_EQ(sound->MusicOpen(), c.afterToggle == 1);
  EXPECT_EQ(store->values().count("sound_open"), 0u);
}

INSTANTIATE_TEST_SUITE_P(SavedValues, SoundSwitches,
                         ::testing::Values(SwitchCase{std::nullopt, true, 0}, SwitchCase{1, true, 0},
                                           SwitchCase{0, false, 1}, SwitchCase{5, true, 0}, SwitchCase{-1, false, 1}));

TEST_F(SoundManagerTest, SoundOffSilencesNewSoundsButNotPlayingOnes) {
  Init();
  // Started before the switch goes off, to show that turning sound off does not stop a running
  // loop.
  Finish(sound->PlaySound("Sounds_footsteps", true));
  sound->ChangeSoundState();
  Finish(sound->PlaySound("Sounds_click"));
  Finish(sound->PlaySound("Sounds_tractor_drill", true));
  Finish(sound->Play3DSound("Sounds_converter", GameObject::Create("Converter")->transform(), 1.0f, 10.0f));
  // The suppressed plays still finish without an error; they just produce no voice.
  EXPECT_EQ(OneShots("Sounds_click"), 0u);
  EXPECT_FALSE(sound->IsPlaying("Sounds_tractor_drill"));
  EXPECT_FALSE(sound->IsPlaying("Sounds_converter"));
  EXPECT_TRUE(sound->IsPlaying("Sounds_footsteps"));
}

// --- Music --------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, MusicOffThenOnRestartsItFromTheStart) {
  Init();
  Finish(sound->PlayMusic("Sounds_bgm"));
  AudioSource* main = sound->audioSource();
  // Remembered so that the restart can be told apart from a resumed voice.
  engine::VoiceId first = main->mainVoice();
  ASSERT_TRUE(main->isPlaying());
  EXPECT_TRUE(recorder.Find(first)->loop);

  test.Seconds(1.0);
  sound->ChangeMusicState();
  // The one-second steps stay well inside the four-second clip, so the source is silent because of
  // the switch and not because the clip ended.
  EXPECT_FALSE(main->isPlaying());
  test.Seconds(1.0);
  sound->ChangeMusicState();
  ASSERT_TRUE(main->isPlaying());
  const engine::RecordedVoice* again = recorder.Find(main->mainVoice());
  EXPECT_NE(again->id, first);
  EXPECT_DOUBLE_EQ(again->startTime, recorder.now());  // a new voice: the clip's beginning
  EXPECT_EQ(again->clip, "Sounds_bgm");
}

TEST_F(SoundManagerTest, NewMusicReplacesThePlayingOne) {
  loader->AddClip("Sounds_other_tune", 2.0);
  Init();
  Finish(sound->PlayMusic("Sounds_bgm"));
  Finish(sound->PlayMusic("Sounds_other_tune"));
  // Both pieces use the one main source, so the second start has to end the first.
  EXPECT_EQ(recorder.PlayingCount("Sounds_bgm"), 0u);
  EXPECT_EQ(recorder.PlayingCount("Sounds_other_tune"), 1u);
}

TEST_F(SoundManagerTest, MusicLoadedWhileOffStartsWhenTurnedOn) {
  store->SaveCommonData("music_open", 0);
  Init();
  Finish(sound->PlayMusic("Sounds_bgm"));
  EXPECT_FALSE(sound->audioSource()->isPlaying());
  // The clip is assigned although the music is off. That is what lets the later toggle start it
  // without another PlayMusic call.
  ASSERT_NE(sound->audioSource()->clip(), nullptr);
  sound->ChangeMusicState();
  EXPECT_TRUE(sound->audioSource()->isPlaying());
}

TEST_F(SoundManagerTest, OneShotsOverlapTheMusicAndAreNeverReportedPlaying) {
  Init();
  Finish(sound->PlayMusic("Sounds_bgm"));
  Finish(sound->PlaySound("Sounds_click"));
  // Passing false for the loop flag has to act like leaving it out, so two voices of the clip
  // overlap.
  Finish(sound->PlaySound("Sounds_click", false));
  EXPECT_EQ(recorder.PlayingCount("Sounds_click"), 2u);
  EXPECT_TRUE(sound->audioSource()->isPlaying());
  // IsPlaying answers for loops; a one-shot reads as not playing even while it is heard.
  EXPECT_FALSE(sound->IsPlaying("Sounds_click"));
}

// --- Replay throttle ----------------------------------------------------------------------------

struct ThrottleCase {
  const char* name;
  float interval;
  // In the case measured from the last accepted call, 0.03 is dropped and 0.05 plays because it is
  // compared with 0.0. Counting from the dropped call would leave a gap of 0.02 and refuse it.
  std::vector<std::pair<float, bool>> calls;  // game time of each call, whether it plays
};
void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << c.name; }

class ReplayThrottle : public SoundManagerTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(ReplayThrottle, DropsPlaysInsideTheInterval) {
  Init();
  size_t expected = 0;
  for (auto [time, plays] : GetParam().calls) {
    now = time;
    Finish(sound->PlaySound("Sounds_resource_in", GetParam().interval));
    // A bool adds 0 or 1, so expected is the running total, and a failure names the call at which
    // it first went wrong.
    expected += plays;
    EXPECT_EQ(OneShots("Sounds_resource_in"), expected) << "call at " << time;
  }
}

// Times are 32-bit floats and the test is `now - last < interval` in float, so "0.05 s apart" is
// exact only where the floats make it so: 1.05f - 1.0f is 0.04999995f (dropped), while
// 0.55f - 0.5f is 0.05000001f (plays).
INSTANTIATE_TEST_SUITE_P(
    Times, ReplayThrottle,
    ::testing::Values(ThrottleCase{"first_call_plays", 0.05f, {{0.0f, true}}},
                      ThrottleCase{"exactly_the_interval", 0.05f, {{0.0f, true}, {0.05f, true}}},
                      ThrottleCase{"inside_the_interval", 0.05f, {{0.0f, true}, {0.04f, false}}},
                      ThrottleCase{"float_difference_below", 0.05f, {{1.0f, true}, {1.05f, false}}},
                      ThrottleCase{"float_difference_above", 0.05f, {{0.5f, true}, {0.55f, true}}},
                      ThrottleCase{"measured_from_the_last_accepted",
                                   0.05f,
                                   {{0.0f, true}, {0.03f, false}, {0.05f, true}, {0.09f, false}, {0.1f, true}}},
                      ThrottleCase{"zero_never_throttles", 0.0f, {{2.0f, true}, {2.0f, true}, {2.0f, true}}},
                      ThrottleCase{"negative_never_throttles", -1.0f, {{2.0f, true}, {2.0f, true}}},
                      ThrottleCase{"same_moment", 0.05f, {{3.0f, true}, {3.0f, false}}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SoundManagerTest, TheIntervalStartsEvenWhileSoundIsOff) {
  store->SaveCommonData("sound_open", 0);
  Init();
  now = 1.0f;
  // Makes no sound because the switch is off, yet its time is stored as the last accepted play.
  Finish(sound->PlaySound("Sounds_resource_in", 0.05f));
  sound->ChangeSoundState();
  // Only 0.03125 after the silent call, so this play is dropped although sound is on by now.
  now = 1.03125f;
  Finish(sound->PlaySound("Sounds_resource_in", 0.05f));
  EXPECT_EQ(OneShots("Sounds_resource_in"), 0u);
  // Now 0.0625 has passed since the silent call. The dropped call in between did not restart the
  // interval, or this one would be refused too.
  now = 1.0625f;
  Finish(sound->PlaySound("Sounds_resource_in", 0.05f));
  EXPECT_EQ(OneShots("Sounds_resource_in"), 1u);
}

TEST_F(SoundManagerTest, EachClipHasItsOwnInterval) {
  Init();
  // All three calls happen at game time 0: the first play of one clip doesn't hold back another,
  // but the repeated click is dropped.
  Finish(sound->PlaySound("Sounds_resource_in", 0.05f));
  Finish(sound->PlaySound("Sounds_click", 0.05f));
  Finish(sound->PlaySound("Sounds_click", 0.05f));
  EXPECT_EQ(OneShots("Sounds_resource_in"), 1u);
  EXPECT_EQ(OneShots("Sounds_click"), 1u);
}

// --- Loops --------------------------------------------------------------------------------------

TEST_F(SoundManagerTest, APlainLoopLivesUnderTheMainSourceUntilStopped) {
  Init();
  Finish(sound->PlaySound("Sounds_footsteps", true));
  engine::Transform* main = sound->audioSource()->transform();
  // The carrier's name is "Sound_" plus the clip name, which itself starts with "Sounds_" here.
  EXPECT_EQ(ObjectsNamed(main, "Sound_Sounds_footsteps"), 1u);
  EXPECT_TRUE(sound->IsPlaying("Sounds_footsteps"));
  Finish(sound->PlaySound("Sounds_footsteps", true));  // already playing: nothing
  EXPECT_EQ(recorder.StartCount("Sounds_footsteps"), 1u);

  sound->StopSound("Sounds_footsteps");
  EXPECT_FALSE(sound->IsPlaying("Sounds_footsteps"));
  // The voice ends at once, while the carrier object is dropped with the next frame.
  EXPECT_EQ(recorder.PlayingCount("Sounds_footsteps"), 0u);
  test.Frames(1);
  EXPECT_EQ(ObjectsNamed(main, "Sound_Sounds_footsteps"), 0u);
  sound->StopSound("Sounds_footsteps");  // nothing left: nothing happens
}

TEST_F(SoundManagerTest, APositionalLoopSitsOnItsTargetWithTheGivenDistances) {
  Init();
  GameObject* vehicle = GameObject::Create("Vehicle");
  vehicle->transform()->SetPosition({4.0f, 0.0f, 0.0f});
  Finish(sound->Play3DSound("Sounds_tractor_drill", vehicle->transform(), 1.0f, 10.0f));
  ASSERT_EQ(vehicle->transform()->childCount(), 1);
  GameObject* carrier = vehicle->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(carrier->name(), "Sound3D_Sounds_tractor_drill");
  // A zero offset under the target means that the sound moves along with it.
  EXPECT_EQ(carrier->transform()->localPosition(), engine::Vector3::Zero());
  auto* source = carrier->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop());
  EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(source->minDistance(), 1.0f);
  EXPECT_FLOAT_EQ(source->maxDistance(), 10.0f);
  // Heard from the origin (no listener component): 4 units away, (10 - 4) / 9 of full volume.
  EXPECT_NEAR(recorder.Find(source->mainVoice())->volume, 6.0f / 9.0f, 1e-6f);
  EXPECT_TRUE(sound->IsPlaying("Sounds_tractor_drill"));
}

TEST_F(SoundManagerTest, APositionalLoopAlreadyPlayingIgnoresAnotherTarget) {
  Init();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Finish(sound->Play3DSound("Sounds_converter", a->transform(), 1.0f, 10.0f));
  // A clip has one loop at a time, whatever the target. The second request neither moves the first
  // loop nor starts another.
  Finish(sound->Play3DSound("Sounds_converter", b->transform(), 1.0f, 10.0f));
  EXPECT_EQ(a->transform()->childCount(), 1);
  EXPECT_EQ(b->transform()->childCount(), 0);
  EXPECT_EQ(recorder.StartCount("Sounds_converter"), 1u);
}

struct EarlyRequestsCase {
  const char* name;
  bool positional;
};
void PrintTo(const EarlyRequestsCase& c, std::ostream* os) { *os << c.name; }

// Runs each scenario for plain and positional loops, since both have to obey the same rules while
// a clip is loading.
class LoopRequestsBeforeTheFirstLoad : public SoundManagerTest,
                                       public ::testing::WithParamInterface<EarlyRequestsCase> {
 protected:
  Task<> Request(const std::string& clip, engine::Transform* target) {
    return GetParam().positional ? sound->Play3DSound(clip, target, 1.0f, 10.0f) : sound->PlaySound(clip, true);
  }
  engine::Transform* Parent(engine::Transform* target) {
    // A plain loop hangs under the main source and a positional one under its target, so the
    // object count has to look in the right place.
    return GetParam().positional ? target : sound->audioSource()->transform();
  }
  std::string ObjectName(const std::string& clip) { return (GetParam().positional ? "Sound3D_" : "Sound_") + clip; }
};

TEST_P(LoopRequestsBeforeTheFirstLoad, LeaveExactlyOneSource) {
  Init();
  engine::Transform* vehicle = GameObject::Create("Vehicle")->transform();
  loader->Hold("Sounds_tractor_drill");
  std::vector<Task<>> requests;
  // None of the three finds a playing loop, because the clip is still on its way, so all of them
  // go on to wait for it.
  for (int i = 0; i < 3; ++i) requests.push_back(Request("Sounds_tractor_drill", vehicle));
  EXPECT_FALSE(requests[0].IsDone());
  loader->Release("Sounds_tractor_drill");
  for (auto& r : requests) Finish(std::move(r));
  test.Frames(1);  // the replaced objects go at the end of the frame

  // As the requests complete one after the other, each puts its own source in place of the
  // previous one, so a single object and voice remain.
  EXPECT_EQ(ObjectsNamed(Parent(vehicle), ObjectName("Sounds_tractor_drill")), 1u);
  EXPECT_EQ(recorder.PlayingCount("Sounds_tractor_drill"), 1u);
  EXPECT_EQ(recorder.StartCount("Sounds_tractor_drill"), 3u);  // each request made one; two were replaced
  EXPECT_TRUE(sound->IsPlaying("Sounds_tractor_drill"));
}

TEST_P(LoopRequestsBeforeTheFirstLoad, ALoopStoppedWhileItsClipLoadsNeverStarts) {
  Init();
  engine::Transform* vehicle = GameObject::Create("Vehicle")->transform();
  loader->Hold("Sounds_tractor_drill");
  Task<> request = Request("Sounds_tractor_drill", vehicle);
  // There is no loop to stop yet, so the stop has to be remembered against the request that is
  // still waiting.
  sound->StopSound("Sounds_tractor_drill");
  loader->Release("Sounds_tractor_drill");
  // A cancelled request completes normally; its caller sees no error.
  Finish(std::move(request));
  EXPECT_EQ(recorder.StartCount("Sounds_tractor_drill"), 0u);
  EXPECT_EQ(ObjectsNamed(Parent(vehicle), ObjectName("Sounds_tractor_drill")), 0u);
  EXPECT_FALSE(sound->IsPlaying("Sounds_tractor_drill"));

  // A request after the stop is a new one and plays.
  Finish(Request("Sounds_tractor_drill", vehicle));
  EXPECT_TRUE(sound->IsPlaying("Sounds_tractor_drill"));
}

TEST_P(LoopRequestsBeforeTheFirstLoad, OnlyTheRequestsBeforeAStopAreCancelled) {
  Init();
  engine::Transform* vehicle = GameObject::Create("Vehicle")->transform();
  loader->Hold("Sounds_tractor_drill");
  Task<> early = Request("Sounds_tractor_drill", vehicle);
  sound->StopSound("Sounds_tractor_drill");
  // Waits for the same clip as the early request but was made after the stop. A plain "stopped"
  // mark for the clip would cancel this one too, so the stop has to cover just what came before
  // it.
  Task<> late = Request("Sounds_tractor_drill", vehicle);
  loader->Release("Sounds_tractor_drill");
  Finish(std::move(early));
  Finish(std::move(late));
  // One start in total: the early request ended without making a source.
  EXPECT_EQ(recorder.StartCount("Sounds_tractor_drill"), 1u);
  EXPECT_TRUE(sound->IsPlaying("Sounds_tractor_drill"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoopRequestsBeforeTheFirstLoad,
                         ::testing::Values(EarlyRequestsCase{"plain", false}, EarlyRequestsCase{"positional", true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SoundManagerTest, ADestroyedCarrierFreesItsLoop) {
  Init();
  GameObject* vehicle = GameObject::Create("Vehicle");
  Finish(sound->Play3DSound("Sounds_tractor_drill", vehicle->transform(), 1.0f, 10.0f));
  ASSERT_TRUE(sound->IsPlaying("Sounds_tractor_drill"));

  // The carrier is a child of the vehicle and goes with it, without StopSound being called, so the
  // manager keeps an entry for an object that is gone.
  test.scene().Destroy(vehicle);
  test.Frames(1);
  EXPECT_EQ(recorder.PlayingCount("Sounds_tractor_drill"), 0u);
  EXPECT_FALSE(sound->IsPlaying("Sounds_tractor_drill"));  // a stale entry reads as not playing

  // A new loop of the clip replaces the stale entry; stopping it afterwards works as usual.
  GameObject* other = GameObject::Create("Other");
  Finish(sound->Play3DSound("Sounds_tractor_drill", other->transform(), 1.0f, 10.0f));
  EXPECT_TRUE(sound->IsPlaying("Sounds_tractor_drill"));
  sound->StopSound("Sounds_tractor_drill");
  EXPECT_EQ(recorder.PlayingCount("Sounds_tractor_drill"), 0u);
  // Replacing and stopping must not touch the destroyed source in a way that logs an error.
  EXPECT_TRUE(test.Errors().empty());
}

TEST_F(SoundManagerTest, StopSoundOnAStaleEntryOnlyForgetsIt) {
  Init();
  GameObject* vehicle = GameObject::Create("Vehicle");
  Finish(sound->Play3DSound("Sounds_tractor_drill", vehicle->transform(), 1.0f, 10.0f));
  test.scene().Destroy(vehicle);
  test.Frames(1);
  // The entry still refers to the destroyed carrier, so the stop has to notice this and just drop
  // the entry.
  sound->StopSound("Sounds_tractor_drill");
  EXPECT_FALSE(sound->IsPlaying("Sounds_tractor_drill"));
  EXPECT_TRUE(test.Errors().empty());
}

TEST_F(SoundManagerTest, ATargetDestroyedWhileItsClipLoadsGetsNoLoop) {
  Init();
  GameObject* vehicle = GameObject::Create("Vehicle");
  loader->Hold("Sounds_tractor_drill");
  Task<> request = sound->Play3DSound("Sounds_tractor_drill", vehicle->transform(), 1.0f, 10.0f);
  // Happens while the play is waiting, and no frame follows, so the target is marked but still in
  // memory. Its state has to be checked again after the load and not just when the play was
  // requested.
  test.scene().Destroy(vehicle);
  loader->Release("Sounds_tractor_drill");
  Finish(std::move(request));
  EXPECT_EQ(recorder.StartCount("Sounds_tractor_drill"), 0u);
  EXPECT_FALSE(sound->IsPlaying("Sounds_tractor_drill"));
}

// --- Clip cache ---------------------------------------------------------------------------------

TEST_F(SoundManagerTest, AMissingClipIsCachedAsMissing) {
  Init();
  Finish(sound->PlaySound("Sounds_nothing"));
  Finish(sound->PlaySound("Sounds_nothing", true));
  Finish(sound->Play3DSound("Sounds_nothing", GameObject::Create("T")->transform(), 1.0f, 10.0f));
  // Three plays of different kinds lead to one request: the absence itself is cached, and all
  // three kinds share the cache. The entry begins with the bar because the package is empty.
  EXPECT_EQ(loader->requests, (std::vector<std::string>{"|Sounds_nothing"}));
  // IsCached reports that an answer is stored, even when that answer is "no clip".
  EXPECT_TRUE(sound->IsCached("", "Sounds_nothing"));
  EXPECT_EQ(recorder.startedTotal(), 0u);
  EXPECT_FALSE(sound->IsPlaying("Sounds_nothing"));
}

TEST_F(SoundManagerTest, AnAssetThatIsNoClipCountsAsMissing) {
  loader->AddText("Sounds_text");
  Init();
  Finish(sound->PlaySound("Sounds_text"));
  Finish(sound->PlaySound("Sounds_text"));
  // The wrong asset type is remembered like a missing clip, so the second play doesn't load it
  // again.
  EXPECT_EQ(loader->requests.size(), 1u);
  EXPECT_EQ(recorder.startedTotal(), 0u);
}

struct FailureCase {
  const char* name;
  // A pointer to the fake's method that scripts the failure, so one test body covers both a failed
  // load and bytes that can't be decoded.
  void (FakeClipLoader::*script)(const std::string&);
  const char* message;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedLoads : public SoundManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLoads, FailThePlayAndAreNotCached) {
  (loader.get()->*GetParam().script)("Sounds_broken");
  Init();
  Task<> play = sound->PlaySound("Sounds_broken");
  // The fake answers at once, so the task has already failed when PlaySound returns.
  ASSERT_TRUE(play.IsFailed());
  // Caught by hand because the text has to be checked as well as the type; the message only needs
  // to contain the expected part.
  try {
    play.Result();
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  // Unlike a missing clip, a failure leaves no cache entry, so a later play can try again.
  EXPECT_FALSE(sound->IsCached("", "Sounds_broken"));

  loader->AddClip("Sounds_broken", 0.1);  // repaired: the next play loads again and plays
  Finish(sound->PlaySound("Sounds_broken"));
  // The failed attempt and the repaired one: both reached the loader.
  EXPECT_EQ(loader->requests.size(), 2u);
  EXPECT_EQ(OneShots("Sounds_broken"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedLoads,
                         ::testing::Values(FailureCase{"load_error", &FakeClipLoader::AddFailure, "bundle damaged"},
                                           FailureCase{"undecodable", &FakeClipLoader::AddBadBytes,
                                                       "not a WAV or Ogg Vorbis file"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SoundManagerTest, AFailedPlayNobodyAwaitsIsLogged) {
  loader->AddFailure("Sounds_broken");
  Init();
  // With Forget no caller looks at the task's result, so the failure has to end up in the log.
  sound->PlaySound("Sounds_broken").Forget("PlaySound Sounds_broken");
  EXPECT_TRUE(test.log().Contains(engine::LogLevel::Error, "bundle damaged"));
}

TEST_F(SoundManagerTest, ClipsAreCachedPerPackageAndResourcesLoadAtOnce) {
  loader->AddClip("Sounds/ding", 0.1);
  Init();
  loader->Hold("Sounds_click");
  Task<> first = sound->PlaySound("Sounds_click");
  EXPECT_FALSE(first.IsDone());  // the package load is asynchronous
  loader->Release("Sounds_click");
  Finish(std::move(first));
  Finish(sound->PlaySound("Sounds_click"));
  Finish(sound->PlaySound("Resources", "Sounds/ding"));  // synchronous: done at once
  Finish(sound->PlaySound("Resources", "Sounds/ding"));
  // The same location in another package is a separate cache entry and loads again. The hold ended
  // with Release, so this load completes at once.
  Finish(sound->PlaySound("Extra", "Sounds_click"));
  EXPECT_EQ(loader->requests,
            (std::vector<std::string>{"|Sounds_click", "Resources|Sounds/ding", "Extra|Sounds_click"}));
  EXPECT_TRUE(sound->IsCached("Resources", "Sounds/ding"));
  EXPECT_TRUE(sound->IsCached("Extra", "Sounds_click"));
  // Two plays from the default package and one from "Extra"; all of them sound, although just two
  // loads were made.
  EXPECT_EQ(OneShots("Sounds_click"), 3u);
}

TEST_F(SoundManagerTest, TheDefaultLoaderReadsTheResourcesFolderAndNeedsAPackage) {
  auto folder = std::filesystem::temp_directory_path() / ("orefield-sound-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Sounds");
  // 2205 samples at 22050 per second make a clip of a tenth of a second.
  auto bytes = orefield::test::WavBytes(22050, 1, 16, 2205);
  std::ofstream(folder / "Sounds" / "ding.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  engine::Resources::SetFolder(folder);
  // Drops any package state from earlier tests, so that the load without a package name below has
  // nothing to read from.
  engine::AssetManager::Reset();
  sound->SetClipLoader(nullptr);  // back to the asset packages
  Init();

  Finish(sound->PlaySound("Resources", "Sounds/ding"));
  EXPECT_EQ(OneShots("Sounds/ding"), 1u);

  Task<> play = sound->PlaySound("Sounds_click");  // no default package in this test
  // Without a package the play fails instead of counting the clip as missing, and so nothing is
  // cached.
  ASSERT_TRUE(play.IsFailed());
  EXPECT_THROW(play.Result(), std::runtime_error);
  EXPECT_FALSE(sound->IsCached("", "Sounds_click"));

  engine::Resources::SetFolder({});
  std::filesystem::remove_all(folder);
}

// --- Vibration ----------------------------------------------------------------------------------

struct VibrateCase {
  const char* name;
  // Points to one of the three throttled methods, so a single test body drives each with its own
  // timeline.
  void (SoundManager::*vibrate)();
  // The times are sums of powers of two, so their differences are exact in float. The drill is
  // refused after 0.1875 and accepted after 0.25; the resource ones are refused after 0.0625 and
  // accepted after 0.125.
  std::vector<std::pair<float, bool>> calls;  // game time, whether it vibrates
};
void PrintTo(const VibrateCase& c, std::ostream* os) { *os << c.name; }

class VibrationThrottles : public SoundManagerTest, public ::testing::WithParamInterface<VibrateCase> {};

TEST_P(VibrationThrottles, VibrateAtMostOncePerInterval) {
  Init();
  size_t expected = 0;
  for (auto [time, vibrates] : GetParam().calls) {
    now = time;
    ((*sound).*GetParam().vibrate)();
    expected += vibrates;
    // Stops at the first wrong count, since every later call depends on the time of the last
    // accepted vibration.
    ASSERT_EQ(vibrations.size(), expected) << "call at " << time;
  }
  // All three methods use the same 20 ms pulse at amplitude 50 and differ only in how often they
  // allow it.
  for (const Vibration& v : vibrations) EXPECT_EQ(v, (Vibration{20, 50}));
}

// The throttle times start at 0, so nothing vibrates before the first interval has passed.
INSTANTIATE_TEST_SUITE_P(
    Intervals, VibrationThrottles,
    ::testing::Values(
        VibrateCase{"drill",
                    &SoundManager::DrillVibrate,
                    {{0.0f, false}, {0.1875f, false}, {0.25f, true}, {0.375f, false}, {0.5f, true}, {0.75f, true}}},
        VibrateCase{"resource_in",
                    &SoundManager::ResourceInVibrate,
                    {{0.0625f, false}, {0.125f, true}, {0.1875f, false}, {0.25f, true}, {0.375f, true}}},
        VibrateCase{"resource_out",
                    &SoundManager::ResourceOutVibrate,
                    {{0.0625f, false}, {0.125f, true}, {0.1875f, false}, {0.25f, true}, {0.375f, true}}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(SoundManagerTest, TheThreeVibrationThrottlesAreIndependent) {
  Init();
  // Late enough that the first interval, counted from 0, has passed for all three.
  now = 1.0f;
  sound->DrillVibrate();
  sound->ResourceInVibrate();
  sound->ResourceOutVibrate();
  EXPECT_EQ(vibrations.size(), 3u);
  now = 1.125f;  // inside the drill interval, past the resource ones
  sound->DrillVibrate();
  sound->ResourceInVibrate();
  sound->ResourceOutVibrate();
  // The two resource calls pass and the drill call does not: 3 + 2 = 5. With a shared timer the
  // first call in each round would block the others.
  EXPECT_EQ(vibrations.size(), 5u);
}

TEST_F(SoundManagerTest, VibrateIsUnthrottledAndIgnoresTheSwitches) {
  store->SaveCommonData("sound_open", 0);
  store->SaveCommonData("music_open", 0);
  Init();
  sound->Vibrate(50, 80);
  // The same moment as the call before, and game time is still 0, when the throttled methods would
  // refuse.
  sound->Vibrate(50, 80);
  now = 5.0f;
  // Works with both switches off, so vibration does not depend on the sound or music setting.
  sound->DrillVibrate();
  EXPECT_EQ(vibrations, (std::vector<Vibration>{{50, 80}, {50, 80}, {20, 50}}));
}

TEST_F(SoundManagerTest, WithoutAVibratorVibrationsGoNowhere) {
  // Takes away the fixture's recorder; a platform without vibration is in the same position, and
  // the calls below must simply return.
  sound->SetVibrator(nullptr);
  Init();
  // Past the first interval, so the drill call gets through its throttle and really reaches the
  // absent vibrator.
  now = 1.0f;
  sound->DrillVibrate();
  sound->Vibrate(50, 80);
  EXPECT_TRUE(vibrations.empty());
}

}  // namespace
}  // namespace framework

/*
 * Drives audio sources, listeners and the audio system against a backend that records voices, so
 * that what would be heard can be read back as data. A test makes a source on a scene object,
 * calls it, runs frames where time or movement matters, then looks up the voice by its id and
 * checks its volume, clip and state. The current audio system is shared static state: a source
 * plays through whichever system is current, which is why some tests nest a second one in a block.
 * The last test uses the recording backend alone, without engine or sources.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/TestEngine.h"
#include "support/WavBytes.h"

namespace engine {
namespace {

using orefield::test::MakeClip;

// Members are built in declaration order and the tests rely on it: the engine exists before the
// audio system that takes it, and the system before the reference into its backend. Destruction
// runs the other way.
class AudioSourceTest : public ::testing::Test {
 protected:
  orefield::test::TestEngine test;
  AudioSystem audio{test.engine(), std::make_unique<RecordingAudioBackend>()};
  // The backend was moved into the system, so the system owns it and this reference is good only
  // as long as `audio` lives.
  RecordingAudioBackend& recorder = *audio.recording();

  // The returned pointer is not the caller's to delete: objects leave through the scene's Destroy,
  // and after that the pointer must not be used.
  AudioSource* MakeSource(const char* name, Vector3 position = {}, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(position);
    return go->AddComponent<AudioSource>();
  }
  // Throws for an unknown id, so the test fails with a message instead of dereferencing null.
  // Tests look the voice up again after each step rather than keep the reference, because the
  // recorder owns the record and may trim it.
  const RecordedVoice& Voice(VoiceId id) {
    const RecordedVoice* v = recorder.Find(id);
    if (!v) throw std::runtime_error("no such voice");
    return *v;
  }
};

TEST_F(AudioSourceTest, PlayStartsTheClipAndPlayAgainRestartsIt) {
  AudioSource* source = MakeSource("Music");
  source->SetClip(MakeClip("tune", 2.0));
  source->SetLoop(true);
  source->Play();
  // The id is saved now because mainVoice() answers with the new voice after the second Play.
  VoiceId first = source->mainVoice();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Voice(first).clip, "tune");
  EXPECT_TRUE(Voice(first).loop);
  EXPECT_TRUE(source->isPlaying());

  // Moves the recorder's clock on, so that a start time equal to now() below proves a fresh start
  // and not the first one carried over.
  test.Frames(3);
  source->Play();
  VoiceId second = source->mainVoice();
  EXPECT_NE(second, first);
  EXPECT_TRUE(Voice(first).stopped);
  EXPECT_TRUE(Voice(second).playing);
  EXPECT_DOUBLE_EQ(Voice(second).startTime, recorder.now());

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Voice(second).stopped);
  EXPECT_TRUE(recorder.Playing().empty());
}

// The count of all starts is checked as well as isPlaying(), so a voice that was started and
// stopped at once would also fail.
TEST_F(AudioSourceTest, PlayWithoutAClipPlaysNothing) {
  AudioSource* source = MakeSource("Empty");
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(recorder.startedTotal(), 0u);
}

struct EndCase {
  bool loop;
  double after;  // seconds of frames after the start
  bool playing;
};
// GoogleTest finds this overload by the argument's namespace and uses it to show the parameter,
// for example "once after 0.4 s".
void PrintTo(const EndCase& c, std::ostream* os) { *os << (c.loop ? "loop" : "once") << " after " << c.after << " s"; }

class AudioSourceEnd : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

// With a clip of 0.5 s, a single play still runs at 0.4 s and has ended at 0.6 s. A loop runs on
// at 0.6 s and also at 5 s, ten clip lengths later.
TEST_P(AudioSourceEnd, AClipWithoutLoopEndsWithItsLength) {
  AudioSource* source = MakeSource("Source");
  source->SetClip(MakeClip("half", 0.5));
  source->SetLoop(GetParam().loop);
  source->Play();
  test.Seconds(GetParam().after);
  EXPECT_EQ(source->isPlaying(), GetParam().playing);
}

// The times lie 0.1 s to either side of the clip's end, so the result does not depend on the exact
// frame in which it ends.
INSTANTIATE_TEST_SUITE_P(Lengths, AudioSourceEnd,
                         ::testing::Values(EndCase{false, 0.4, true}, EndCase{false, 0.6, false},
                                           EndCase{true, 0.6, true}, EndCase{true, 5.0, true}));

TEST_F(AudioSourceTest, OneShotsOverlapAndAreNotTheMainClip) {
  AudioSource* source = MakeSource("Main");
  auto clip = MakeClip("click", 1.0);
  source->PlayOneShot(clip);
  source->PlayOneShot(clip);
  source->PlayOneShot(clip, 0.5f);
  EXPECT_EQ(recorder.PlayingCount("click"), 3u);
  EXPECT_FALSE(source->isPlaying());
  // The last voice in the list is the newest, the one started at half volume.
  EXPECT_FLOAT_EQ(recorder.Playing().back().volume, 0.5f);

  source->Stop();  // the main clip only
  EXPECT_EQ(recorder.PlayingCount("click"), 3u);

  source->SetEnabled(false);  // a disabled source plays nothing
  EXPECT_EQ(recorder.PlayingCount("click"), 0u);
}

// The source sits on a child of the destroyed object, so this also covers destruction passing down
// the hierarchy.
TEST_F(AudioSourceTest, DestroyingTheCarrierStopsItsLoopAtTheEndOfTheFrame) {
  GameObject* carrier = GameObject::Create("Vehicle");
  AudioSource* loop = MakeSource("Sound3D_drill", {}, carrier->transform());
  loop->SetClip(MakeClip("drill", 1.0));
  loop->SetLoop(true);
  loop->Play();
  // Taken before the destruction, because the source cannot be asked for its voice afterwards.
  VoiceId voice = loop->mainVoice();
  Ref<AudioSource> handle(loop);

  test.scene().Destroy(carrier);
  // The handle goes empty as soon as Destroy is called, while the voice is stopped only once the
  // frame has run.
  EXPECT_FALSE(handle);
  test.Frames(1);
  EXPECT_FALSE(Voice(voice).playing);
  // A loop does not end by its length, so the stopped mark shows that the source's teardown ended
  // it.
  EXPECT_TRUE(Voice(voice).stopped);
}

TEST_F(AudioSourceTest, AnInactiveSourcePlaysNothing) {
  AudioSource* source = MakeSource("Hidden");
  source->gameObject()->SetActive(false);
  source->SetClip(MakeClip("tune", 1.0));
  source->Play();
  // Passes the clip it was given, so the refusal comes from the inactive object and not from a
  // missing clip.
  source->PlayOneShot(source->clip());
  EXPECT_EQ(recorder.startedTotal(), 0u);
  EXPECT_TRUE(test.log().Contains(LogLevel::Warning, "inactive"));
}

struct RolloffCase {
  float distance, minDistance, maxDistance, gain;
};
void PrintTo(const RolloffCase& c, std::ostream* os) {
  *os << "distance " << c.distance << " in [" << c.minDistance << ", " << c.maxDistance << "]";
}

class LinearRolloff : public ::testing::TestWithParam<RolloffCase> {};

// Between the two distances the gain falls in a straight line, (max - distance) / (max - min): at
// 3.25 in [1, 10] that is 6.75 / 9 = 0.75, and at 5.5 it is 4.5 / 9 = 0.5.
TEST_P(LinearRolloff, IsFullUpToMinAndSilentFromMax) {
  const RolloffCase& c = GetParam();
  EXPECT_FLOAT_EQ(AudioSource::LinearRolloff(c.distance, c.minDistance, c.maxDistance), c.gain);
}

// The last two rows have min equal to max, where the formula would divide by zero. The distance 2
// still counts as within min and gives 1, and 2.5 is past max and gives 0.
INSTANTIATE_TEST_SUITE_P(Distances, LinearRolloff,
                         ::testing::Values(RolloffCase{0.0f, 1.0f, 10.0f, 1.0f}, RolloffCase{1.0f, 1.0f, 10.0f, 1.0f},
                                           RolloffCase{3.25f, 1.0f, 10.0f, 0.75f}, RolloffCase{5.5f, 1.0f, 10.0f, 0.5f},
                                           RolloffCase{10.0f, 1.0f, 10.0f, 0.0f}, RolloffCase{40.0f, 1.0f, 10.0f, 0.0f},
                                           RolloffCase{2.0f, 2.0f, 2.0f, 1.0f}, RolloffCase{2.5f, 2.0f, 2.0f, 0.0f}));

// The source stays at the origin, so the size of listenerX is also the distance.
struct ListenerCase {
  float spatialBlend;
  float listenerX;
  float volume;
};
void PrintTo(const ListenerCase& c, std::ostream* os) { *os << "blend " << c.spatialBlend << " at " << c.listenerX; }

class PositionalVolume : public AudioSourceTest, public ::testing::WithParamInterface<ListenerCase> {};

// The blend mixes full volume with the rolloff gain. At distance 10 the gain is 0, so a blend of
// 0.5 leaves 0.5, while a blend of 0 ignores distance and stays at 1 even at 30.
TEST_P(PositionalVolume, FollowsTheListenerEveryFrame) {
  const ListenerCase& c = GetParam();
  GameObject* ears = GameObject::Create("Camera");
  ears->AddComponent<AudioListener>();
  AudioSource* source = MakeSource("Sound3D_converter");
  source->SetClip(MakeClip("converter", 1.0));
  source->SetLoop(true);
  source->SetSpatialBlend(c.spatialBlend);
  source->SetMinDistance(1.0f);
  source->SetMaxDistance(10.0f);
  source->Play();  // the listener is at the source: full volume from the start
  EXPECT_FLOAT_EQ(Voice(source->mainVoice()).volume, 1.0f);

  ears->transform()->SetPosition({c.listenerX, 0.0f, 0.0f});
  test.Frames(1);
  // An absolute tolerance, since a comparison in relative float steps leaves almost no room around
  // the expected 0.
  EXPECT_NEAR(Voice(source->mainVoice()).volume, c.volume, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Listener, PositionalVolume,
                         ::testing::Values(ListenerCase{1.0f, 0.5f, 1.0f}, ListenerCase{1.0f, 5.5f, 0.5f},
                                           ListenerCase{1.0f, 10.0f, 0.0f}, ListenerCase{1.0f, 30.0f, 0.0f},
                                           ListenerCase{0.0f, 30.0f, 1.0f}, ListenerCase{0.5f, 10.0f, 0.5f}));

TEST_F(AudioSourceTest, APositionalLoopFollowsItsMovingCarrier) {
  audio.SetListenerPosition({0.0f, 0.0f, 0.0f});  // no listener component: the set position
  GameObject* vehicle = GameObject::Create("Vehicle");
  AudioSource* source = MakeSource("Sound3D_drill", {}, vehicle->transform());
  source->SetClip(MakeClip("drill", 1.0));
  source->SetLoop(true);
  source->SetSpatialBlend(1.0f);
  source->SetMinDistance(1.0f);
  source->SetMaxDistance(10.0f);
  source->Play();
  // Only the parent moves. The source follows to distance 7.75, where the gain is (10 - 7.75) / 9
  // = 0.25.
  vehicle->transform()->SetPosition({0.0f, 0.0f, 7.75f});
  test.Frames(1);
  EXPECT_NEAR(Voice(source->mainVoice()).volume, 0.25f, 1e-6f);
}

TEST_F(AudioSourceTest, SourceAndMasterVolumesMultiply) {
  AudioSource* source = MakeSource("Main");
  source->SetVolume(0.5f);
  audio.SetVolume(0.5f);
  source->PlayOneShot(MakeClip("click", 1.0), 0.5f);
  // One-shot scale, source volume and master volume multiply: 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(recorder.Playing().front().volume, 0.125f);
  source->SetVolume(1.0f);
  // The new source volume reaches a voice that is already playing, without a frame in between: 1 *
  // 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(recorder.Playing().front().volume, 0.25f);
}

// The inner system becomes current when built and hands the role back to the fixture's system when
// it is destroyed, leaving a source whose voice belonged to the one that is gone. Setting its
// volume and destroying it must then still work.
TEST_F(AudioSourceTest, ASourceOutlivingItsSystemIsSilentAndSafe) {
  AudioSource* source = nullptr;
  {
    AudioSystem newer(test.engine(), std::make_unique<RecordingAudioBackend>());
    EXPECT_EQ(AudioSystem::Current(), &newer);
    source = MakeSource("Late");
    source->SetClip(MakeClip("tune", 1.0));
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
  }
  EXPECT_EQ(AudioSystem::Current(), &audio);
  EXPECT_FALSE(source->isPlaying());
  source->SetVolume(0.3f);
  test.scene().Destroy(source->gameObject());
  test.Frames(1);
  source = MakeSource("Again");
  source->SetClip(MakeClip("tune", 1.0));
  source->Play();  // plays through the system that is current now
  // Exactly one: the first source's voice went to the inner system's own backend, so this recorder
  // has only the second.
  EXPECT_EQ(recorder.PlayingCount("tune"), 1u);
}

TEST_F(AudioSourceTest, ASourceDestroyedJustBeforeItsSystemGoesIsSafe) {
  {
    AudioSystem newer(test.engine(), std::make_unique<RecordingAudioBackend>());
    AudioSource* source = MakeSource("Doomed");
    source->SetClip(MakeClip("tune", 1.0));
    source->SetLoop(true);
    source->Play();
    test.scene().Destroy(source->gameObject());  // marked now, its OnDisable runs at the end of the frame
  }
  test.Frames(1);  // ... after the system it played through is gone
  EXPECT_TRUE(test.Errors().empty());
}

TEST_F(AudioSourceTest, HeadlessRunsRecordWithoutTryingADevice) {
  AudioSystem automatic(test.engine());
  EXPECT_NE(automatic.recording(), nullptr);
  EXPECT_FALSE(automatic.hasDevice());
}

TEST_F(AudioSourceTest, NoDeviceFallsBackToTheRecorder) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied into a string before setenv, which may invalidate the pointer getenv returned. An empty
  // optional means the variable was not set, which differs from being set to an empty text.
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    AudioSystem device(test.engine(), AudioOptions{AudioOutput::Device});
    EXPECT_NE(device.recording(), nullptr);
    EXPECT_TRUE(test.log().Contains(LogLevel::Info, "no audio device"));
  }
  if (saved) {
    setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

TEST_F(AudioSourceTest, TemplatesDescribeSourcesAndListeners) {
  // The type names in the template can be resolved only once they are registered, so this comes
  // before Instantiate.
  AudioSystem::RegisterComponentTypes();
  test.Instantiate(R"({"name": "AudioSource", "components": [{"type": "AudioSource", "fields":
      {"loop": true, "volume": 0.5, "spatialBlend": 1.0, "minDistance": 2.0, "maxDistance": 20.0}}],
      "children": [{"name": "Ears", "components": [{"type": "AudioListener"}]}]})");
  const AudioSource& s = test.Get<AudioSource>("AudioSource");
  EXPECT_TRUE(s.loop());
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);
  EXPECT_FLOAT_EQ(s.spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(s.minDistance(), 2.0f);
  EXPECT_FLOAT_EQ(s.maxDistance(), 20.0f);
  EXPECT_EQ(AudioListener::Active(), &test.Get<AudioListener>("AudioSource/Ears"));
}

TEST(RecordingAudioBackend, KeepsPlayingVoicesWhenItTrimsItsHistory) {
  RecordingAudioBackend recorder;
  auto shortClip = MakeClip("tick", 0.01);
  // The loop is the oldest voice, the first that trimming purely by age would drop.
  VoiceId loop = recorder.Start(MakeClip("hum", 0.01), true, 1.0f);
  for (size_t i = 0; i < RecordingAudioBackend::kHistoryLimit + 10; ++i) recorder.Start(shortClip, false, 1.0f);
  // One second is far past the 0.01 s ticks, so all of them have ended and only the loop still
  // plays.
  recorder.Update(1.0);
  EXPECT_LE(recorder.voices().size(), RecordingAudioBackend::kHistoryLimit);
  EXPECT_TRUE(recorder.IsPlaying(loop));
  // The total counts starts and is untouched by trimming: the loop plus limit + 10 ticks makes
  // limit + 11.
  EXPECT_EQ(recorder.startedTotal(), RecordingAudioBackend::kHistoryLimit + 11);
  const RecordedVoice* last = recorder.Find(recorder.voices().back().id);
  ASSERT_NE(last, nullptr);
  EXPECT_FALSE(last->stopped);  // ended by its length
  // The ticks started at time 0, so the end time equals the clip's length.
  EXPECT_DOUBLE_EQ(last->endTime, shortClip->length());
}

}  // namespace
}  // namespace engine

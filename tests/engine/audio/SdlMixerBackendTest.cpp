/*
 * Checks the SDL mixer backend by starting voices and watching them play, stop and run out in real
 * time. Each test opens its own mixer in SetUp and closes it in TearDown, since a second one
 * cannot open meanwhile. The driver is chosen through a process-wide environment variable, which
 * is saved first and put back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerBackend.h"
#include "support/WavBytes.h"

namespace engine {
namespace {

using orefield::test::MakeClip;

/// The real backend on SDL's "dummy" driver: the mixer runs and consumes audio in real time, but
/// nothing reaches a speaker, so this works on machines without sound.
class SdlMixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    backend_ = SdlMixerBackend::TryOpen(22050, &why);
    ASSERT_NE(backend_, nullptr) << why;
  }
  // Also runs when the assertion in SetUp fails, so the variable is restored then too. The backend
  // goes first, closing the mixer before the driver setting changes and before the next test opens
  // one.
  void TearDown() override {
    backend_.reset();
    if (saved_) {
      setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

  /// Update the backend until the condition holds or a generous time has passed.
  template <typename F>
  bool Eventually(F condition) {
    // A steady clock, so that a change of the system time cannot shorten or stretch the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      // Time passes here through the sleep, not through the argument. The wait ends as soon as the
      // condition holds, so the full five seconds are spent only on a failure.
      backend_->Update(0.0);
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::unique_ptr<SdlMixerBackend> backend_;
  // Empty when the variable was not set, in which case TearDown removes it.
  std::optional<std::string> saved_;
};

TEST_F(SdlMixerBackendTest, PlaysStopsAndEndsVoices) {
  auto shortClip = MakeClip("blip", 0.05);
  VoiceId once = backend_->Start(shortClip, false, 1.0f);
  VoiceId loop = backend_->Start(shortClip, true, 0.5f);
  // Shares clip and settings with the other loop, so stopping it shows that voices are told apart
  // by id.
  VoiceId stopped = backend_->Start(shortClip, true, 0.5f);
  ASSERT_NE(once, 0u);
  ASSERT_NE(loop, 0u);
  EXPECT_NE(once, loop);
  EXPECT_TRUE(backend_->IsPlaying(once));
  EXPECT_TRUE(backend_->IsPlaying(loop));

  backend_->Stop(stopped);
  EXPECT_FALSE(backend_->IsPlaying(stopped));
  EXPECT_TRUE(Eventually([&] { return !backend_->IsPlaying(once); }));
  EXPECT_TRUE(backend_->IsPlaying(loop));  // a loop outlives its clip's length

  backend_->StopAll();
  EXPECT_FALSE(backend_->IsPlaying(loop));
  // Start's results are checked against 0 as the failure value, so 0 must not count as playing.
  EXPECT_FALSE(backend_->IsPlaying(0));
}

TEST_F(SdlMixerBackendTest, DecodesAClipOnceAndFreesItWhenNobodyHoldsIt) {
  {
    auto clip = MakeClip("tone", 0.2);
    VoiceId a = backend_->Start(clip, false, 1.0f);
    VoiceId b = backend_->Start(clip, false, 1.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_EQ(backend_->decodedClipCount(), 1);
    // Stops both voices before the block drops the test's own hold on the clip, leaving no
    // playback that needs the decoded data.
    backend_->StopAll();
  }
  // The decoded copy is released during an update, so one must run before the count is read.
  backend_->Update(0.0);
  EXPECT_EQ(backend_->decodedClipCount(), 0);
}

TEST_F(SdlMixerBackendTest, GrowsItsChannelsWhenEveryOneIsBusy) {
  auto clip = MakeClip("hum", 0.1);
  std::vector<VoiceId> voices;
  // Loops do not run out, so no channel comes free and all 40 voices need one at the same moment.
  for (int i = 0; i < 40; ++i) voices.push_back(backend_->Start(clip, true, 0.1f));
  EXPECT_GE(backend_->channelCount(), 40);
  for (VoiceId v : voices) EXPECT_TRUE(backend_->IsPlaying(v)) << v;
}

TEST_F(SdlMixerBackendTest, OnlyOneMixerOpensAtATime) {
  std::string why;
  // The fixture already holds the open mixer, so this attempt must return null and give the
  // reason.
  EXPECT_EQ(SdlMixerBackend::TryOpen(22050, &why), nullptr);
  EXPECT_NE(why.find("already open"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine

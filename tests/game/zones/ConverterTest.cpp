/*
 * Tests the converter inside a built level: ore in the input list turns into processed ore in the
 * output list at a timed pace, with an effect and a looping sound while it works. Tests put items
 * in directly or let the worker's collider enter the input and output triggers, then step the
 * engine by exact frame times. Where the triggers themselves are the subject, the converter
 * component is disabled so that no item is converted meanwhile. Stored building states and guide
 * steps decide what the triggers allow and complete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../world/LevelFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Time.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/world/OreItem.h"
#include "game/zones/ProcessCollider.h"
#include "persistence/StorageModel.h"

namespace game::test {
namespace {

/// The converter of the shipped site, built and finished.
class ConverterTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    auto& storage = Models().Storage();
    // Stored before Build(), so that the level comes up with the converter already finished.
    storage.SetBuildingState(8006, ToInt(BuildState::Finish));
    board = Build();
    ASSERT_NE(board, nullptr);
    converter = board->ProcessCollider.Get();
    ASSERT_NE(converter, nullptr);
    input = converter->ProcessInputTrigger.Get();
    output = converter->ProcessOutTrigger.Get();
    workerBody = board->PlayerCtrl->gameObject()->GetComponent<engine::Collider>();
    // Lets the new objects start; what they log meanwhile is dropped with Take().
    te.Frames(2);
    Take();
  }
  void TearDown() override {
    // The sound manager is a singleton, so a loop left playing could outlast this test and make
    // Sounding() true in another.
    framework::SoundManager::Instance().StopSound("Sounds_converter");
    LevelTest::TearDown();
  }

  /// Items of `type` laid into the input stack.
  void Feed(int n, OreType type = OreType::Iron) {
    GameModel& g = game();
    for (int i = 0; i < n; ++i) {
      OreItem* item = g.GenerateOreItem(type, input->oresParent.Get());
      ASSERT_NE(item, nullptr);
      // Conversion works from this list. Creating an item under oresParent does not enter it here,
      // which the clean-up test uses to make leftovers.
      g.processInputOres.emplace_back(item);
    }
  }
  // Puts the items straight on the worker's back without a pick-up, so no capacity is checked.
  void Carry(int n, OreType type) {
    PlayerCtrl* worker = board->PlayerCtrl.Get();
    for (int i = 0; i < n; ++i)
      worker->carryOre.emplace_back(game().GenerateOreItem(type, worker->carryOreParent.Get()));
  }
  // One engine step of exactly dt seconds, so that a test decides both the number and the length
  // of the frames.
  void Frame(double dt) { te.engine().Step(dt); }
  // The flag and the effect object must both be on for the converter to count as working.
  bool Working() const { return converter->ef_process_playing && converter->ef_process->gameObject()->activeSelf(); }
  static bool Sounding() { return framework::SoundManager::Instance().IsPlaying("Sounds_converter"); }

  GameBoard* board = nullptr;
  ProcessCollider* converter = nullptr;
  ProcessInputTrigger* input = nullptr;
  ProcessOutTrigger* output = nullptr;
  engine::Collider* workerBody = nullptr;
  // Declared before recorder, which is initialised from it; members are built in this order. The
  // recording backend lets a test look up a voice and its settings.
  engine::AudioSystem audio{te.engine(), std::make_unique<engine::RecordingAudioBackend>()};
  engine::RecordingAudioBackend& recorder = *audio.recording();
};

TEST_F(ConverterTest, SetUpReadsTheLevelsAndStartsAtRest) {
  // Level 1 of the shipped table: 2 s per item, room for 20.
  EXPECT_FLOAT_EQ(converter->processTimeInter, 2.0f);
  EXPECT_EQ(input->max_progress, 20);
  EXPECT_EQ(input->progressText, "0/20");
  EXPECT_FALSE(converter->ef_process_playing);
  EXPECT_FALSE(converter->ef_process->gameObject()->activeSelf());
}

TEST_F(ConverterTest, CadenceAgainstTheFrameTime) {
  struct Case {
    float interval;
    double frame;
    int frames;
    size_t converted;
  };
  // At most one item a frame, and the time beyond the interval is dropped.
  const Case cases[] = {
      {0.5f, 0.1, 10, 2},   {0.05f, 0.1, 10, 10}, {0.25f, 0.1, 12, 4},
      {0.3f, 0.125, 12, 4}, {1.0f, 0.125, 7, 0},  {1.0f, 0.125, 8, 1},
  };
  // With an interval of 0.3 s and frames of 0.125 s, the third frame reaches 0.375 s and converts
  // one item. The extra 0.075 s is lost, so 12 frames give 4 items where carrying it over would
  // give 5. An interval of 0.05 s with frames of 0.1 s gives 10 items in 10 frames, not 20.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << " " << c.frame);
    Feed(20);
    converter->processTimeInter = c.interval;
    converter->timer = 0.0f;
    // The output is not emptied between cases, so each case counts what it added.
    const size_t outBefore = game().processOutOres.size();
    for (int i = 0; i < c.frames; ++i) Frame(c.frame);
    EXPECT_EQ(game().processOutOres.size() - outBefore, c.converted);
    EXPECT_EQ(game().processInputOres.size(), 20 - c.converted);
    for (auto& r : game().processOutOres) EXPECT_EQ(r->oreType, OreType::IronProcess);
    // Empty the input again for the next case.
    while (!game().processInputOres.empty()) game().converProcessInputOres();
    // A frame with an empty input puts the converter back to rest before the next case feeds it.
    Frame(c.frame);
  }
}

TEST_F(ConverterTest, EffectAndLoopGoOffTheFrameAfterTheInputEmpties) {
  Feed(1);
  // Long enough that the item is still there when the sound's clip has loaded, however many frames
  // that takes.
  converter->processTimeInter = 1000.0f;
  Frame(0.05);
  EXPECT_TRUE(Working());
  ASSERT_TRUE(PumpUntil([] { return Sounding(); }));  // the loop's clip loads from the package
  // The looping source sits on a child of the converter, named after the sound.
  const auto* source = converter->transform()->Find("Sound3D_Sounds_converter")->GetComponent<engine::AudioSource>();
  const engine::RecordedVoice* voice = recorder.Find(source->mainVoice());
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->loop);
  // Positional, on the body: full within 1 unit, silent beyond 10.
  EXPECT_EQ(source->minDistance(), 1.0f);
  EXPECT_EQ(source->maxDistance(), 10.0f);
  // The item has already waited longer than this, so the next frame converts it.
  converter->processTimeInter = 0.1f;
  Frame(0.1);
  EXPECT_TRUE(game().processInputOres.empty());  // converted
  EXPECT_TRUE(Working());                        // the frame that emptied it still works
  EXPECT_TRUE(Sounding());
  Frame(0.05);
  EXPECT_FALSE(Working());
  EXPECT_FALSE(Sounding());
  EXPECT_EQ(converter->timer, 0.0f);
  // The next item waits a whole interval.
  Feed(1);
  // The timer restarted from 0, so 0.06 s is short of the 0.1 s interval and the next 0.05 s
  // passes it.
  Frame(0.06);
  EXPECT_EQ(game().processInputOres.size(), 1u);
  Frame(0.05);
  EXPECT_TRUE(game().processInputOres.empty());
}

TEST_F(ConverterTest, AnUpgradeReReadsSpeedCapacityAndLabel) {
  auto& config = config::ConfigManager::Instance();
  // Attribute 2 is the capacity and attribute 1 the speed. A value of 25.9 must come out as 25,
  // not 26.
  for (auto& row : config.ConverterUpgradeConfig)
    if (row.ConverterAttribute == 2 && row.Level == 2) row.Value = 25.9;  // truncated
  game().SetConverterAttrLevel(1, 3);
  game().SetConverterAttrLevel(2, 2);
  EXPECT_FLOAT_EQ(converter->processTimeInter, 2.0f);  // nothing read before the message
  // The new values are in place as soon as the message has been sent, without a frame in between.
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
  EXPECT_FLOAT_EQ(converter->processTimeInter, 1.5f);
  EXPECT_EQ(input->max_progress, 25);
  EXPECT_EQ(input->progressText, "0/25");
  // A level without a row keeps the values and says so.
  game().SetConverterAttrLevel(1, 99);
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
  EXPECT_FLOAT_EQ(converter->processTimeInter, 1.5f);
  EXPECT_EQ(ErrorsWith("no converter row for level 99"), 1u);
}

TEST_F(ConverterTest, FeedingStopsAtTheCapacityAndTheStepCompletesOnEveryEntry) {
  struct Case {
    int inside, capacity, carried;
    size_t after;
  };
  // The input takes what fits: with 18 inside and room for 20, two of the five carried items go
  // in. An input already above its capacity, 22 of 20, takes nothing and loses nothing.
  const Case cases[] = {{0, 20, 5, 5}, {18, 20, 5, 20}, {20, 20, 5, 20}, {22, 20, 5, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inside << " " << c.capacity);
    converter->SetEnabled(false);  // nothing converted while this case looks
    Feed(c.inside);
    input->max_progress = c.capacity;
    Carry(c.carried, OreType::Copper);
    input->OnTriggerEnter(workerBody);
    EXPECT_EQ(game().processInputOres.size(), c.after);
    // Ends the visit, so that the next case enters afresh.
    input->OnTriggerExit(workerBody);
    while (!game().processInputOres.empty()) game().converProcessInputOres();
    // The items that were not taken are released before the list is cleared, as the list holds
    // only references to them.
    for (auto& r : board->PlayerCtrl->carryOre) game().ReleaseOreItem(r.Get());
    board->PlayerCtrl->carryOre.clear();
  }
  // Step 10024 ends on entering, even carrying nothing convertible.
  Models().Storage().SetguideSubStep(10024);
  Take();
  input->OnTriggerEnter(workerBody);
  EXPECT_EQ(Models().Storage().guideSubStep(), 10025);
  size_t ends = 0;
  // Adds 1 for each trace line that reports the end of a step.
  for (const auto& line : Take()) ends += line.find("guide_end") != std::string::npos;
  EXPECT_EQ(ends, 1u);
}

TEST_F(ConverterTest, OneCleanUpPassReturnsEveryItemLeftUnderAnEmptyInput) {
  converter->SetEnabled(false);
  std::vector<engine::Ref<OreItem>> leftovers;
  // Placed under the input's parent but left out of the input list, so the input counts as empty
  // while objects still hang there.
  for (int i = 0; i < 3; ++i) leftovers.emplace_back(game().GenerateOreItem(OreType::Gold, input->oresParent.Get()));
  ASSERT_EQ(input->oresParent->childCount(), 3);
  // The clean-up runs even though the converter is disabled, and a single pass within this time
  // has to clear all three.
  te.Seconds(1.05);
  EXPECT_EQ(input->oresParent->childCount(), 0);
  // A leftover may be gone or merely switched off; both count as returned.
  for (const auto& item : leftovers) EXPECT_FALSE(item && item->gameObject()->activeInHierarchy());
  // Items of a working input stay.
  Feed(2);
  te.Seconds(1.05);
  EXPECT_EQ(input->oresParent->childCount(), 2);
}

TEST_F(ConverterTest, TheOutputHandsOutOnlyOnceProcessedOreCanBeSold) {
  converter->SetEnabled(false);
  Feed(3);
  while (!game().processInputOres.empty()) game().converProcessInputOres();
  ASSERT_EQ(game().processOutOres.size(), 3u);
  Models().Storage().SetguideSubStep(10025);
  // The ore is ready and the worker has room, yet nothing moves and the step stays until building
  // 8007 is finished.
  output->OnTriggerEnter(workerBody);  // 8007 not built
  EXPECT_TRUE(board->PlayerCtrl->carryOre.empty());
  EXPECT_EQ(Models().Storage().guideSubStep(), 10025);
  // Closes the refused visit, so that the next call is a new entry.
  output->OnTriggerExit(workerBody);
  Models().Storage().SetBuildingState(8007, ToInt(BuildState::Finish));
  // The building state is read on entry, so the change just stored takes effect at once and all
  // three items move in one call.
  output->OnTriggerEnter(workerBody);
  EXPECT_EQ(board->PlayerCtrl->carryOre.size(), 3u);
  EXPECT_TRUE(game().processOutOres.empty());
  EXPECT_EQ(Models().Storage().guideSubStep(), 10026);
  // An empty output completes no step.
  output->OnTriggerExit(workerBody);
  Models().Storage().SetguideSubStep(10025);
  output->OnTriggerEnter(workerBody);
  EXPECT_EQ(Models().Storage().guideSubStep(), 10025);
}

}  // namespace
}  // namespace game::test

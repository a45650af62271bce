/*
 * Drives the tween manager through an engine that is stepped by hand, and compares the resulting
 * values, callback order and handle states with figures worked out beforehand. A typical test
 * makes a TestEngine, asks engine.tweens() for a tween whose setter or callbacks write into local
 * variables, calls Step with chosen frame lengths, then reads those locals or the transform.
 * Tables of cases run the same steps on a fresh engine per row, so no tween or clock carries over
 * from one row to the next. Sequences, kills, pauses, dying targets, awaiting tasks and throwing
 * callbacks are covered the same way. Frame lengths matter throughout: the expected values hold
 * only for the step sizes written beside them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Frames here are longer than the engine's usual hitch limit (1/3 s); lift it so Step(dt) is exact.
class TestEngine : public Engine {
 public:
  explicit TestEngine(EngineOptions options = {}) : Engine(std::move(options)) { time().maximumDeltaTime = 10.0f; }
};

// Uses EXPECT rather than ASSERT, so one wrong axis does not hide the other two. The text in what
// names the table row, since all rows fail on the same source lines.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Checks the curve and the end of the tween separately. Steps of 0.5 s in a 2 s tween land on a
// quarter, a half and three quarters; the fourth step must give the end value and fire the
// completion.
TEST(Tween, EveryEasingSampledAtFixedTimes) {
  struct Case {
    Ease ease;
    float at[3];  // eased progress at 0.25, 0.5 and 0.75 of the duration
  };
  const Case cases[] = {
      {Ease::Linear, {0.250000f, 0.500000f, 0.750000f}},      {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
      {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},     {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
      {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},     {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
      {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},  {Ease::InQuart, {0.003906f, 0.062500f, 0.316406f}},
      {Ease::OutQuart, {0.683594f, 0.937500f, 0.996094f}},    {Ease::InOutQuart, {0.031250f, 0.500000f, 0.968750f}},
      {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},      {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
      {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},   {Ease::InExpo, {0.005524f, 0.031250f, 0.176777f}},
      {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},     {Ease::InOutExpo, {0.015625f, 0.500000f, 0.984375f}},
      {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},    {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
      {Ease::InOutBack, {-0.099682f, 0.500000f, 1.099682f}},  {Ease::InElastic, {-0.005524f, -0.015625f, 0.088388f}},
      {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}},  {Ease::InOutElastic, {0.011969f, 0.500000f, 0.988031f}},
      {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},    {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
      {Ease::InOutBounce, {0.117188f, 0.500000f, 0.882812f}},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    // Starts at a value that no row expects, so a setter that is never called shows up as a
    // failure. Even the lowest point, InBack at half time, gives 10 - 8.77 = 1.23.
    float value = -1.0f;
    bool completed = false;
    engine.tweens().Float(10.0f, 110.0f, 2.0f, [&](float v) { value = v; }).SetEase(c.ease).OnComplete([&] {
      completed = true;
    });
    for (int i = 0; i < 3; ++i) {
      engine.Step(0.5);
      // The range of 100 turns progress into a value: InQuad at the first quarter gives 10 + 100 *
      // 0.0625 = 16.25. It also magnifies the rounding of the six-decimal table, which the
      // tolerance has to absorb.
      EXPECT_NEAR(value, 10.0f + 100.0f * c.at[i], 2e-3f) << EaseName(c.ease) << " at " << (i + 1) * 0.25;
    }
    EXPECT_FALSE(completed);
    engine.Step(0.5);
    // Compared far more tightly than the samples above: the last step must land on 110 itself,
    // also for curves that overshoot on the way, such as OutBack and OutElastic.
    EXPECT_FLOAT_EQ(value, 110.0f) << EaseName(c.ease) << " ends exactly on the end value";
    EXPECT_TRUE(completed);
  }
}

// No row calls SetEase, so the half-time values also pin down the default curve. OutQuad at 0.5 is
// 1 - 0.5 * 0.5 = 0.75.
TEST(Tween, TransformTweensWithTheDefaultEase) {
  struct Case {
    const char* name;
    Vector3 startLocal;
    // Builds the tween under test. It is called only after the item has its parent and start
    // position, so the tween begins from the state the row describes.
    std::function<Tween(TweenManager&, Transform*)> make;
    // Reads back the property the row animates. Move has to be read in world space and the local
    // moves in local space, because the parent's offset makes the two differ.
    std::function<Vector3(Transform*)> read;
    // The Scale row starts from scale 1, so its half value is 1 + 2 * 0.75 = 2.5 on each axis.
    Vector3 half;  // OutQuad at half time: three quarters of the way
    Vector3 end;
  };
  auto world = [](Transform* t) { return t->position(); };
  auto local = [](Transform* t) { return t->localPosition(); };
  const Case cases[] = {
      {"Move (world; the parent sits at 1, 2, 2)",
       {0, -2, -2},
       [](TweenManager& m, Transform* t) {
         // The local start (0, -2, -2) under the parent at (1, 2, 2) is (1, 0, 0) in the world.
         // Three quarters of the way to x = 4 is 1 + 3 * 0.75 = 3.25; a move in local space would
         // give another figure.
         return m.Move(t, {4, 0, 0}, 1.0f);
       },
       world,
       {3.25f, 0, 0},
       {4, 0, 0}},
      {"LocalMove",
       {4, 0, 0},
       [](TweenManager& m, Transform* t) {
         // The axes run in opposite directions: x falls from 4 to 4 - 4 * 0.75 = 1 while y rises
         // to 8 * 0.75 = 6.
         return m.LocalMove(t, {0, 8, 0}, 1.0f);
       },
       local,
       {1, 6, 0},
       {0, 8, 0}},
      {"LocalMoveY keeps x and z",
       {4, 0, 0},
       [](TweenManager& m, Transform* t) { return m.LocalMoveY(t, 4, 1.0f); },
       local,
       {4, 3, 0},
       {4, 4, 0}},
      {"relative LocalMove",
       {4, 0, 0},
       [](TweenManager& m, Transform* t) {
         // SetRelative makes the given vector an offset from the start: the end is (4, 0, 0) + (4,
         // 4, 0) = (8, 4, 0), where an absolute move would leave x at 4.
         return m.LocalMove(t, {4, 4, 0}, 1.0f).SetRelative();
       },
       local,
       {7, 3, 0},
       {8, 4, 0}},
      {"Scale",
       {0, 0, 0},
       [](TweenManager& m, Transform* t) { return m.Scale(t, 3.0f, 1.0f); },
       [](Transform* t) { return t->localScale(); },
       {2.5f, 2.5f, 2.5f},
       {3, 3, 3}},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition({1, 2, 2});
    Transform* t = GameObject::Create("Item", parent->transform())->transform();
    t->SetLocalPosition(c.startLocal);
    Tween tween = c.make(engine.tweens(), t);
    // Two steps of 0.25 s reach the half-time mark, so the value there is the result of
    // accumulated time, not of a single frame.
    engine.Step(0.25);
    engine.Step(0.25);
    ExpectNear(c.read(t), c.half, 1e-4f, c.name);
    engine.Step(0.5);
    ExpectNear(c.read(t), c.end, 1e-4f, c.name);
    EXPECT_FALSE(tween.IsActive()) << c.name;
  }
}

// Shows how the mode picks the path between two angles. From 10 to 350, Beyond360 covers the full
// 340 degrees, 85 a quarter: 95, 180, 265, 350. Fast goes back by 20 degrees, 5 a quarter: 5, 0,
// 355, 350.
TEST(Tween, RotationInterpolatesEulerAnglesAndCanGoBeyond360) {
  struct Case {
    const char* name;
    float fromY, toY;
    RotateMode mode;
    bool relative;
    // Angles wrap on reading: the turn to 720 passes 180, 360, 540 and 720, which read as 180, 0,
    // 180 and 0.
    float quarters[4];  // local y angle (read in [0, 360)) after each quarter
  };
  const Case cases[] = {
      {"a full turn by 360", 0, 360, RotateMode::Beyond360, true, {90, 180, 270, 0}},
      {"two turns to 720", 0, 720, RotateMode::Beyond360, false, {180, 0, 180, 0}},
      {"the long way round", 10, 350, RotateMode::Beyond360, false, {95, 180, 265, 350}},
      {"the short way round", 10, 350, RotateMode::Fast, false, {5, 0, 355, 350}},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    Transform* t = GameObject::Create("Prop")->transform();
    t->SetLocalEulerAngles({0, c.fromY, 0});
    Tween tween = engine.tweens().LocalRotate(t, {0, c.toY, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    // Applied after creation but before the first step, so the tween has not yet moved anything
    // when its end becomes an offset.
    if (c.relative) tween.SetRelative();
    for (int i = 0; i < 4; ++i) {
      engine.Step(0.25);
      float y = t->localEulerAngles().y;
      float diff = std::fabs(y - c.quarters[i]);
      // Measures the distance around the circle, as an angle just below 360 is next to 0. A
      // reading of 359.999 against an expected 0 gives a diff of 359.999, but a true distance of
      // 0.001.
      EXPECT_LT(std::min(diff, 360.0f - diff), 0.01f) << c.name << " quarter " << i + 1 << " read " << y;
    }
  }
}

// Covers what a loop does at its turning points and after its last cycle, and that a completion
// belongs to the whole run rather than to a cycle.
TEST(Tween, LoopsRestartYoyoAndForever) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    // A frame that ends exactly on a cycle boundary shows the end of the cycle just played, not
    // the start of the next: Restart reads 10 at 1 s, then 5 at 1.5 s. The repeated last value in
    // the first two rows is a frame after the end, where nothing may change any more.
    std::vector<float> samples;  // value after each 0.5 s frame (linear 0 to 10 over 1 s)
    int completions;
  };
  const Case cases[] = {
      {"two restarts", 2, LoopType::Restart, {5, 10, 5, 10, 10}, 1},
      {"yoyo there and back", 2, LoopType::Yoyo, {5, 10, 5, 0, 0}, 1},
      {"yoyo three cycles", 3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10}, 1},
      {"forever", -1, LoopType::Yoyo, {5, 10, 5, 0, 5, 10, 5, 0, 5, 10}, 0},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    float value = -1.0f;
    int completions = 0;
    Tween t = engine.tweens()
                  .Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++completions; });
    // The number of samples also sets how long the row runs, so a finite row needs enough of them
    // to reach its end: three cycles of 1 s take six frames.
    for (size_t i = 0; i < c.samples.size(); ++i) {
      engine.Step(0.5);
      EXPECT_NEAR(value, c.samples[i], 1e-4f) << c.name << " frame " << i + 1;
    }
    EXPECT_EQ(completions, c.completions) << c.name;
    // Only the row with a negative loop count may still be active; the finite ones have to release
    // their handle once finished.
    EXPECT_EQ(t.IsActive(), c.loops < 0) << c.name;
  }
}

// The timeline, in seconds: a runs 0 to 1 and b, joined to it, 0 to 0.5. The interval fills 1 to
// 1.5, where its callback sits. The tween for c is appended at 1.5, waits 0.25 and runs 1.75 to
// 2.75. The inserted callback sits at 0.75 without moving anything else.
TEST(Tween, SequenceRunsItsCallbacksInTimeOrder) {
  TestEngine engine;
  std::vector<std::string> trace;
  auto& tw = engine.tweens();
  float a = 0, b = 0, c = 0;
  // Makes a callback that records a name. The string is copied into the callback, since the
  // parameter s is gone by the time it fires; trace is held by reference and must outlive the
  // sequence's run.
  auto note = [&trace](std::string s) { return [&trace, s] { trace.push_back(s); }; };
  Tween seq = tw.CreateSequence();
  seq.AppendCallback(note("start"))
      .Append(tw.Float(0, 1, 1.0f, [&](float v) { a = v; }).OnComplete(note("a done")))
      .Join(tw.Float(0, 1, 0.5f, [&](float v) { b = v; }).OnComplete(note("b done")))
      .AppendInterval(0.5f)
      .AppendCallback(note("after interval"))
      .Append(tw.Float(0, 1, 1.0f, [&](float v) { c = v; }).SetDelay(0.25f).OnComplete(note("c done")))
      .InsertCallback(0.75f, note("inserted at 0.75"))
      .OnComplete(note("sequence done"));
  std::vector<std::vector<std::string>> byFrame;
  for (int i = 0; i < 6; ++i) {
    // Emptied before each step, so that byFrame holds what one frame fired and not the running
    // total.
    trace.clear();
    engine.Step(0.5);
    byFrame.push_back(trace);
  }
  // In the second frame "a done" comes before the callback at 0.75, although a finishes later, at
  // 1.0: within one frame the entry that starts first is handled first.
  const std::vector<std::vector<std::string>> expected = {
      {"start", "b done"},             // 0.5
      {"a done", "inserted at 0.75"},  // 1.0 (entries in order of their start)
      {"after interval"},              // 1.5
      {},                              // 2.0: c waits 0.25 s, then starts
      {},                              // 2.5
      {"c done", "sequence done"},     // the end, 2.75, is passed in this frame
  };
  EXPECT_EQ(byFrame[0], expected[0]);
  EXPECT_EQ(byFrame[1], expected[1]);
  EXPECT_EQ(byFrame[2], expected[2]);
  EXPECT_EQ(byFrame[3], expected[3]);
  EXPECT_EQ(byFrame[4], expected[4]);
  EXPECT_EQ(byFrame[5], expected[5]);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(c, 1.0f);
  EXPECT_FALSE(seq.IsActive());
}

// Two tweens on the same property are both created while the scale is 0. The second may not fix
// its start at that moment, but only when the sequence gets to it.
TEST(Tween, SequenceTweensReadTheirStartWhenReached) {
  // Open animation of a screen: scale to 1.2, then back to 1 from there.
  TestEngine engine;
  Transform* t = GameObject::Create("Content")->transform();
  // Zero sets the two possible starts far apart: half way to 1, the second tween reads 1.1 when it
  // starts from 1.2, but 0.5 if it had kept the 0 from its creation.
  t->SetLocalScale({0, 0, 0});
  auto& tw = engine.tweens();
  Tween seq = tw.CreateSequence();
  seq.Append(tw.Scale(t, 1.2f, 0.2f).SetEase(Ease::InOutSine)).Append(tw.Scale(t, 1.0f, 0.1f).SetEase(Ease::Linear));
  engine.Step(0.1);
  EXPECT_NEAR(t->localScale().x, 0.6f, 1e-4f);
  engine.Step(0.1);
  EXPECT_NEAR(t->localScale().x, 1.2f, 1e-4f);
  engine.Step(0.05);
  EXPECT_NEAR(t->localScale().x, 1.1f, 1e-4f) << "the second tween starts from 1.2, not from 0";
  engine.Step(0.05);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);
}

// Crosses the two ways to kill, by handle and by target, with and without completion. Both ways
// must leave the same position and the same completion flag.
TEST(Tween, KillWithAndWithoutCompletion) {
  struct Case {
    const char* name;
    bool byTarget;
    bool complete;
    // A kill at half time leaves x where the linear move had brought it, at 5; a completing kill
    // first moves it to the end, 10.
    float expectedX;
    bool expectedCompletion;
  };
  const Case cases[] = {
      {"handle, no completion", false, false, 5, false},
      {"handle, completed", false, true, 10, true},
      {"target, no completion", true, false, 5, false},
      {"target, completed", true, true, 10, true},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    Transform* t = GameObject::Create("Item")->transform();
    bool completed = false;
    Tween tween = engine.tweens().LocalMoveX(t, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    // Has another target and runs throughout, to show that a kill by target does not reach beyond
    // that target.
    Tween other = engine.tweens().LocalMoveY(GameObject::Create("Other")->transform(), 10, 1.0f);
    engine.Step(0.5);
    if (c.byTarget) {
      // Kill by target returns how many tweens it ended: 1 here, with two tweens alive.
      EXPECT_EQ(engine.tweens().Kill(t, c.complete), 1) << c.name;
    } else {
      tween.Kill(c.complete);
    }
    EXPECT_FALSE(tween.IsActive()) << c.name;
    EXPECT_TRUE(other.IsActive()) << c.name;
    EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-4f) << c.name;
    EXPECT_EQ(completed, c.expectedCompletion) << c.name;
    // Takes the clock to 1 s, where the tween would have ended by itself. A tween still running
    // would now show x = 10 in the rows that expect 5.
    engine.Step(0.5);
    EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-4f) << c.name << ": nothing moves after the kill";
  }
}

TEST(Tween, CompletingASequenceLandsItsTweensAndSkipsUnreachedCallbacks) {
  // The ore flight: after a delay a start callback, then a value tween; its completion parents the item.
  TestEngine engine;
  Transform* item = GameObject::Create("Ore")->transform();
  std::vector<std::string> trace;
  float t = 0;
  auto& tw = engine.tweens();
  // The sequence carries the item as its target, because the float tween inside only writes to a
  // local variable. That is what lets Kill(item, true) find the flight.
  Tween flight = tw.CreateSequence().SetTarget(item).SetDelay(0.2f);
  flight.AppendCallback([&] { trace.push_back("onStart"); })
      .Append(tw.Float(0, 1, 0.4f, [&](float v) { t = v; }).OnComplete([&] { trace.push_back("value done"); }))
      .OnComplete([&] { trace.push_back("landed"); });
  engine.Step(0.1);  // still in its delay
  // Counts the sequence once; the tween inside it is not added to the result.
  EXPECT_EQ(tw.Kill(item, true), 1);
  // "onStart" is absent although the sequence is completed: its callback had not been reached.
  // Completions do run, the inner tween's before the sequence's own.
  EXPECT_EQ(trace, (std::vector<std::string>{"value done", "landed"}));
  EXPECT_FLOAT_EQ(t, 1.0f);
  EXPECT_FALSE(flight.IsActive());
}

TEST(Tween, EndlessTweensHaveNoEndToJumpTo) {
  TestEngine engine;
  bool completed = false;
  Tween t = engine.tweens().Float(0, 1, 1.0f, [](float) {}).SetLoops(-1).OnComplete([&] { completed = true; });
  engine.Step(0.5);
  // With endless loops there is no final value to land on, so asking for completion still ends the
  // tween but does not call OnComplete.
  t.Kill(true);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
}

// PauseAll acts on the tweens playing at that moment and ResumeAll undoes just that. Tweens paused
// by hand before, or made afterwards, keep their own state.
TEST(Tween, PauseAllLeavesLaterTweensRunningAndResumesExactlyThose) {
  TestEngine engine;
  auto& tw = engine.tweens();
  float running = 0, paused = 0, later = 0;
  Tween a = tw.Float(0, 10, 1.0f, [&](float v) { running = v; }).SetEase(Ease::Linear);
  Tween b = tw.Float(0, 10, 1.0f, [&](float v) { paused = v; }).SetEase(Ease::Linear);
  b.Pause();  // paused on its own before the pause of everything
  engine.Step(0.25);
  // Returns the number it actually paused: a counts, b was paused already.
  EXPECT_EQ(tw.PauseAll(), 1);
  Tween c = tw.Float(0, 10, 1.0f, [&](float v) { later = v; }).SetEase(Ease::Linear);
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(running, 2.5f) << "paused";
  EXPECT_FLOAT_EQ(later, 2.5f) << "made after the pause: plays on";
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(c.IsPlaying());
  // Again 1: only a is brought back. From here a and c advance together, and both read 5 after
  // another 0.25 s, as each has played 0.5 s in total.
  EXPECT_EQ(tw.ResumeAll(), 1);
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(running, 5.0f);
  EXPECT_FLOAT_EQ(later, 5.0f);
  EXPECT_FLOAT_EQ(paused, 0.0f) << "its own pause outlives ResumeAll";
  EXPECT_FALSE(b.IsPlaying());
}

// Runs a transform tween and a sequence that is tied to the object only by SetTarget, as the two
// must follow the same rule when that object is destroyed.
TEST(Tween, ATweenWhoseTargetDiesIsDroppedWithoutItsCompletion) {
  struct Case {
    const char* name;
    bool runToEnd;
    bool expectedCompletion;
  };
  const Case cases[] = {
      {"dropped", false, false},
      {"flagged to run to its end", true, true},
  };
  for (const Case& c : cases) {
    TestEngine engine;
    GameObject* go = GameObject::Create("Ore");
    Transform* t = go->transform();
    auto& tw = engine.tweens();
    bool completed = false;
    int updates = 0;
    Tween move = tw.LocalMove(t, {1, 1, 1}, 1.0f).OnComplete([&] { completed = true; });
    Tween flight = tw.CreateSequence().SetTarget(t);
    // Counts setter calls instead of values, since a count shows whether the sequence went on
    // running after its target was gone.
    flight.Append(tw.Float(0, 1, 1.0f, [&](float) { ++updates; })).OnComplete([&] { completed = true; });
    move.SetCompleteEvenIfTargetDies(c.runToEnd);
    flight.SetCompleteEvenIfTargetDies(c.runToEnd);
    engine.Step(0.5);
    engine.scene().Destroy(go);
    // The handles are examined after a further step, which is where a tween gets to deal with its
    // dead target. At 0.75 s of 1 s, a flagged tween has to be still on its way.
    engine.Step(0.25);
    EXPECT_EQ(move.IsActive(), c.runToEnd) << c.name;
    EXPECT_EQ(flight.IsActive(), c.runToEnd) << c.name;
    engine.Step(0.5);
    EXPECT_EQ(completed, c.expectedCompletion) << c.name;
    EXPECT_FALSE(move.IsActive()) << c.name;
    EXPECT_FALSE(flight.IsActive()) << c.name;
    // One update comes before the object dies. A flagged sequence gets two more, at 0.75 s and at
    // its end; a dropped one gets none.
    EXPECT_EQ(updates, c.runToEnd ? 3 : 1) << c.name;
  }
}

TEST(Tween, ATaskAwaitsATweenUntilItCompletesOrIsKilled) {
  TestEngine engine;
  auto& tw = engine.tweens();
  std::vector<std::string> trace;
  // The handle and the name are taken by value, so the coroutine keeps its own copies while
  // suspended. The output vector is a reference and must outlive the tasks, which holds here as
  // trace is declared first.
  auto waitFor = [](Tween t, std::string name, std::vector<std::string>& out) -> Task<> {
    co_await t.WaitForCompletion();
    out.push_back(name);
  };
  Tween finishes = tw.Float(0, 1, 0.5f, [](float) {}).OnComplete([&] { trace.push_back("onComplete"); });
  Tween killed = tw.Float(0, 1, 5.0f, [](float) {});
  Task<> a = waitFor(finishes, "after completion", trace);
  Task<> b = waitFor(killed, "after kill", trace);
  // A default handle refers to no tween, so the wait does not suspend and the name is recorded
  // before any step.
  Task<> c = waitFor(Tween(), "inactive: at once", trace);
  EXPECT_EQ(trace, std::vector<std::string>{"inactive: at once"});
  engine.Step(0.5);
  // The tween's own OnComplete runs before the code waiting on it, within the same step.
  EXPECT_EQ(trace, (std::vector<std::string>{"inactive: at once", "onComplete", "after completion"}));
  // The waiting task resumes inside Kill itself: the next check passes without another step.
  killed.Kill();
  EXPECT_EQ(trace.back(), "after kill");
  // A killed tween ends the wait normally, so the task counts as succeeded; code after such a wait
  // cannot take it as proof that the tween reached its end.
  EXPECT_TRUE(a.IsSucceeded() && b.IsSucceeded());
}

// Both calls are due after 0.5 s, but the one given true as its last argument counts real time.
// Five steps at time scale 0 must fire that one alone.
TEST(Tween, DelayedCallsInGameOrRealTime) {
  TestEngine engine;
  Time::SetTimeScale(0.0f);
  int game = 0, real = 0;
  engine.tweens().DelayedCall(0.5f, [&] { ++game; });
  engine.tweens().DelayedCall(
      0.5f, [&] { ++real; }, true);
  for (int i = 0; i < 5; ++i) engine.Step(0.1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0) << "game time stands still at time scale 0";
  Time::SetTimeScale(1.0f);
  // The game-time call has gained nothing from the frozen frames, so it needs the full 0.5 s from
  // here.
  for (int i = 0; i < 5; ++i) engine.Step(0.1);
  EXPECT_EQ(game, 1);
}

// Plays a whole shake on a fresh engine and returns the offset from the rest position after each
// frame. Forty frames of 0.025 s make up the 1 s duration, so the last entry is the position after
// the end.
std::vector<Vector3> ShakePath(uint32_t seed, bool fadeOut) {
  EngineOptions options;
  // The seed is the only thing that differs between engines when fadeOut is equal, which lets
  // callers compare paths for equality.
  options.seed = seed;
  TestEngine engine(options);
  Transform* t = GameObject::Create("Marker")->transform();
  t->SetLocalPosition({0, 1, 0});
  Tween shake = engine.tweens().ShakePosition(t, 1.0f, {0.2f, 0.0f, 0.2f}, 20, 90.0f, false, fadeOut);
  std::vector<Vector3> path;
  for (int i = 0; i < 40; ++i) {
    engine.Step(0.025);
    path.push_back(t->localPosition() - Vector3(0, 1, 0));
  }
  EXPECT_FALSE(shake.IsActive());
  return path;
}

// Takes the half-open range from..to, so to itself is left out. Distance is measured in the x/z
// plane, the two axes that have strength.
float LargestOffset(const std::vector<Vector3>& path, size_t from, size_t to) {
  float m = 0.0f;
  for (size_t i = from; i < to; ++i) m = std::max(m, std::hypot(path[i].x, path[i].z));
  return m;
}

TEST(Tween, ShakeDrawsFromTheRandomSourceStaysInItsStrengthAndComesBack) {
  std::vector<Vector3> a = ShakePath(7, true), again = ShakePath(7, true), other = ShakePath(8, true);
  EXPECT_EQ(a, again) << "the same seed shakes the same way";
  EXPECT_NE(a, other) << "the offsets come from the random source";
  for (const Vector3& p : a) {
    // The limit holds per axis, with a little room for float rounding. The combined length
    // LargestOffset measures may be greater, up to about 0.283 when both axes are at 0.2.
    EXPECT_LE(std::fabs(p.x), 0.2f + 1e-5f);
    EXPECT_LE(std::fabs(p.z), 0.2f + 1e-5f);
    EXPECT_EQ(p.y, 0.0f) << "no strength on y";
  }
  EXPECT_EQ(a.back(), Vector3::Zero()) << "ends where it started";
  // The first ten frames cover the first quarter second. The late range stops at 39 to leave out
  // the final frame, where the shake is back at rest.
  const float early = LargestOffset(a, 0, 10), late = LargestOffset(a, 30, 39);
  EXPECT_GT(early, 0.15f) << "a flat shake uses its whole strength";
  EXPECT_LT(late, early * 0.5f) << "fading out";
  // Uses the same seed as a, so the fade is the only difference between the two paths.
  std::vector<Vector3> steady = ShakePath(7, false);
  EXPECT_GT(LargestOffset(steady, 30, 39), 0.15f) << "without fade-out the late offsets stay large";
}

// The animated value is a plain local reached through two functions, so the tween knows of an
// object only through SetTarget; both the kill and the end on destruction depend on that.
TEST(Tween, ColourAndFadeThroughAGetterAndASetter) {
  TestEngine engine;
  GameObject* owner = GameObject::Create("Marker");
  Color colour = Color::White();
  auto get = [&] { return colour; };
  auto set = [&](Color c) { colour = c; };
  engine.tweens().To(get, set, Color::Red(), 1.0f).SetEase(Ease::Linear).SetTarget(owner);
  engine.Step(0.5);
  // White to red takes green from 1 to 0, which is 0.5 at half time.
  EXPECT_NEAR(colour.g, 0.5f, 1e-5f);
  EXPECT_EQ(engine.tweens().Kill(owner), 1);
  // Starts from the colour as the killed tween left it, with green at 0.5. Only alpha may move,
  // from 1 to 0.5 at half time.
  engine.tweens().Fade(get, set, 0.0f, 1.0f).SetEase(Ease::Linear).SetTarget(owner);
  engine.Step(0.5);
  EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
  EXPECT_NEAR(colour.g, 0.5f, 1e-5f) << "a fade leaves the colour alone";
  engine.scene().Destroy(owner);
  engine.Step(0.5);
  EXPECT_NEAR(colour.a, 0.5f, 1e-5f) << "the target died: the setter is not called again";
}

// An exception from user code must stay with the tween that raised it: it is logged, that tween
// ends and the rest of the frame goes on.
TEST(Tween, EveryCallbackIsAnErrorBoundary) {
  TestEngine engine;
  LogCapture log;
  auto& tw = engine.tweens();
  bool nextRan = false;
  int setterCalls = 0;
  tw.DelayedCall(0.1f, [] { throw std::runtime_error("callback broke"); });
  Tween broken = tw.Float(0, 1, 1.0f, [&](float) {
    ++setterCalls;
    throw std::runtime_error("setter broke");
  });
  // Created after both throwing tweens, to show that the manager still gets to the ones behind
  // them.
  tw.DelayedCall(0.1f, [&] { nextRan = true; });
  engine.Step(0.1);
  // Gives the failing setter a second chance to run; the count of 1 below proves that its tween
  // was gone by then.
  engine.Step(0.1);
  EXPECT_TRUE(nextRan);
  EXPECT_FALSE(broken.IsActive()) << "a failing setter kills its tween";
  EXPECT_EQ(setterCalls, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "callback broke"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "setter broke"));
  // One error per exception: nothing is logged twice, and the second step adds nothing.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Tween, InfiniteSequenceSpinsFromTheStartEachCycle) {
  // A prop's spin: a 3 s pause, then a full turn in 1 s, for ever.
  TestEngine engine;
  Transform* t = GameObject::Create("Prop")->transform();
  auto& tw = engine.tweens();
  Tween spin = tw.CreateSequence();
  spin.AppendInterval(3.0f)
      .Append(tw.LocalRotate(t, {0, 360, 0}, 1.0f, RotateMode::Beyond360).SetRelative().SetEase(Ease::Linear))
      .SetLoops(-1);
  std::vector<float> ys;
  for (int i = 0; i < 16; ++i) {
    engine.Step(0.5);
    ys.push_back(t->localEulerAngles().y);
  }
  // One cycle is 4 s, or eight frames. The seventh ends at 3.5 s, half way through the turn, and
  // reads 180; the eighth ends at 360, which reads as 0. The second cycle repeats this, so the
  // relative turn starts from the same angle again.
  const std::vector<float> expected = {0, 0, 0, 0, 0, 0, 180, 0, 0, 0, 0, 0, 0, 0, 180, 0};
  for (size_t i = 0; i < ys.size(); ++i) {
    float d = std::fabs(ys[i] - expected[i]);
    EXPECT_LT(std::min(d, 360.0f - d), 0.01f) << "frame " << i + 1 << " read " << ys[i];
  }
  EXPECT_TRUE(spin.IsActive());
}

// A tween created by a callback is left alone for the rest of that step: its setter is not called
// at all until the next one.
TEST(Tween, TweensMadeDuringTheTweenPhaseStartNextFrame) {
  TestEngine engine;
  auto& tw = engine.tweens();
  float chained = -1;
  tw.DelayedCall(0.1f, [&] { tw.Float(0, 1, 1.0f, [&](float v) { chained = v; }).SetEase(Ease::Linear); });
  engine.Step(0.1);
  EXPECT_EQ(chained, -1.0f);
  engine.Step(0.25);
  // Exactly one frame of 0.25 s has been counted, with no share of the frame in which the tween
  // was made.
  EXPECT_FLOAT_EQ(chained, 0.25f);
}

// Changes the manager's set of tweens from inside its own update: a tween ends itself, completes
// another and adds a new one, all in a single callback.
TEST(Tween, CallbacksMayKillAndMakeTweensWhileTheManagerRuns) {
  TestEngine engine;
  auto& tw = engine.tweens();
  Transform* t = GameObject::Create("Item")->transform();
  float made = -1;
  int killerUpdates = 0;
  Tween victim = tw.LocalMoveX(t, 10, 1.0f);
  // Declared before it is assigned, so the callback can capture the variable by reference and find
  // the finished handle in it when it runs.
  Tween killer;
  killer = tw.Float(0, 1, 1.0f, [](float) {}).OnUpdate([&] {
    ++killerUpdates;
    killer.Kill();     // itself, from its own update
    tw.Kill(t, true);  // another tween, completed from here
    tw.Float(0, 1, 1.0f, [&](float v) { made = v; }).SetEase(Ease::Linear);
  });
  Tween selfCompleting;
  selfCompleting = tw.Float(0, 1, 1.0f, [](float) {}).OnUpdate([&] { selfCompleting.Kill(true); });
  engine.Step(0.25);
  EXPECT_EQ(killerUpdates, 1);
  EXPECT_FALSE(killer.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FALSE(selfCompleting.IsActive());
  // The victim was only a quarter of its way along; x = 10 comes from the completing kill inside
  // the callback.
  EXPECT_NEAR(t->localPosition().x, 10.0f, 1e-5f);
  EXPECT_EQ(made, -1.0f);
  engine.Step(0.25);
  EXPECT_FLOAT_EQ(made, 0.25f);
  // Just the tween made by the callback remains. It is one and not more, because the killer's
  // update ran once.
  EXPECT_EQ(tw.activeCount(), 1u);
}

// On the way back the sequence's time falls from 1 to 0, so entries are passed a second time in
// the other direction, callbacks included.
TEST(Tween, AYoyoSequenceRunsBackwardsThroughItsEntries) {
  TestEngine engine;
  auto& tw = engine.tweens();
  std::vector<std::string> trace;
  float v = -1;
  Tween seq = tw.CreateSequence();
  seq.Append(tw.Float(0, 10, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear))
      .InsertCallback(0.5f, [&] { trace.push_back("middle"); })
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { trace.push_back("done"); });
  // Frames ending at 0.25, 0.75, 1.0 (the turn), 1.25, 1.75 and 2.0.
  const double frames[] = {0.25, 0.5, 0.25, 0.25, 0.5, 0.25};
  // After the turn the position is 2 minus the elapsed time: at 1.25 s it is 0.75, giving 7.5, and
  // at 1.75 s it is 0.25, giving 2.5.
  const float expected[] = {2.5f, 7.5f, 10.0f, 7.5f, 2.5f, 0.0f};
  // "middle" sits at 0.5 and is passed in frame 2 going forwards and in frame 5 going back. "done"
  // follows once, at the end of the second cycle and not at the turn.
  const size_t traceSizes[] = {0, 1, 1, 1, 2, 3};
  for (int i = 0; i < 6; ++i) {
    engine.Step(frames[i]);
    EXPECT_NEAR(v, expected[i], 1e-4f) << "frame " << i + 1;
    EXPECT_EQ(trace.size(), traceSizes[i]) << "frame " << i + 1;
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"middle", "middle", "done"}));
}

}  // namespace
}  // namespace engine

/*
 * Checks the two stay-timer bases, StayTriggerComp for trigger contacts and StayColliderComp for
 * collisions, and how templates set the zones' fields. Probe zones log their hook calls in order,
 * so a test can compare a whole visit as one list of strings. Tests call the contact handlers
 * directly with a tagged body, then advance the timer with Tick, which steps the engine by an
 * exact time. An enter or stay report goes before the ticks that are to count. The stick and the
 * worker's velocity are shared inputs that Gates sets and that hold until it is called again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../models/RulesFixture.h"
#include "../support/ScriptedStick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/zones/CarInTrigger.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/SaleTrigger.h"
#include "game/zones/StayColliderComp.h"
#include "game/zones/StayTriggerComp.h"

namespace game::test {
namespace {

using engine::Vector3;

// Zones that write every hook call into a list.
struct TriggerZone : StayTriggerComp {
  // Holds the hooks in call order, with the tag of the party that caused them; a firing is logged
  // as plain fire.
  std::vector<std::string> calls;
  void OnStayTimeReached() override {
    calls.push_back("fire");
    // The base still runs after the entry is logged, so the probe records a firing without
    // replacing what it does.
    StayTriggerComp::OnStayTimeReached();
  }
  void OnPlayerEnter(engine::Collider* c) override { calls.push_back("enter " + c->tag()); }
  void OnPlayerExit(engine::Collider* c) override { calls.push_back("exit " + c->tag()); }
  void OnPlayerStay(engine::Collider* c) override { calls.push_back("stay " + c->tag()); }
};
struct ColliderZone : StayColliderComp {
  std::vector<std::string> calls;
  void OnStayTimeReached() override {
    calls.push_back("fire");
    StayColliderComp::OnStayTimeReached();
  }
  void OnPlayerEnter(const engine::Collision& c) override { calls.push_back("enter " + c.tag()); }
  void OnPlayerExit(const engine::Collision& c) override { calls.push_back("exit " + c.tag()); }
  void OnPlayerStay(const engine::Collision& c) override { calls.push_back("stay " + c.tag()); }
};
// A zone kind with a per-frame step of its own, and one with its own start-up step.
struct OwnFrameZone : StayTriggerComp {
  int frames = 0;
  // Does not call the base, so the base's stay timer and firing do not run for this kind.
  void Update() override { ++frames; }
};
struct OwnStartZone : StayTriggerComp {
  // Leaves out the base's start-up step, which would hide and empty the fill bar.
  void Start() override {}
};

class StayZoneTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    MakeLevel();
    stick = std::make_unique<ScriptedStick>(h.ui());
    board->Joystick = stick->joystick();
    workerBody = Party("Player");
    carBody = Party("PlayerCar");
    robotBody = Party("Robot");
  }
  void TearDown() override {
    // The stick was built on the fixture's UI, so it is let go before the base fixture's teardown.
    stick.reset();
    RulesTest::TearDown();
  }

  engine::Collider* Party(const std::string& tag) {
    engine::GameObject* go = Make(tag + "Body");
    go->SetTag(tag);
    return go->AddComponent<engine::BoxCollider>();
  }
  template <typename Z>
  Z* MakeZone() {
    // The zone still has its defaults when its start-up step runs. Tests that need a setting in
    // place by then, such as the fill bar, add the component themselves.
    Z* z = Make("Zone")->AddComponent<Z>();
    te.Frames(1);  // its start-up step
    return z;
  }
  void Gates(bool deflected, float workerSpeed) {
    // These are two separate inputs: the stick matters when ignoreMove is false, the worker's
    // speed when checkPlayerMove is true.
    stick->Set(deflected ? engine::Vector2{0.5f, 0.0f} : engine::Vector2{0.0f, 0.0f});
    worker->rigidbody->SetVelocity({workerSpeed, 0, 0});
  }
  /// One frame of exactly `seconds`.
  void Tick(double seconds = 0.125) { te.engine().Step(seconds); }
  static engine::Collision Contact(engine::Collider* c) { return engine::Collision{c, nullptr, c->gameObject()}; }

  std::unique_ptr<ScriptedStick> stick;
  engine::Collider* workerBody = nullptr;
  engine::Collider* carBody = nullptr;
  engine::Collider* robotBody = nullptr;
};

TEST_F(StayZoneTest, NewZonesStartWithTheirDefaults) {
  auto* t = MakeZone<TriggerZone>();
  EXPECT_EQ(t->triggerType, TriggerType::None);
  EXPECT_EQ(t->triggerStayTime, 3.0f);
  EXPECT_TRUE(t->canTriggerMultipleTimes);
  EXPECT_EQ(t->playerTag, "Player");
  EXPECT_EQ(t->playerCarTag, "PlayerCar");
  EXPECT_TRUE(t->ignoreMove);
  EXPECT_FALSE(t->checkPlayerMove || t->showDebugInfo || t->isShowFill || t->fillSpriteTrans);
  EXPECT_FALSE(t->IsPlayerInside());
  EXPECT_EQ(t->GetStayProgress(), 0.0f);
  auto* c = MakeZone<ColliderZone>();
  EXPECT_EQ(c->triggerStayTime, 3.0f);
  EXPECT_TRUE(c->canTriggerMultipleTimes && c->ignoreMove);
  EXPECT_FALSE(c->IsPlayerInside() || c->playerCollider);
}

// Two gates can refuse an enter: a deflected stick when ignoreMove is false, and a moving worker
// when checkPlayerMove is true. The rows put the speed limit above 0.05 and no higher than 0.1,
// since 0.05 enters and 0.1 does not.
TEST_F(StayZoneTest, TriggerEnterGates) {
  struct Case {
    bool ignoreMove, deflected, checkPlayerMove;
    float speed;
    bool inside;
  };
  const Case cases[] = {
      {true, false, false, 0.0f, true},  {true, true, false, 0.0f, true},  {false, true, false, 0.0f, false},
      {false, false, false, 0.0f, true}, {true, false, true, 1.0f, false}, {true, false, true, 0.1f, false},
      {true, false, true, 0.05f, true},  {true, false, false, 1.0f, true}, {false, true, true, 0.0f, false},
      {false, false, true, 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ignoreMove << c.deflected << c.checkPlayerMove << " " << c.speed);
    auto* z = MakeZone<TriggerZone>();
    z->ignoreMove = c.ignoreMove;
    z->checkPlayerMove = c.checkPlayerMove;
    // A non-zero start shows both results: an accepted enter sets the timer to 0, a refused one
    // leaves it at 2.
    z->currentStayTime = 2.0f;
    Gates(c.deflected, c.speed);
    // The vehicle's contact is gated by the worker's body as well.
    for (engine::Collider* party : {workerBody, carBody}) {
      z->OnTriggerEnter(party);
      EXPECT_EQ(z->IsPlayerInside(), c.inside);
      EXPECT_EQ(z->currentStayTime, c.inside ? 0.0f : 2.0f);
      EXPECT_EQ(z->playerCollider.Get(), c.inside ? party : nullptr);
      // Puts the party out without an exit hook, so the vehicle meets an empty zone and the
      // expected list holds enters alone.
      z->ResetTrigger();
      z->currentStayTime = 2.0f;
    }
    const std::vector<std::string> want =
        c.inside ? std::vector<std::string>{"enter Player", "enter PlayerCar"} : std::vector<std::string>{};
    EXPECT_EQ(z->calls, want);
  }
}

TEST_F(StayZoneTest, TriggerStayGates) {
  // Inside takes the party in, keeps the timer and calls the stay hook. Unchanged leaves the
  // inside mark and the timer alone and calls no hook. Outside drops the party and zeroes the
  // timer.
  enum Outcome { Inside, Unchanged, Outside };
  struct Case {
    bool ignoreMove, deflected, checkPlayerMove;
    float speed;
    Outcome outcome;
  };
  // The stick is judged before the speed: deflected with ignoreMove false, it gives Outside even
  // at speed 5, while too much speed alone gives Unchanged.
  const Case cases[] = {
      {true, true, false, 0.0f, Inside},  {false, false, false, 0.0f, Inside},  {false, true, false, 0.0f, Outside},
      {false, true, true, 5.0f, Outside}, {true, false, true, 1.0f, Unchanged}, {false, false, true, 1.0f, Unchanged},
      {true, true, true, 0.05f, Inside},  {true, false, false, 3.0f, Inside},
  };
  // Both starting states matter: a stay report can bring a party in without an enter, and
  // Unchanged must hold for a party that was out as well as for one that was in.
  for (bool wasInside : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << wasInside << " " << c.ignoreMove << c.deflected << c.checkPlayerMove << " "
                                      << c.speed);
      auto* z = MakeZone<TriggerZone>();
      z->ignoreMove = c.ignoreMove;
      z->checkPlayerMove = c.checkPlayerMove;
      // State is written directly, so that the single stay report below is the one thing acting on
      // it.
      z->isPlayerInside = wasInside;
      z->hasTriggered = true;
      z->currentStayTime = 1.5f;
      Gates(c.deflected, c.speed);
      z->OnTriggerStay(carBody);
      switch (c.outcome) {
        case Inside:
          EXPECT_TRUE(z->IsPlayerInside());
          // The timer keeps its 1.5 even when the party was marked outside before, so a stay
          // report does not restart it.
          EXPECT_EQ(z->currentStayTime, 1.5f);
          EXPECT_EQ(z->calls, std::vector<std::string>{"stay PlayerCar"});
          break;
        case Unchanged:
          EXPECT_EQ(z->IsPlayerInside(), wasInside);
          EXPECT_EQ(z->currentStayTime, 1.5f);
          EXPECT_TRUE(z->calls.empty());
          break;
        case Outside:  // walked on through: out without an exit, the firing mark kept
          EXPECT_FALSE(z->IsPlayerInside());
          EXPECT_EQ(z->currentStayTime, 0.0f);
          // The collider is recorded although the party was put out, so a set playerCollider does
          // not mean that someone is inside.
          EXPECT_EQ(z->playerCollider.Get(), carBody);
          EXPECT_TRUE(z->calls.empty());
          break;
      }
      // No outcome of a stay report re-arms the zone; that takes an exit or ResetTrigger.
      EXPECT_TRUE(z->hasTriggered);
    }
  }
}

// With ignoreMove false, a deflected stick makes this base skip the stay report but keep the party
// and its timer. The trigger base puts the party out and zeroes the timer in the same case.
TEST_F(StayZoneTest, ColliderGatesHaveNoSpeedTestAndKeepTheTimerUnderADeflectedStick) {
  struct Case {
    bool ignoreMove, deflected;
    float speed;
    bool enters;       // an enter takes the party in
    bool stayRefresh;  // a stay report calls the stay hook
  };
  const Case cases[] = {{true, false, 0.0f, true, true},   {true, true, 0.0f, true, true},
                        {false, true, 0.0f, false, false}, {false, false, 0.0f, true, true},
                        {true, false, 5.0f, true, true},   {false, false, 5.0f, true, true},
                        {false, true, 5.0f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ignoreMove << c.deflected << " " << c.speed);
    auto* z = MakeZone<ColliderZone>();
    z->ignoreMove = c.ignoreMove;
    Gates(c.deflected, c.speed);
    z->OnCollisionEnter(Contact(workerBody));
    EXPECT_EQ(z->IsPlayerInside(), c.enters);
    EXPECT_EQ(z->playerCollider.has_value(), c.enters);
    // In contact, with the stay timer running.
    z->isPlayerInside = true;
    // Set by hand because a refused enter leaves the zone empty, and the stay check needs a party
    // inside with time on the timer.
    z->currentStayTime = 1.25f;
    z->OnCollisionStay(Contact(carBody));
    EXPECT_TRUE(z->IsPlayerInside());
    EXPECT_EQ(z->currentStayTime, 1.25f);
    std::vector<std::string> want;
    if (c.enters) want.push_back("enter Player");
    if (c.stayRefresh) want.push_back("stay PlayerCar");
    EXPECT_EQ(z->calls, want);
  }
}

TEST_F(StayZoneTest, AStillStickDuringContactLetsTheStayHookFireWithoutAnEnter) {
  auto* z = MakeZone<TriggerZone>();
  z->ignoreMove = false;
  z->triggerStayTime = 0.25f;
  // The deflected stick turns down both the enter and the first stay report, so the first tick
  // counts for nobody.
  Gates(true, 0);
  z->OnTriggerEnter(workerBody);
  z->OnTriggerStay(workerBody);
  Tick();
  EXPECT_FALSE(z->IsPlayerInside());
  Gates(false, 0);
  // With the stick released, this report alone brings the party in, and two ticks of 0.125 s then
  // reach the 0.25 s stay.
  z->OnTriggerStay(workerBody);
  Tick();
  Tick();
  EXPECT_EQ(z->calls, (std::vector<std::string>{"stay Player", "fire"}));
}

TEST_F(StayZoneTest, FiringOnAScriptedClock) {
  struct Case {
    const char* name;
    float stayTime;
    bool repeating;
    int ticks;          // frames of 0.125 s inside
    std::string fired;  // per frame: '1' fired, '.' did not
  };
  // At 0.5 s the fourth frame fires (4 x 0.125). A repeating zone starts again from zero and fires
  // on the eighth, with two frames left over. A stay time of 0 fires on the first frame, and on
  // each frame when repeating.
  const Case cases[] = {
      {"single-shot", 0.5f, false, 10, "...1......"},
      {"repeating", 0.5f, true, 10, "...1...1.."},
      {"stay time 0, single-shot", 0.0f, false, 4, "1..."},
      {"stay time 0, repeating", 0.0f, true, 4, "1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool collider : {false, true}) {
      SCOPED_TRACE(collider ? "collider base" : "trigger base");
      // The list and the timer are reached through a pointer and a function, so one loop below
      // serves both bases. They are good just as long as the zone lives.
      std::vector<std::string>* calls = nullptr;
      std::function<float()> stay;
      if (collider) {
        auto* z = MakeZone<ColliderZone>();
        z->triggerStayTime = c.stayTime;
        z->canTriggerMultipleTimes = c.repeating;
        z->OnCollisionEnter(Contact(workerBody));
        calls = &z->calls;
        stay = [z] { return z->currentStayTime; };
      } else {
        auto* z = MakeZone<TriggerZone>();
        z->triggerStayTime = c.stayTime;
        z->canTriggerMultipleTimes = c.repeating;
        z->OnTriggerEnter(workerBody);
        calls = &z->calls;
        stay = [z] { return z->currentStayTime; };
      }
      // Drops the enter entry, so from here a longer list means a firing.
      calls->clear();
      std::string fired;
      for (int k = 0; k < c.ticks; ++k) {
        const size_t before = calls->size();
        Tick();
        fired += calls->size() > before ? '1' : '.';
      }
      EXPECT_EQ(fired, c.fired);
      // A single-shot zone's timer keeps counting after it fired.
      if (!c.repeating && c.stayTime > 0) {
        // Ten ticks give 1.25 s although the zone fired at 0.5 s. The fixed 10 matches the one row
        // that gets here, so a new single-shot row with a stay time needs the same tick count.
        EXPECT_EQ(stay(), 0.125f * 10);
      }
    }
  }
}

TEST_F(StayZoneTest, ASingleShotZoneFiresAgainOnlyAfterAnExitAndAFullStay) {
  auto* z = MakeZone<TriggerZone>();
  z->triggerStayTime = 0.5f;
  z->canTriggerMultipleTimes = false;
  z->OnTriggerEnter(workerBody);
  // Eight ticks are 1 s, twice the stay time. The zone fires on the fourth and stays quiet after
  // it, and GetStayProgress is capped at 1 instead of reaching 2.
  for (int k = 0; k < 8; ++k) Tick();
  EXPECT_EQ(z->GetStayProgress(), 1.0f);
  z->OnTriggerExit(workerBody);
  EXPECT_EQ(z->GetStayProgress(), 0.0f);
  z->OnTriggerEnter(workerBody);
  // Three ticks give 0.375 / 0.5 = 0.75, so time from before the exit does not count.
  for (int k = 0; k < 3; ++k) Tick();
  EXPECT_EQ(z->GetStayProgress(), 0.75f);
  Tick();
  EXPECT_EQ(z->calls, (std::vector<std::string>{"enter Player", "fire", "exit Player", "enter Player", "fire"}));
  // ResetTrigger re-arms it as well.
  z->ResetTrigger();
  EXPECT_FALSE(z->IsPlayerInside() || z->hasTriggered || z->playerCollider);
  z->OnTriggerStay(workerBody);
  for (int k = 0; k < 4; ++k) Tick();
  EXPECT_EQ(z->calls.back(), "fire");
  // Five entries from the two visits, then one stay and one fire; the reset itself adds none.
  EXPECT_EQ(z->calls.size(), 7u);
}

TEST_F(StayZoneTest, TheFillBarShowsTheStayAndHidesOnExit) {
  auto* fill = Make("Fill")->transform();
  // x carries the bar's length. y and z get uneven values so that a write to them would show.
  fill->SetLocalScale({0.7f, 2.0f, 3.0f});
  // Not made with MakeZone, which would run the start-up step before the bar is attached.
  auto* z = Make("Zone")->AddComponent<TriggerZone>();
  z->fillSpriteTrans = fill;
  z->isShowFill = true;
  z->triggerStayTime = 1.0f;
  te.Frames(1);  // the start-up step hides and empties it
  EXPECT_FALSE(fill->gameObject()->activeSelf());
  EXPECT_EQ(fill->localScale(), Vector3(0.0f, 2.0f, 3.0f));
  z->OnTriggerEnter(carBody);
  // Steps of 0.25 s against a 1 s stay. The firing frame still shows a full bar; the restarted
  // timer is first seen a frame later, as 0.25.
  const float want[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.25f};  // repeating: empty again after it fired
  for (float w : want) {
    Tick(0.25);
    EXPECT_TRUE(fill->gameObject()->activeSelf());
    EXPECT_EQ(fill->localScale(), Vector3(w, 2.0f, 3.0f));
  }
  z->ResetTrigger();  // leaves the bar as it is
  EXPECT_EQ(fill->localScale().x, 0.25f);
  // The exit does what the reset did not: it hides the bar and sets x back to 0.
  z->OnTriggerExit(carBody);
  EXPECT_FALSE(fill->gameObject()->activeSelf());
  EXPECT_EQ(fill->localScale(), Vector3(0.0f, 2.0f, 3.0f));

  // A zone that does not use its bar never touches it.
  fill->gameObject()->SetActive(true);
  fill->SetLocalScale({0.7f, 2.0f, 3.0f});
  // The bar stays attached, so isShowFill alone decides: enter, frame, HideFill and exit all leave
  // its 0.7 as it is.
  z->isShowFill = false;
  z->OnTriggerEnter(carBody);
  Tick(0.25);
  z->HideFill();
  z->OnTriggerExit(carBody);
  EXPECT_TRUE(fill->gameObject()->activeSelf());
  EXPECT_EQ(fill->localScale(), Vector3(0.7f, 2.0f, 3.0f));
}

TEST_F(StayZoneTest, OtherTagsAreIgnoredByEveryHandler) {
  auto* t = MakeZone<TriggerZone>();
  auto* c = MakeZone<ColliderZone>();
  t->OnTriggerEnter(robotBody);
  c->OnCollisionEnter(Contact(robotBody));
  EXPECT_FALSE(t->IsPlayerInside() || c->IsPlayerInside());
  t->OnTriggerEnter(workerBody);
  c->OnCollisionEnter(Contact(workerBody));
  // Puts 0.125 on both timers, which would drop to 0 if the robot's exit below were taken as a
  // party's exit.
  Tick();
  t->OnTriggerStay(robotBody);
  c->OnCollisionStay(Contact(robotBody));
  t->OnTriggerExit(robotBody);
  c->OnCollisionExit(Contact(robotBody));
  EXPECT_TRUE(t->IsPlayerInside() && c->IsPlayerInside());
  EXPECT_EQ(t->currentStayTime, 0.125f);
  EXPECT_EQ(c->currentStayTime, 0.125f);
  EXPECT_EQ(t->calls, std::vector<std::string>{"enter Player"});
  EXPECT_EQ(c->calls, std::vector<std::string>{"enter Player"});
  // The tags are the zone's settings.
  t->ResetTrigger();
  // The zone was just emptied, so being inside can come from the robot's enter alone.
  t->playerTag = "Robot";
  t->OnTriggerEnter(robotBody);
  EXPECT_TRUE(t->IsPlayerInside());
}

TEST_F(StayZoneTest, EitherPartysExitClearsTheZone) {
  // While driving, the worker's collider and the vehicle's both touch the zone.
  auto* t = MakeZone<TriggerZone>();
  auto* c = MakeZone<ColliderZone>();
  t->OnTriggerEnter(workerBody);
  t->OnTriggerEnter(carBody);
  c->OnCollisionEnter(Contact(carBody));
  c->OnCollisionEnter(Contact(workerBody));
  Tick();
  // Set by hand: one 0.125 s tick is far short of the default 3 s stay, so neither zone has fired
  // yet.
  t->hasTriggered = c->hasTriggered = true;
  // The bases are tried opposite ways round: the vehicle leaves the trigger zone, the worker
  // leaves the collider zone. Being inside is one mark and not a count of parties, so a single
  // exit empties the zone.
  t->OnTriggerExit(carBody);
  c->OnCollisionExit(Contact(workerBody));
  EXPECT_FALSE(t->IsPlayerInside() || t->hasTriggered || t->playerCollider);
  EXPECT_FALSE(c->IsPlayerInside() || c->hasTriggered || c->playerCollider);
  EXPECT_EQ(t->currentStayTime, 0.0f);
  EXPECT_EQ(c->currentStayTime, 0.0f);
  // The party still in contact is inside again from its next stay report, its timer from zero.
  t->OnTriggerStay(workerBody);
  c->OnCollisionStay(Contact(carBody));
  EXPECT_TRUE(t->IsPlayerInside() && c->IsPlayerInside());
  // The second party's enter calls the hook too, though the zone is already occupied.
  EXPECT_EQ(t->calls, (std::vector<std::string>{"enter Player", "enter PlayerCar", "exit PlayerCar", "stay Player"}));
  EXPECT_EQ(c->calls, (std::vector<std::string>{"enter PlayerCar", "enter Player", "exit Player", "stay PlayerCar"}));
}

TEST_F(StayZoneTest, ZoneKindsReplaceTheFrameAndStartUpSteps) {
  auto* own = MakeZone<OwnFrameZone>();
  // With a stay time of 0 the base would fire on the first frame inside, so the absence of a
  // firing shows that its frame step was replaced.
  own->triggerStayTime = 0.0f;
  own->OnTriggerEnter(workerBody);
  Tick();
  // One frame comes from MakeZone and one from Tick.
  EXPECT_EQ(own->frames, 2);
  EXPECT_EQ(own->currentStayTime, 0.0f);  // no stay timer of the base
  EXPECT_FALSE(own->hasTriggered);

  auto* fill = Make("Fill")->transform();
  auto* z = Make("Zone")->AddComponent<OwnStartZone>();
  z->fillSpriteTrans = fill;
  z->isShowFill = true;
  te.Frames(1);
  EXPECT_TRUE(fill->gameObject()->activeSelf());  // the base's start-up step did not run
}

TEST_F(StayZoneTest, TheColliderBaseWritesItsDebugLinesToTheEngineLog) {
  auto* c = MakeZone<ColliderZone>();
  // Two frames of 0.25 s reach this stay time exactly, which fixes the number of timer lines
  // below.
  c->triggerStayTime = 0.5f;
  c->showDebugInfo = true;
  // Drops the lines from setting up, so the list compared is this visit alone.
  te.log().Clear();
  c->OnCollisionEnter(Contact(workerBody));
  Tick(0.25);
  Tick(0.25);
  c->OnCollisionExit(Contact(workerBody));
  // The lines read: player enters the zone, stay time 0.25 of 0.50, stay time 0.50 of 0.50, fired
  // after 0.5 s in Zone, player leaves the zone. The timer line is written before the firing line,
  // and Zone is the object's name.
  EXPECT_EQ(te.log().Messages(engine::LogLevel::Info),
            (std::vector<std::string>{"玩家进入触发区域: Zone", "停留时间: 0.25 / 0.50", "停留时间: 0.50 / 0.50",
                                      "触发！玩家在 Zone 停留了 0.5 秒", "玩家离开触发区域: Zone"}));
}

TEST_F(StayZoneTest, TemplatesSetTheZoneSettingsByName) {
  // Templates reach the settings by these strings, so the names have to keep matching what the
  // zone kinds accept. Enums come as integers (1 is CarIn, 3 is Collect, 4 is Sale), and the ref
  // is bound to the transform of the child named Fill.
  engine::GameObject* go = te.Instantiate(R"({"name": "Zones",
    "components": [
      {"type": "CarInTrigger", "fields": {"triggerType": 1, "triggerStayTime": 0.8, "canTriggerMultipleTimes": false,
        "ignoreMove": false, "checkPlayerMove": true, "fillSpriteTrans": {"ref": "Fill"}, "isShowFill": true}},
      {"type": "SaleTrigger", "fields": {"triggerType": 4, "playerTag": "Hero", "max_progress": 12}},
      {"type": "CollectCollider", "fields": {"triggerType": 3, "triggerStayTime": 0.2, "showDebugInfo": true,
        "gridWidth": 4}}],
    "children": [{"name": "Fill"}]})");
  const auto& in = *go->GetComponent<CarInTrigger>();
  EXPECT_EQ(in.triggerType, TriggerType::CarIn);
  // The JSON number has to arrive as the float nearest to 0.8, since the comparison is exact.
  EXPECT_EQ(in.triggerStayTime, 0.8f);
  EXPECT_FALSE(in.canTriggerMultipleTimes || in.ignoreMove);
  EXPECT_TRUE(in.checkPlayerMove && in.isShowFill);
  EXPECT_EQ(in.fillSpriteTrans.Get(), go->transform()->Find("Fill"));
  const auto& sale = *go->GetComponent<SaleTrigger>();
  EXPECT_EQ(sale.triggerType, TriggerType::Sale);
  EXPECT_EQ(sale.playerTag, "Hero");
  EXPECT_EQ(sale.max_progress, 12);
  const auto& pile = *go->GetComponent<CollectCollider>();
  EXPECT_EQ(pile.triggerType, TriggerType::Collect);
  EXPECT_EQ(pile.triggerStayTime, 0.2f);
  EXPECT_TRUE(pile.showDebugInfo);
  EXPECT_EQ(pile.gridWidth, 4);
}

}  // namespace
}  // namespace game::test

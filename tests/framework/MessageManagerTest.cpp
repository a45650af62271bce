/*
 * Checks the process-wide message bus from the outside: a test registers listeners under a text
 * name, sends that name, and compares a log string to which the receivers append their labels. The
 * Bus fixture holds that log and notes what was registered through Add, then takes it off again
 * after the test, because the bus outlives each fixture. Parameterised cases cover registration
 * order and listeners that change the list during a delivery. The remaining tests cover
 * exceptions, destroyed receivers, payload access and the texts of the event constants.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"

using framework::GameEvent;
using framework::MessageBody;
using framework::MessageDelegate;
using framework::MessageManager;

namespace {

// A plain (non-engine) receiver that records its calls into a shared log.
struct Recorder {
  std::string label;
  // Points at the fixture's log, so several receivers write into one string and their order of
  // delivery can be read from it; separate counters would lose that order.
  std::string* log;
  void OnMessage(const MessageBody&) { *log += label; }
  // The parentheses tell this handler apart from OnMessage on the same receiver: label A gives
  // "(A)" here and "A" there.
  void OnOther(const MessageBody&) { *log += "(" + label + ")"; }
};

// Removes every listener a test left on its names, so the process-wide bus stays clean.
class Bus : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs after the test body has returned, when its local receivers no longer exist, so an entry
    // left behind would keep a pointer to a dead object. Entries the test already removed are
    // asked for again here, which relies on removal of an unknown listener changing nothing.
    for (auto& [name, d] : added_) MessageManager::Instance().RemoveMessageListener(name, d);
  }
  void Add(const std::string& name, const MessageDelegate& d) {
    MessageManager::Instance().RegisterMessage(name, d);
    // One entry is kept per call, so a listener registered twice under a name is also removed
    // twice in TearDown.
    added_.emplace_back(name, d);
  }
  // Leaves added_ alone, so the list can hold more than the bus does; TearDown copes with that.
  void Remove(const std::string& name, const MessageDelegate& d) {
    MessageManager::Instance().RemoveMessageListener(name, d);
  }

  std::vector<std::pair<std::string, MessageDelegate>> added_;
  std::string log_;
};

struct ScriptCase {
  const char* script;     // "+A" registers A, "-A" removes A; A/B/C call OnMessage, "a" is A's OnOther
  const char* delivered;  // what one send then calls, in order
  bool listening;         // HasMessageListener afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScriptCase. It makes a failing case show its script.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << '"' << c.script << '"'; }

class RegisterRemoveScripts : public Bus, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(RegisterRemoveScripts, DeliverInRegistrationOrder) {
  const ScriptCase& c = GetParam();
  Recorder a{"A", &log_}, b{"B", &log_}, cc{"C", &log_};
  // Builds a fresh delegate on each call, so a removal can succeed only if delegates compare by
  // receiver and method rather than by being the same object. Any letter other than A, a or B ends
  // in the default branch and means C.
  auto listener = [&](char id) {
    switch (id) {
      case 'A': return MessageDelegate::Bind(&a, &Recorder::OnMessage);
      case 'a': return MessageDelegate::Bind(&a, &Recorder::OnOther);
      case 'B': return MessageDelegate::Bind(&b, &Recorder::OnMessage);
      default: return MessageDelegate::Bind(&cc, &Recorder::OnMessage);
    }
  };
  // The script is part of the message name, so each case works on a name of its own and can't hear
  // the listeners of another.
  const std::string name = std::string("script ") + c.script;
  std::string script = c.script;
  // A step is a sign, a letter and a space, hence the stride of 3. In "+A -B" the steps start at 0
  // and 3; the i + 1 test guarantees that a letter follows the sign, and the last step needs no
  // space after it.
  for (size_t i = 0; i + 1 < script.size(); i += 3) {
    if (script[i] == '+')
      Add(name, listener(script[i + 1]));
    else
      Remove(name, listener(script[i + 1]));
  }
  // For "+A +B +A -A" the list grows to A, B, A and the removal takes the last A, so this one send
  // logs "AB". Taking the first A instead would give "BA".
  MessageManager::Instance().SendMessage(name);
  EXPECT_EQ(log_, c.delivered);
  EXPECT_EQ(MessageManager::Instance().HasMessageListener(name), c.listening);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RegisterRemoveScripts,
    ::testing::Values(ScriptCase{"+A", "A", true}, ScriptCase{"+A +A", "AA", true},  // duplicates are kept
                      ScriptCase{"+A +A -A", "A", true},      // one removal leaves one registration
                      ScriptCase{"+A +B +A -A", "AB", true},  // the later A goes: A, B stay in order
                      ScriptCase{"+A +B +C -B", "AC", true},
                      ScriptCase{"+A -B", "A", true},  // an unknown listener changes nothing
                      ScriptCase{"-A", "", false},     // removing from a name without listeners
                      ScriptCase{"+A -A", "", false},  // the name leaves with its last listener
                      ScriptCase{"+A +B -A -B", "", false},
                      ScriptCase{"+A +a -A", "(A)", true},  // same receiver, other handler: another listener
                      ScriptCase{"+a +A -a +a", "A(A)", true}));

TEST_F(Bus, CombinedListenerIsRemovedAsOneRun) {
  Recorder a{"A", &log_}, b{"B", &log_};
  MessageDelegate ab = MessageDelegate::Bind(&a, &Recorder::OnMessage);
  // After this the delegate holds two calls, A then B, and is handled as a single listener value
  // below.
  ab += MessageDelegate::Bind(&b, &Recorder::OnMessage);
  Add("combined", MessageDelegate::Bind(&b, &Recorder::OnMessage));
  Add("combined", ab);
  Add("combined", MessageDelegate::Bind(&a, &Recorder::OnMessage));
  // Before this line a send would log "BABA": B, the pair A B, then A. Removing the pair takes out
  // the adjacent A and B in the middle and leaves the outer two in order.
  Remove("combined", ab);
  MessageManager::Instance().SendMessage("combined");
  EXPECT_EQ(log_, "BA");
}

TEST_F(Bus, NamesAreExactText) {
  Recorder a{"A", &log_};
  Add("task_update", MessageDelegate::Bind(&a, &Recorder::OnMessage));
  // The variants differ from the registered name in case or by a trailing space, and the last is
  // another event's text. None may reach the listener, so no folding or trimming of names is
  // allowed.
  for (const char* other : {"TASK_UPDATE", "Task_Update", "task_update ", "TASK_UNLOCK"})
    MessageManager::Instance().SendMessage(other);
  EXPECT_EQ(log_, "");
  // Shows that the constant and the literal used for registration are the same name, because the
  // constant's text is the lower-case form.
  MessageManager::Instance().SendMessage(GameEvent::TASK_UPDATE);
  EXPECT_EQ(log_, "A");
}

// What a listener does while a delivery runs, and what the two sends then call.
struct DuringDelivery {
  const char* what;
  const char* firstSend;
  const char* secondSend;
};

void PrintTo(const DuringDelivery& c, std::ostream* os) { *os << "a listener that " << c.what; }

class SnapshotDelivery : public Bus, public ::testing::WithParamInterface<DuringDelivery> {};

TEST_P(SnapshotDelivery, ChangesReachOnlyLaterSends) {
  const DuringDelivery& c = GetParam();
  const std::string name = std::string("snapshot ") + c.what;
  // A local struct can't use the test's local variables, so the name, the log and the delegates it
  // needs are copied or pointed to as members.
  struct Actor {
    std::string* log;
    std::string name;
    // Held as std::string so that the comparisons in Act compare text and not pointers.
    std::string what;
    MessageDelegate self, other, extra;
    void Act(const MessageBody&) {
      *log += "X";
      // At most one of these branches applies per case. Each changes the listener list while
      // SendMessage is still going through it, which is the situation under test.
      if (what == "removes itself") MessageManager::Instance().RemoveMessageListener(name, self);
      if (what == "removes a later one") MessageManager::Instance().RemoveMessageListener(name, other);
      if (what == "adds one") MessageManager::Instance().RegisterMessage(name, extra);
    }
  };
  Recorder a{"A", &log_}, b{"B", &log_}, n{"N", &log_};
  Actor actor{&log_, name, c.what, {}, {}, {}};
  // The delegates can be bound only once actor exists, because self needs its address; that is why
  // they start out empty in the initializer.
  actor.self = MessageDelegate::Bind(&actor, &Actor::Act);
  actor.other = MessageDelegate::Bind(&b, &Recorder::OnMessage);
  actor.extra = MessageDelegate::Bind(&n, &Recorder::OnMessage);
  // Act registers extra directly on the bus and not through Add, so the fixture has to be told
  // about it here. In the cases that don't add it, the removal in TearDown finds nothing.
  added_.emplace_back(name, actor.extra);  // cleaned up if added
  Add(name, MessageDelegate::Bind(&a, &Recorder::OnMessage));
  Add(name, actor.self);
  Add(name, actor.other);

  MessageManager::Instance().SendMessage(name);
  // In every case the first send logs "AXB": B is still called although X has just removed it, and
  // a listener added by X is not called yet.
  EXPECT_EQ(log_, c.firstSend);
  log_.clear();
  // Turns the actor into a plain listener that just logs X, so the second send shows the result of
  // the first change and makes no further one.
  actor.what.clear();
  MessageManager::Instance().SendMessage(name);
  EXPECT_EQ(log_, c.secondSend);
}

INSTANTIATE_TEST_SUITE_P(Changes, SnapshotDelivery,
                         ::testing::Values(DuringDelivery{"removes itself", "AXB", "AB"},
                                           DuringDelivery{"removes a later one", "AXB", "AX"},
                                           DuringDelivery{"adds one", "AXB", "AXBN"}));

TEST_F(Bus, ThrowingListenerStopsThatDeliveryOnly) {
  struct Thrower {
    std::string* log;
    void Fail(const MessageBody&) {
      *log += "T";
      // Thrown after the log entry, so the log proves that the listener was reached before the
      // delivery broke off.
      throw std::runtime_error("listener failed");
    }
  };
  Recorder a{"A", &log_}, b{"B", &log_};
  Thrower t{&log_};
  Add("throwing", MessageDelegate::Bind(&a, &Recorder::OnMessage));
  Add("throwing", MessageDelegate::Bind(&t, &Thrower::Fail));
  Add("throwing", MessageDelegate::Bind(&b, &Recorder::OnMessage));
  // The exception has to come out of SendMessage with its type intact; the bus may not swallow or
  // wrap it. B comes after the thrower and is not called, hence "AT".
  EXPECT_THROW(MessageManager::Instance().SendMessage("throwing"), std::runtime_error);
  EXPECT_EQ(log_, "AT");
  // The bus is unchanged: the next send starts again from the first listener.
  EXPECT_TRUE(MessageManager::Instance().HasMessageListener("throwing"));
  // Without the thrower the next send can run to the end, and B turns out to be still registered.
  Remove("throwing", MessageDelegate::Bind(&t, &Thrower::Fail));
  log_.clear();
  MessageManager::Instance().SendMessage("throwing");
  EXPECT_EQ(log_, "AB");
}

struct ListeningComponent : engine::Component {
  int calls = 0;
  void OnMessage(const MessageBody&) { ++calls; }
};

TEST_F(Bus, DestroyedReceiverIsSkipped) {
  // The variable may share its name with the namespace: a name in front of :: is looked up without
  // regard to variables, so engine::GameObject still resolves below.
  engine::Engine engine;
  auto* go = engine::GameObject::Create("Listener");
  auto* dead = go->AddComponent<ListeningComponent>();
  auto* alive = engine::GameObject::Create("Other")->AddComponent<ListeningComponent>();
  Add("component message", MessageDelegate::Bind(dead, &ListeningComponent::OnMessage));
  Add("component message", MessageDelegate::Bind(alive, &ListeningComponent::OnMessage));
  MessageManager::Instance().SendMessage("component message");
  EXPECT_EQ(dead->calls, 1);
  engine.scene().Destroy(go);  // marked now; its memory lives until the end of the frame
  MessageManager::Instance().SendMessage("component message");
  // Reading dead is still valid here because no frame has run since Destroy. The count stays at 1
  // although its entry was not removed from the bus.
  EXPECT_EQ(dead->calls, 1);
  EXPECT_EQ(alive->calls, 2);
  engine.RunFrames(1);  // the object is freed; its entry must still never be called
  MessageManager::Instance().SendMessage("component message");
  // Checks alive alone, since dead now points to freed memory. Its count has risen by one per
  // send, so the entry in front of it did not stop the delivery.
  EXPECT_EQ(alive->calls, 3);
}

/// Follows the rule for world objects: register when made, remove when destroyed.
struct SelfRemovingListener : engine::Component {
  void Awake() override {
    // Registers without the fixture's Add, so TearDown knows nothing of this entry and OnDestroy
    // has to take it away.
    MessageManager::Instance().RegisterMessage("self removing", MessageDelegate::Bind(this, &SelfRemovingListener::On));
  }
  void OnDestroy() override {
    // A second Bind with the same object and method equals the one made in Awake, so the delegate
    // need not be stored.
    MessageManager::Instance().RemoveMessageListener("self removing",
                                                     MessageDelegate::Bind(this, &SelfRemovingListener::On));
  }
  void On(const MessageBody&) {}
};

TEST_F(Bus, ComponentRemovesItsHandlerFromOnDestroy) {
  engine::Engine engine;
  auto* go = engine::GameObject::Create("Listener");
  go->AddComponent<SelfRemovingListener>();
  // Holds right after AddComponent, without a frame in between: Awake has already run.
  ASSERT_TRUE(MessageManager::Instance().HasMessageListener("self removing"));
  engine.scene().Destroy(go);
  // The frame carries out the destruction, and OnDestroy must have run by its end.
  engine.RunFrames(1);
  EXPECT_FALSE(MessageManager::Instance().HasMessageListener("self removing"));
}

void OtherHandler(const MessageBody&) {}
// A free function has no receiver to hold a log, so the result goes into a global, which the test
// empties first in case it runs more than once in a process.
std::string gFreeLog;
void RecordName(const MessageBody& body) { gFreeLog += body.name; }

TEST_F(Bus, FreeFunctionListener) {
  gFreeLog.clear();
  Add("free function", MessageDelegate::Bind(&RecordName));
  // Two functions of the same signature must give unequal delegates, or removing one would take
  // the other away.
  EXPECT_FALSE(MessageDelegate::Bind(&RecordName) == MessageDelegate::Bind(&OtherHandler));
  MessageManager::Instance().SendMessage("free function");
  EXPECT_EQ(gFreeLog, "free function");
}

TEST_F(Bus, PayloadShapes) {
  struct Capture {
    std::vector<MessageBody> bodies;
    // Keeps a copy of each body, because the checks run after the sends have returned.
    void On(const MessageBody& b) { bodies.push_back(b); }
  } capture;
  Add("payload", MessageDelegate::Bind(&capture, &Capture::On));
  auto& bus = MessageManager::Instance();

  bus.SendMessage("payload");
  // std::any remembers the exact type, so the value is written as int32_t to match the
  // Param<int32_t> read below.
  bus.SendMessage("payload", {std::any(int32_t{250})});
  auto args = std::make_shared<framework::MessageArgs>();
  args->ParamArray.push_back(std::string("x"));
  // Here the record becomes the single parameter, and Args() returns that very object, as the
  // address comparison shows; the copied body still shares it.
  bus.SendMessage("payload", nullptr, args);
  // A null record still takes up a parameter slot, unlike the plain send, which has none. Args()
  // has to return something in both cases and gives one common empty record.
  bus.SendMessage("payload", nullptr, nullptr);

  ASSERT_EQ(capture.bodies.size(), 4u);
  EXPECT_TRUE(capture.bodies[0].param.empty());
  EXPECT_EQ(capture.bodies[0].name, "payload");
  EXPECT_FALSE(capture.bodies[0].sender);
  EXPECT_EQ(capture.bodies[1].Param<int32_t>(0), 250);
  ASSERT_EQ(capture.bodies[2].param.size(), 1u);
  EXPECT_EQ(&capture.bodies[2].Args(), args.get());
  ASSERT_EQ(capture.bodies[3].param.size(), 1u);  // one empty slot
  EXPECT_FALSE(capture.bodies[3].param[0].has_value());
  EXPECT_NE(&capture.bodies[3].Args(), args.get());
  EXPECT_EQ(&capture.bodies[3].Args(), &capture.bodies[0].Args());  // the shared empty record
}

TEST_F(Bus, SendWithoutListenersDoesNothing) {
  EXPECT_FALSE(MessageManager::Instance().HasMessageListener("nobody listens"));
  EXPECT_NO_THROW(MessageManager::Instance().SendMessage("nobody listens", {std::any(1)}));
  // Asked again after the send, because sending must not create an entry for the name.
  EXPECT_FALSE(MessageManager::Instance().HasMessageListener("nobody listens"));
}

TEST(GameEventTest, EveryNameAndText) {
  // The text can't be derived from the constant's name: UPGRADE_ATTR is lower case while
  // TASK_UNLOCK is upper case. Since the bus matches exact text, changing one breaks senders or
  // listeners that spell the text out.
  const std::pair<std::string_view, std::string_view> table[] = {
      {GameEvent::GAME_OVER, "GAME_OVER"},
      {GameEvent::GAME_PAUSE, "GAME_PAUSE"},
      {GameEvent::GAME_RESUME, "GAME_RESUME"},
      {GameEvent::Update_Player_InCar_State, "Update_Player_InCar_State"},
      {GameEvent::Update_Money, "Update_Money"},
      {GameEvent::Update_Money_Add, "Update_Money_Add"},
      {GameEvent::Update_Money_Cost, "Update_Money_Cost"},
      {GameEvent::Enable_Joystick, "Enable_Joystick"},
      {GameEvent::Disable_Joystick, "Disable_Joystick"},
      {GameEvent::Update_PlayerCar_Head, "Update_PlayerCar_Head"},
      {GameEvent::Crystal_Unlock, "Crystal_Unlock"},
      {GameEvent::Update_Build_State, "Update_Build_State"},
      {GameEvent::Build_Finish, "Build_Finish"},
      {GameEvent::Update_Car_Property, "Update_Car_Property"},
      {GameEvent::UPGRADE_ATTR, "upgrade_attr"},
      {GameEvent::STAR_NUM_CHANGE, "start_num_change"},
      {GameEvent::PLAYER_EXP_CHANGE, "player_exp_change"},
      {GameEvent::DAILY_QUEST_CHANG, "daily_quest_change"},
      {GameEvent::TASK_UPDATE, "task_update"},
      {GameEvent::TASK_CLAIM_REFRESH, "task_claim_refresh"},
      {GameEvent::PLAYER_COLOR_CHANGE, "player_color_change"},
      {GameEvent::TASK_UNLOCK, "TASK_UNLOCK"},
  };
  std::set<std::string_view> distinct;
  for (const auto& [constant, text] : table) {
    EXPECT_EQ(constant, text);
    distinct.insert(constant);
  }
  // The table has 22 rows, so a smaller set means that two constants share a text and their
  // listeners would hear each other's events.
  EXPECT_EQ(distinct.size(), 22u);
}

}  // namespace

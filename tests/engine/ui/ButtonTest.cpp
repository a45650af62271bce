/*
 * Drives buttons through simulated pointer input and checks which handlers run, in what order and
 * how often. The tests build boxes under one canvas layer, then tap them through the UI harness or
 * send an event straight to an object with ExecuteEvents. Results come back through counters and
 * string lists that the listeners capture by reference, so those locals have to outlive the last
 * click. The first tests cover the listener list, the later ones how a press, release, submit or
 * drag finds its receiver.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

/// Writes every UI event it receives into a shared journal as "<object>:<event>".
class EventRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public ISubmitHandler {
 public:
  // Not owned. It must be set before the first event arrives, because Note writes through it
  // without a check.
  std::vector<std::string>* journal = nullptr;
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnSubmit(PointerEventData&) override { Note("submit"); }

 private:
  void Note(const char* what) { journal->push_back(name() + ":" + what); }
};

// Handles drags and nothing else, so a press on the same object still has to find its handler
// elsewhere.
class DragRecorder : public Component, public IDragHandler {
 public:
  int drags = 0;
  void OnDrag(PointerEventData&) override { ++drags; }
};

class ButtonTest : public ::testing::Test {
 protected:
  // The box hangs under the layer, so a test reaches it by the path "UI/Layer/" plus its name. The
  // Image gives the pointer a graphic to hit.
  Button* MakeButton(const char* name, Vector2 size = {200, 100}, Vector2 at = {}) {
    RectTransform* rt = uitest::MakeBox(te.scene(), &ui.layer("UI/Layer"), name, size, at);
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject()->AddComponent<Button>();
  }
  // Must stay above ui: members are built in declaration order, and ui takes te in its
  // initializer.
  TestEngine te;
  UIHarness ui{te};
};

TEST_F(ButtonTest, ListenersRunOverASnapshotInRegistrationOrder) {
  Button* b = MakeButton("B");
  std::vector<std::string> calls;
  // Declared before the listeners because the first one captures both by reference. It reads
  // second only when a click runs, and by then the id has been assigned.
  UIEvent<>::ListenerId second = 0, late = 0;
  b->onClick().AddListener([&] {
    calls.push_back("first");
    b->onClick().RemoveListener(second);  // removed during the click: still called this time
    late = b->onClick().AddListener([&] { calls.push_back("late"); });  // added: waits for the next click
  });
  second = b->onClick().AddListener([&] { calls.push_back("second"); });
  // Placed in the middle on purpose: the listener after it can only run if the exception is caught
  // per listener and does not end the whole click.
  b->onClick().AddListener([&] { throw std::runtime_error("listener broke"); });
  b->onClick().AddListener([&] { calls.push_back("after the failure"); });

  EXPECT_TRUE(ui.Click("UI/Layer/B"));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "after the failure"}));
  EXPECT_TRUE(te.log().Contains(LogLevel::Error, "listener broke"));

  calls.clear();
  // The list now holds the first, the throwing, the last and the late listener. With late removed,
  // the second click adds a new one that has to wait again, so two entries are expected. That
  // click also removes second again, whose id is already gone.
  b->onClick().RemoveListener(late);  // the first listener adds another each time; drop the old one
  ui.Click("UI/Layer/B");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "after the failure"}));
}

TEST_F(ButtonTest, RemovingEveryListenerDuringAClickIsSafe) {
  Button* b = MakeButton("B");
  int runs = 0;
  b->onClick().AddListener([&] {
    ++runs;
    // Empties the list while it is being run. The snapshot still holds the second listener, so
    // runs goes from 0 to 2 on this click and stays at 2 on the next.
    b->onClick().RemoveAllListeners();
  });
  b->onClick().AddListener([&] { ++runs; });
  ui.Click("UI/Layer/B");
  EXPECT_EQ(runs, 2);
  ui.Click("UI/Layer/B");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(b->onClick().listenerCount(), 0u);
}

TEST_F(ButtonTest, AListenerGoesWithItsOwner) {
  Button* b = MakeButton("B");
  GameObject* owner = te.scene().CreateGameObject("Owner");
  int runs = 0;
  // Passing an owner ties the listener to that object's life. The first click counts 1, and after
  // Destroy the second click adds nothing although the button itself is untouched.
  b->onClick().AddListener(owner, [&] { ++runs; });
  ui.Click("UI/Layer/B");
  te.scene().Destroy(owner);
  ui.Click("UI/Layer/B");
  EXPECT_EQ(runs, 1);
}

TEST_F(ButtonTest, OnlyAnInteractableButtonClicks) {
  // setup changes the button after its listener is added and before the single click; runs is the
  // count expected from that click.
  struct Case {
    const char* name;
    std::function<void(Button&)> setup;
    int runs;
  };
  const Case cases[] = {
      {"interactable", [](Button&) {}, 1},
      {"not interactable", [](Button& b) { b.SetInteractable(false); }, 0},
      {"disabled", [](Button& b) { b.SetEnabled(false); }, 0},
      {"in a group that is not interactable",
       [](Button& b) { b.transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button* b = MakeButton("B");
    int runs = 0;
    b->onClick().AddListener([&] { ++runs; });
    c.setup(*b);
    ui.Click("UI/Layer/B");
    EXPECT_EQ(runs, c.runs);
    te.scene().Destroy(b->gameObject());
    // The group sits on the layer, not on the button, so destroying the button leaves it behind. A
    // row added after that one would otherwise find its button blocked too.
    for (CanvasGroup* g : ui.layer("UI/Layer").gameObject()->GetComponents<CanvasGroup>()) te.scene().Destroy(g);
    te.Frames(1);
  }
}

TEST_F(ButtonTest, AClickNeedsTheReleaseOnTheSameButton) {
  // The centres are 400 apart and each box is 100 high, so the two never overlap and a release on
  // B is clearly off A.
  Button* a = MakeButton("A", {200, 100}, {0, 200});
  MakeButton("B", {200, 100}, {0, -200});
  int runs = 0;
  a->onClick().AddListener([&] { ++runs; });
  ui.events().PointerDown(ui.CenterOf("UI/Layer/A"));
  ui.events().PointerUp(ui.CenterOf("UI/Layer/B"));
  EXPECT_EQ(runs, 0);
  ui.events().PointerDown(ui.CenterOf("UI/Layer/A"));
  ui.events().PointerMove(ui.CenterOf("UI/Layer/A") + Vector2(30, 0));  // a small slide stays on the button
  ui.events().PointerUp(ui.CenterOf("UI/Layer/A") + Vector2(30, 0));
  EXPECT_EQ(runs, 1);
  // A label on the button takes the hit; the click goes up to the button.
  RectTransform* label = uitest::MakeBox(te.scene(), a->transform(), "Label", {100, 50});
  label->gameObject()->AddComponent<Text>();
  // The label covers the button's centre but has no click handler of its own, so runs can only
  // reach 2 if the click climbs to the parent.
  ui.Tap(ui.CenterOf("UI/Layer/A"));
  EXPECT_EQ(runs, 2);
  // A submit presses it as well; a right click does not.
  PointerEventData data;
  ExecuteEvents::Execute(a->gameObject(), UIEventType::Submit, data);
  EXPECT_EQ(runs, 3);
  // The pointer id is spelled out only to reach the button argument behind it.
  ui.events().PointerDown(ui.CenterOf("UI/Layer/A"), EventSystem::kMousePointer, PointerButton::Right);
  ui.events().PointerUp(ui.CenterOf("UI/Layer/A"));
  EXPECT_EQ(runs, 3);
}

TEST_F(ButtonTest, EventsGoToTheChosenObjectOrBubbleUp) {
  std::vector<std::string> journal;
  RectTransform* outer = uitest::MakeBox(te.scene(), &ui.layer("UI/Layer"), "Outer", {400, 400});
  outer->gameObject()->AddComponent<EventRecorder>()->journal = &journal;
  RectTransform* inner = uitest::MakeBox(te.scene(), outer->transform(), "Inner", {100, 100});
  inner->gameObject()->AddComponent<Image>();

  PointerEventData data;
  // Execute looks at the given object alone. Inner has a graphic but no handler, so nothing is
  // called and the parent's journal stays empty.
  EXPECT_FALSE(ExecuteEvents::Execute(inner->gameObject(), UIEventType::PointerDown, data));
  EXPECT_TRUE(journal.empty());
  // ExecuteHierarchy climbs until an object handles the event and returns that object. This also
  // writes "Outer:submit", which is why the next journal comparison starts with it.
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(inner->gameObject(), UIEventType::Submit, data), outer->gameObject());
  EXPECT_EQ(ExecuteEvents::GetEventHandler(inner->gameObject(), UIEventType::Drag), nullptr);

  ui.Tap(ui.CenterOf("UI/Layer/Outer"));
  EXPECT_EQ(journal, (std::vector<std::string>{"Outer:submit", "Outer:down", "Outer:up", "Outer:click"}));

  // Once another object takes the drag, the pressed one is let go without a click.
  journal.clear();
  // The layer is an ancestor of Outer, so the press goes to Outer while the drag climbs past it to
  // here.
  auto* drag = ui.layer("UI/Layer").gameObject()->AddComponent<DragRecorder>();
  // 40 up from the centre is still inside Inner, which reaches 50 each way. The click is therefore
  // missing because of the drag, not because the pointer left the object.
  ui.Drag(ui.CenterOf("UI/Layer/Outer"), ui.CenterOf("UI/Layer/Outer") + Vector2(0, 40));
  EXPECT_EQ(journal, (std::vector<std::string>{"Outer:down", "Outer:up"}));
  EXPECT_GT(drag->drags, 0);
}

}  // namespace
}  // namespace engine

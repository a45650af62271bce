/*
 * Checks which graphic a touch reaches when several lie under the same point. The fixture places
 * images on a shared UI layer, and TopAt turns a raycast into the name of the topmost hit, so a
 * test reads as a point and an expected name. The tests vary sibling order, component and group
 * settings, a location filter with a hole, and canvas sorting order. Positions are offsets from
 * the screen centre at (540, 960).
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/math/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

/// Catches touches everywhere except inside a hole (a window onto what lies below), like a
/// tutorial mask around its target; without a hole it catches nothing.
class HoleMask : public Image {
 public:
  // The rectangle is looked up through the reference at every query, so a test can set or reset it
  // between raycasts.
  Ref<RectTransform> hole;
  bool fail = false;
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override {
    if (fail) throw std::runtime_error("mask broke");
    RectTransform* h = hole.Get();
    // False means the touch is not caught here. Because a filter is also asked about the graphics
    // below its object, this lets touches pass those as well.
    if (!h) return false;
    Vector2 local;
    // A point that cannot be projected onto the hole's plane counts as outside the hole, so the
    // mask catches it.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, screenPoint, eventCamera, local)) return true;
    // The point is in the hole's own space, so the test against its rect follows wherever the
    // target has been moved or scaled.
    return !h->rect().Contains(local);
  }
};

class RaycastTest : public ::testing::Test {
 protected:
  GameObject* AddImage(Transform* parent, const char* name, Vector2 size, Vector2 at = {}) {
    RectTransform* rt = uitest::MakeBox(te.scene(), parent, name, size, at);
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject();
  }
  // An empty string stands for no hit, which lets a miss be compared in the same way as a name.
  std::string TopAt(Vector2 p) {
    RaycastResult r = ui.events().Raycast(p);
    return r.isValid() ? r.gameObject->name() : "";
  }
  Transform* layer() { return &ui.layer("UI/Layer"); }

  TestEngine te;
  UIHarness ui{te};
  const Vector2 centre{540, 960};
};

TEST_F(RaycastTest, TheLastDrawnTargetIsOnTopAndBringToFrontChangesThat) {
  GameObject* a = AddImage(layer(), "A", {300, 300});
  AddImage(layer(), "B", {300, 300});
  EXPECT_EQ(TopAt(centre), "B");
  auto all = ui.events().RaycastAll(centre);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].gameObject->name(), "A");
  // Siblings are drawn in order, so moving A behind B in the list puts it on top.
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(TopAt(centre), "A");
  // Each image is 300 wide and so reaches 150 from the centre: 151 misses both and 149 still hits.
  EXPECT_EQ(TopAt({540 + 151, 960}), "");  // just outside both
  EXPECT_EQ(TopAt({540 + 149, 960}), "A");
}

// Each case stacks a large Back, an empty Group and a small Target at the centre, then alters the
// target or its group. Group has no graphic of its own, so when Target cannot be hit the answer is
// Back and not an empty string.
TEST_F(RaycastTest, WhatATargetNeedsToBeHit) {
  struct Case {
    const char* name;
    std::function<void(GameObject& target, GameObject& group)> setup;
    const char* top;
  };
  const Case cases[] = {
      {"plain", [](GameObject&, GameObject&) {}, "Target"},
      {"raycast target off", [](GameObject& t, GameObject&) { t.GetComponent<Image>()->SetRaycastTarget(false); },
       "Back"},
      {"object inactive", [](GameObject& t, GameObject&) { t.SetActive(false); }, "Back"},
      {"image disabled", [](GameObject& t, GameObject&) { t.GetComponent<Image>()->SetEnabled(false); }, "Back"},
      {"group does not block",
       [](GameObject&, GameObject& g) { g.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Back"},
      {"disabled group",
       [](GameObject&, GameObject& g) {
         // The group is set not to block and then disabled. Target is still hit, so a disabled
         // group's settings have no effect.
         auto* cg = g.AddComponent<CanvasGroup>();
         cg->SetBlocksRaycasts(false);
         cg->SetEnabled(false);
       },
       "Target"},
      {"own group ignores the blocking parent",
       [](GameObject& t, GameObject& g) {
         // The parent group would let touches through, but the target's own group cuts the chain
         // to its parents and blocks by itself.
         g.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         t.AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
       },
       "Target"},
      {"group alpha 0 still blocks", [](GameObject&, GameObject& g) { g.AddComponent<CanvasGroup>()->SetAlpha(0); },
       "Target"},
      {"scaled to nothing",
       [](GameObject& t, GameObject&) {
         t.transform()->SetLocalScale({0, 0, 0});
       },
       "Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* back = AddImage(layer(), "Back", {600, 600});
    RectTransform* group = uitest::MakeBox(te.scene(), layer(), "Group", {600, 600});
    GameObject* target = AddImage(group->transform(), "Target", {200, 200});
    c.setup(*target, *group->gameObject());
    EXPECT_EQ(TopAt(centre), c.top);
    // The objects are removed and a frame is run before the next case, because a leftover Back or
    // Target at the centre could answer for the new one.
    te.scene().Destroy(back);
    te.scene().Destroy(group->gameObject());
    te.Frames(1);
  }
}

TEST_F(RaycastTest, AFilterLetsTouchesThroughItsHoleOnly) {
  GameObject* button = AddImage(layer(), "Button", {100, 100}, {200, 0});
  AddImage(layer(), "Other", {100, 100}, {-200, 0});
  RectTransform* maskRect = uitest::MakeBox(te.scene(), layer(), "Mask", {1080, 1920});
  auto* mask = maskRect->gameObject()->AddComponent<HoleMask>();
  // The hole is the button's own rectangle, centred at x = 540 + 200 = 740 and reaching from 690
  // to 790.
  mask->hole = button->GetComponent<RectTransform>();
  EXPECT_EQ(TopAt({740, 960}), "Button");  // inside the hole: the mask lets it pass
  EXPECT_EQ(TopAt({340, 960}), "Mask");    // outside: the mask catches it
  EXPECT_EQ(TopAt({100, 100}), "Mask");

  // A filter also judges the graphics below its object.
  GameObject* child = AddImage(maskRect->transform(), "Child", {100, 100}, {-200, 0});
  // Child lies over Other at x = 340, outside the hole. The mask accepts the point, so the child,
  // drawn after its parent, is on top.
  EXPECT_EQ(TopAt({340, 960}), "Child");
  child->transform()->SetLocalPosition({200, 0, 0});
  EXPECT_EQ(TopAt({740, 960}), "Button");  // over the hole the mask vetoes its child too

  // Child still sits at x = 740 here, yet Button is hit, because without a hole the filter refuses
  // every point for the child too.
  mask->hole.Reset();  // no target: the mask and everything below it let every touch through
  EXPECT_EQ(TopAt({740, 960}), "Button");
  EXPECT_EQ(TopAt({340, 960}), "Other");
}

TEST_F(RaycastTest, AFailingFilterIsLoggedAndLetsTheTouchThrough) {
  AddImage(layer(), "Below", {100, 100});
  RectTransform* maskRect = uitest::MakeBox(te.scene(), layer(), "Mask", {1080, 1920});
  maskRect->gameObject()->AddComponent<HoleMask>()->fail = true;
  // The exception must not escape the raycast. The mask counts as not hit, and the search goes on
  // to the image beneath it.
  EXPECT_EQ(TopAt(centre), "Below");
  EXPECT_TRUE(te.log().Contains(LogLevel::Error, "mask broke"));
}

TEST_F(RaycastTest, OverlayCanvasesSortAboveCameraCanvasesAndByOrder) {
  AddImage(layer(), "Main", {400, 400});
  auto makeCanvas = [&](const char* name, int order) {
    GameObject* go = te.scene().CreateGameObject(name);
    go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(order);
    // The image gets the canvas name plus a suffix, so a hit tells which canvas it came from: High
    // gives HighImage.
    AddImage(go->transform(), (std::string(name) + "Image").c_str(), {400, 400});
    return c;
  };
  // This canvas is created after the main one but has order -1, so the sorting order decides and
  // not the order of creation.
  makeCanvas("Low", -1);
  EXPECT_EQ(TopAt(centre), "Main");
  makeCanvas("High", 1);
  EXPECT_EQ(TopAt(centre), "HighImage");
  auto all = ui.events().RaycastAll(centre);
  // RaycastAll lists the hits from the top down: order 1, the main canvas, then order -1.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].gameObject->name(), "Main");
  EXPECT_EQ(all[2].gameObject->name(), "LowImage");
}

}  // namespace
}  // namespace engine

/*
 * Takes a list entry through its life in a running scene: created under a layer, initialised on
 * the first frame, updated while active, then destroyed. The probe entry writes its hooks to a
 * journal that outlives a test, so SetUp clears it, and counts its updates and messages, while the
 * harness records sounds and vibrations. Time moves only when a test steps frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/message/MessageManager.h"
#include "framework/ui/ScreenProbes.h"
#include "support/TestEngine.h"
#include "support/framework/ScreenHarness.h"

namespace framework {
namespace {

using orefield::test::ScreenHarness;
using orefield::test::TestEngine;
using uitest::Journal;
using uitest::ProbeItem;

constexpr const char* kRow =
    R"({"name": "Row", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}},
  {"type": "ProbeItem"}],
  "children": [
    {"name": "Claim", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 50]}}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Later", "active": false, "position": [0, 300, 0],
     "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 50]}}, {"type": "Image"}, {"type": "Button"}]}]})";

class ItemBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::RegisterProbes();
    Journal().clear();
  }
  TestEngine te;
  // Built from te, so it has to be declared after it.
  ScreenHarness h{te};
};

TEST_F(ItemBaseTest, AnEntryInitialisesOnItsFirstFrameAndClicksWithSoundOnly) {
  engine::GameObject* row = te.Instantiate(kRow, &h.ui().layer("UI/Layer"));
  auto* item = row->GetComponent<ProbeItem>();
  // Awake has run by the time Instantiate returns; init has not.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Row:awake"}));
  EXPECT_FALSE(item->isInitDone);
  MessageManager::Instance().SendMessage("probe_msg");
  EXPECT_EQ(item->messages, 0);  // not registered before the first frame

  te.Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Row:awake", "Row:init"}));
  EXPECT_TRUE(item->isInitDone);
  MessageManager::Instance().SendMessage("probe_msg");
  EXPECT_EQ(item->messages, 1);

  h.ui().Click("UI/Layer/Row/Claim");
  EXPECT_EQ(h.sounds, (std::vector<std::string>{"Sounds_click"}));
  EXPECT_TRUE(h.vibrations.empty());
  te.Get("UI/Layer/Row/Later").SetActive(true);  // inactive at the first frame, shown later: it clicks too
  EXPECT_TRUE(h.ui().Click("UI/Layer/Row/Later"));
  EXPECT_EQ(h.sounds, (std::vector<std::string>{"Sounds_click", "Sounds_click"}));

  // Counted from here, because the frame that ran init may have updated the entry already. Two
  // active frames add two, two inactive ones add nothing.
  int before = item->updates;
  te.Frames(2);
  EXPECT_EQ(item->updates, before + 2);
  row->SetActive(false);
  te.Frames(2);
  EXPECT_EQ(item->updates, before + 2);
}

TEST_F(ItemBaseTest, ADestroyedEntryDropsItsMessagesAndClickListeners) {
  engine::GameObject* row = te.Instantiate(kRow, &h.ui().layer("UI/Layer"));
  te.Frames(1);
  engine::Ref<engine::Button> claim = te.Get("UI/Layer/Row/Claim").GetComponent<engine::Button>();
  engine::Ref<engine::Button> later = row->transform()->Find("Later")->gameObject()->GetComponent<engine::Button>();
  // Neither the test nor the probe adds a click listener, so the one counted was bound by the base
  // entry.
  EXPECT_EQ(claim->onClick().listenerCount(), 1u);
  EXPECT_EQ(later->onClick().listenerCount(), 1u);  // inactive, yet it clicks once shown
  te.scene().Destroy(row);
  te.Frames(1);
  // Awake and init come earlier in the journal, so only its last line is compared.
  EXPECT_EQ(Journal().back(), "Row:destroy");
  EXPECT_FALSE(MessageManager::Instance().HasMessageListener("probe_msg"));
}

}  // namespace
}  // namespace framework

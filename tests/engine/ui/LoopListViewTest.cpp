/*
 * Checks a scrolling list that makes row objects for the items in view and recycles them as it
 * moves. The fixture builds a 500 high list with a content strip and one row template, and Init
 * starts it with a provider callback that labels a row with its item index. That callback records
 * each index it is asked for in a shared vector, so the tests can compare what the list requested
 * with what it shows and with how many row objects exist. Init has to run before a test scrolls,
 * drags or refreshes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UIHarness.h"

namespace engine {
namespace {

using orefield::test::TestEngine;
using orefield::test::UIHarness;

class LoopListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 400 x 500 list showing rows 100 high: five rows fit.
    RectTransform* rt = uitest::MakeBox(te.scene(), &ui.layer("UI/Layer"), "List", {400, 500});
    rt->gameObject()->AddComponent<Image>();
    // The content hangs from the top edge with its pivot there, so scrolling down shows up as a
    // positive anchored y, and a row's own y is minus its index times 100.
    content = uitest::MakeRect(te.scene(), rt->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0});
    RectTransform* row = uitest::MakeRect(te.scene(), content->transform(), "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100});
    row->gameObject()->AddComponent<Image>();
    uitest::MakeBox(te.scene(), row->transform(), "Label", {100, 50})->gameObject()->AddComponent<Text>();
    list = rt->gameObject()->AddComponent<LoopListView>();
    list->SetContent(content);
    list->SetItemTemplates({row->gameObject()});
    templ = row->gameObject();
  }

  void Init(int count) {
    list->InitListView(count, [this](LoopListView& l, int index) -> LoopListViewItem* {
      // The index is recorded before the checks below, so refused requests are logged too.
      asked.push_back(index);
      // A null return means no row for this index. The list then goes on to the next item, as the
      // test with skip = 3 shows.
      if (index < 0 || index >= l.itemCount() || index == skip) return nullptr;
      LoopListViewItem* item = l.NewListViewItem("Row");
      item->transform()->Find("Label")->gameObject()->GetComponent<Text>()->SetText(std::to_string(index));
      return item;
    });
  }
  // Maps positions among the shown rows to item indices. The two differ once the list has scrolled
  // or an item was refused: with item 3 skipped, position 3 holds item 4.
  std::vector<int> ShownIndices() const {
    std::vector<int> out;
    for (int k = 0; k < list->ShownItemCount(); ++k) out.push_back(list->GetShownItemByIndex(k)->itemIndex());
    return out;
  }
  // Passing true includes inactive objects, so pooled rows are counted along with the visible
  // ones.
  size_t RowsMade() const { return content->gameObject()->GetComponentsInChildren<LoopListViewItem>(true).size(); }

  TestEngine te;
  UIHarness ui{te};
  RectTransform* content = nullptr;
  LoopListView* list = nullptr;
  GameObject* templ = nullptr;
  std::vector<int> asked;
  // The default -1 refuses nothing extra, since negative indices are turned down anyway.
  int skip = -1;
};

TEST_F(LoopListViewTest, RowsAreMadeForTheItemsInViewOnly) {
  Init(20);
  EXPECT_FALSE(templ->activeSelf());  // the template itself is never shown
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(RowsMade(), 5u);
  // 20 items of 100 each: the content has its full height although only five rows exist.
  EXPECT_EQ(content->size().y, 2000.0f);
  LoopListViewItem* third = list->GetShownItemByItemIndex(2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetComponent<RectTransform>()->anchoredPosition().y, -200.0f);
  EXPECT_EQ(third->templateName(), "Row");
  EXPECT_EQ(third->parentListView(), list);
  EXPECT_EQ(third->transform()->Find("Label")->gameObject()->GetComponent<Text>()->text(), "2");
}

TEST_F(LoopListViewTest, ScrollingReusesTheRowsThatLeftTheView) {
  Init(20);
  std::set<GameObject*> firstRows;
  for (int k = 0; k < 5; ++k) firstRows.insert(list->GetShownItemByIndex(k)->gameObject());
  asked.clear();
  // The view now spans 250 to 750. Row 2 (200 to 300) and row 7 (700 to 800) are both partly
  // visible, so six rows are needed instead of five.
  list->SetScrollPosition(250);  // rows 2 to 7 overlap the view
  EXPECT_EQ(ShownIndices(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(asked, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(RowsMade(), 6u);  // two rows came back from the pool, one is new
  int reused = 0;
  for (int k = 0; k < list->ShownItemCount(); ++k)
    reused += static_cast<int>(firstRows.count(list->GetShownItemByIndex(k)->gameObject()));
  // Rows 2, 3 and 4 stayed in place, and the objects of rows 0 and 1 were handed to two of the new
  // items: 3 + 2 = 5.
  EXPECT_EQ(reused, 5);
  EXPECT_EQ(content->anchoredPosition().y, 250.0f);

  list->SetScrollPosition(1e6f);  // clamped to the end
  // The end is the content height less the view height, 2000 - 500 = 1500. Row 14 ends exactly
  // there and is not shown, which leaves five rows shown and one in the pool.
  EXPECT_EQ(list->scrollPosition(), 1500.0f);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{15, 16, 17, 18, 19}));
  EXPECT_EQ(RowsMade(), 6u);
}

TEST_F(LoopListViewTest, DraggingScrollsAndRefreshingAsksAgainForTheSameRows) {
  Init(20);
  Vector2 c = ui.CenterOf("UI/Layer/List");
  ui.Drag(c, c + Vector2(0, 160), 8);  // the content follows the finger up
  EXPECT_EQ(list->scrollPosition(), 160.0f);
  // The view spans 160 to 660, so row 1 (100 to 200) and row 6 (600 to 700) are cut by its edges.
  EXPECT_EQ(ShownIndices(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  std::vector<GameObject*> before;
  for (int k = 0; k < list->ShownItemCount(); ++k) before.push_back(list->GetShownItemByIndex(k)->gameObject());
  asked.clear();
  list->RefreshAllShownItem();
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (int k = 0; k < list->ShownItemCount(); ++k) {
    // A refresh must give every item its former object back. Handing out pooled rows in another
    // order would swap objects between items even though the indices still matched.
    EXPECT_EQ(list->GetShownItemByIndex(k)->gameObject(), before[static_cast<size_t>(k)]);
    EXPECT_TRUE(before[static_cast<size_t>(k)]->activeSelf());
  }
}

TEST_F(LoopListViewTest, NoRowForAnItemTheProviderRefusesAndFewerItemsPoolTheRest) {
  skip = 3;
  Init(20);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 4}));
  list->SetListItemCount(2);
  EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1}));
  size_t active = 0;
  // Rows beyond the new count are kept but inactive, so the search includes inactive objects and
  // then counts the active ones.
  for (LoopListViewItem* i : content->gameObject()->GetComponentsInChildren<LoopListViewItem>(true)) {
    active += i->gameObject()->activeSelf() ? 1u : 0u;
  }
  EXPECT_EQ(active, 2u);
  EXPECT_EQ(list->NewListViewItem("Nope"), nullptr);
  EXPECT_TRUE(te.log().Contains(LogLevel::Error, "no row template named 'Nope'"));
}

}  // namespace
}  // namespace engine

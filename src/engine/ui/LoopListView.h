#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class LoopListView;

/// Marks a row of a LoopListView: which template it came from and which item it shows.
class LoopListViewItem : public Component {
 public:
  /// The item index the row shows; -1 while it waits in the pool.
  int itemIndex() const { return itemIndex_; }
  const std::string& templateName() const { return templateName_; }
  /// The list the row belongs to.
  LoopListView* parentListView() const { return owner_.Get(); }

 private:
  friend class LoopListView;
  int itemIndex_ = -1;
  std::string templateName_;
  Ref<LoopListView> owner_;
};

/// A scrolling list that makes rows only for the items in view and reuses rows that leave it.
///
/// Rows are clones of template objects (`itemTemplates`, found by object name), laid out one after
/// another under `content` at a fixed pitch: the first template's size along the list plus
/// `spacing`. The view asks its provider for a row whenever an item comes into view; the provider
/// takes one with NewListViewItem (a pooled row of that template, or a new clone) and fills it.
/// Rows that leave the view are deactivated and pooled by template. Dragging scrolls the list
/// (clamped to its ends). Templates inside the list are kept inactive.
class LoopListView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class Arrangement : int32_t { TopToBottom = 0, LeftToRight = 1 };
  /// Gives the row of an item index, or null for no row.
  using ItemProvider = std::function<LoopListViewItem*(LoopListView& list, int index)>;

  static void RegisterFields(FieldRegistry<LoopListView>& f);

  /// Start over with `count` items and the provider; the list scrolls back to its start.
  void InitListView(int count, ItemProvider onGetItemByIndex);
  /// A row of the named template: a pooled one, or a new clone under the content. Null (and an
  /// error line) for an unknown name.
  LoopListViewItem* NewListViewItem(std::string_view templateName);
  /// Change the number of items; rows past the end go back to the pool.
  void SetListItemCount(int count, bool resetPosition = false);
  /// Ask the provider again for every row in view.
  void RefreshAllShownItem();
  /// Ask the provider again for one item's row, if it is in view.
  void RefreshItemByItemIndex(int index);

  int itemCount() const { return itemCount_; }
  /// Rows in view, in item order.
  int ShownItemCount() const;
  /// The k-th row in view (counted from 0), or null.
  LoopListViewItem* GetShownItemByIndex(int k) const;
  /// The row that shows an item, or null when it is not in view.
  LoopListViewItem* GetShownItemByItemIndex(int index) const;

  /// Distance scrolled from the start, in content units.
  float scrollPosition() const { return scroll_; }
  void SetScrollPosition(float position);
  /// Scroll so that the item's row starts at the viewport's start (as far as the list allows).
  void MovePanelToItemIndex(int index);
  /// Row size plus spacing along the list.
  float itemPitch() const;

  Ref<RectTransform> content() const { return content_; }
  void SetContent(Ref<RectTransform> c) { content_ = c; }
  Ref<RectTransform> viewport() const { return viewport_; }
  void SetViewport(Ref<RectTransform> v) { viewport_ = v; }
  void SetItemTemplates(std::vector<Ref<GameObject>> templates) { itemTemplates_ = std::move(templates); }
  float spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  Arrangement arrangement() const { return arrangement_; }
  void SetArrangement(Arrangement a) { arrangement_ = a; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void Awake() override;

 private:
  struct Shown {
    int index;
    Ref<LoopListViewItem> item;
  };

  GameObject* FindTemplate(std::string_view name) const;
  RectTransform* viewportRect() const;
  float ViewportLength() const;
  float ItemLength() const;
  float MaxScroll() const;
  void HideTemplates();
  void UpdateContent();
  void UpdateShown();
  LoopListViewItem* RequestRow(int index);
  void Place(LoopListViewItem& item, int index);
  void Release(LoopListViewItem& item, bool deactivate);

  Ref<RectTransform> viewport_;
  Ref<RectTransform> content_;
  std::vector<Ref<GameObject>> itemTemplates_;
  Arrangement arrangement_ = Arrangement::TopToBottom;
  float spacing_ = 0.0f;

  ItemProvider provider_;
  int itemCount_ = 0;
  float scroll_ = 0.0f;
  std::vector<Shown> shown_;
  std::map<std::string, std::vector<Ref<LoopListViewItem>>, std::less<>> pool_;
};

}  // namespace engine

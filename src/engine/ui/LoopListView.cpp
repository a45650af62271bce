/*
 * Shows a long list with just enough row objects to cover the viewport. Scroll position and item
 * count decide which indices are in view; UpdateShown returns rows that left to a pool kept per
 * template name, then asks the provider for the missing indices. The provider is expected to call
 * NewListViewItem, which reuses a pooled row or clones a template, and RequestRow places what
 * comes back. Each change of count or position updates the content rectangle first and the rows
 * after it. An item index of -1 marks a row that is in a pool.
 */
#include "engine/ui/LoopListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/template/Template.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void LoopListView::RegisterFields(FieldRegistry<LoopListView>& f) {
  f.Field("viewport", &LoopListView::viewport_)
      .Field("content", &LoopListView::content_)
      .Field("itemTemplates", &LoopListView::itemTemplates_)
      .Field("arrangement", &LoopListView::arrangement_)
      .Field("spacing", &LoopListView::spacing_);
}

void LoopListView::Awake() { HideTemplates(); }

void LoopListView::HideTemplates() {
  for (const Ref<GameObject>& t : itemTemplates_) {
    GameObject* go = t.Get();
    // Only templates inside the list are switched off; one that lives elsewhere is left as it is.
    if (go && go->activeSelf() && go->transform()->IsChildOf(transform())) go->SetActive(false);
  }
}

GameObject* LoopListView::FindTemplate(std::string_view name) const {
  for (const Ref<GameObject>& t : itemTemplates_) {
    if (GameObject* go = t.Get(); go && go->name() == name) return go;
  }
  return nullptr;
}

RectTransform* LoopListView::viewportRect() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return GetComponent<RectTransform>();
}

float LoopListView::ViewportLength() const {
  RectTransform* v = viewportRect();
  if (!v) return 0.0f;
  Vector2 s = v->size();
  return arrangement_ == Arrangement::TopToBottom ? s.y : s.x;
}

// The first template with a rectangle sets the length for all rows, whichever template they use,
// so positions follow from the index alone.
float LoopListView::ItemLength() const {
  for (const Ref<GameObject>& t : itemTemplates_) {
    if (GameObject* go = t.Get()) {
      if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        Vector2 s = rt->size();
        return arrangement_ == Arrangement::TopToBottom ? s.y : s.x;
      }
    }
  }
  return 100.0f;
}

float LoopListView::itemPitch() const { return ItemLength() + spacing_; }

float LoopListView::MaxScroll() const {
  // There is no gap after the last row: 10 rows of 100 with spacing 10 take 10 * 110 - 10 = 1090,
  // and a viewport of 300 then scrolls up to 790.
  float length = itemCount_ > 0 ? static_cast<float>(itemCount_) * itemPitch() - spacing_ : 0.0f;
  return std::max(0.0f, length - ViewportLength());
}

void LoopListView::InitListView(int count, ItemProvider onGetItemByIndex) {
  HideTemplates();
  for (Shown& s : shown_) {
    // Old rows go to the pools, which are not emptied, so the new provider can reuse them.
    if (LoopListViewItem* item = s.item.Get()) Release(*item, true);
  }
  shown_.clear();
  provider_ = std::move(onGetItemByIndex);
  itemCount_ = std::max(0, count);
  scroll_ = 0.0f;
  UpdateContent();
  UpdateShown();
}

void LoopListView::SetListItemCount(int count, bool resetPosition) {
  itemCount_ = std::max(0, count);
  if (resetPosition) scroll_ = 0.0f;
  // Clamped after the count has changed, because MaxScroll depends on it; a shorter list pulls the
  // view back. Rows still in range are kept without asking the provider again, so changed data
  // needs a refresh call.
  scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
  UpdateContent();
  UpdateShown();
}

void LoopListView::SetScrollPosition(float position) {
  // std::clamp lets NaN through, and UpdateShown would then convert it to an int.
  float clamped = std::clamp(std::isnan(position) ? 0.0f : position, 0.0f, MaxScroll());
  scroll_ = clamped;
  UpdateContent();
  UpdateShown();
}

void LoopListView::MovePanelToItemIndex(int index) {
  // The target is clamped again by the scroll range: with 10 rows of pitch 110 and a maximum of
  // 790, index 9 asks for 990 and gets 790.
  SetScrollPosition(static_cast<float>(std::clamp(index, 0, std::max(0, itemCount_ - 1))) * itemPitch());
}

void LoopListView::UpdateContent() {
  RectTransform* c = content_.Get();
  if (!c) return;
  float length = itemCount_ > 0 ? static_cast<float>(itemCount_) * itemPitch() - spacing_ : 0.0f;
  if (arrangement_ == Arrangement::TopToBottom) {
    // Anchors and pivot go to the starting edge before size and position are set, since both are
    // measured against them. The content then grows away from that edge, and moving it by the
    // scroll amount brings later rows into view.
    c->SetAnchors({c->anchorMin().x, 1.0f}, {c->anchorMax().x, 1.0f});
    c->SetPivot({c->pivot().x, 1.0f});
    c->SetSizeWithCurrentAnchors(1, length);
    c->SetAnchoredPosition({c->anchoredPosition().x, scroll_});
  } else {
    c->SetAnchors({0.0f, c->anchorMin().y}, {0.0f, c->anchorMax().y});
    c->SetPivot({0.0f, c->pivot().y});
    c->SetSizeWithCurrentAnchors(0, length);
    c->SetAnchoredPosition({-scroll_, c->anchoredPosition().y});
  }
}

void LoopListView::UpdateShown() {
  float pitch = itemPitch();
  float item = ItemLength();
  float view = ViewportLength();
  // An empty range: with no items or no positive pitch, all rows are released and none requested.
  int first = 0, last = -1;
  if (itemCount_ > 0 && pitch > 0.0f) {
    // With rows of 100, pitch 110 and a view of 300, scroll 0 gives rows 0 to 2. Scroll 100 gives
    // 1 to 3, as row 0 ends exactly at the edge and row 3 starts at 330, before 400.
    first = std::max(0, static_cast<int>(std::floor((scroll_ - item) / pitch)) + 1);
    last = std::min(itemCount_ - 1, static_cast<int>(std::ceil((scroll_ + view) / pitch)) - 1);
    // A row counts as in view while any part of it overlaps the viewport.
    while (first > 0 && static_cast<float>(first - 1) * pitch + item > scroll_) --first;
    while (first <= last && static_cast<float>(first) * pitch + item <= scroll_) ++first;
  }
  std::vector<Shown> keep;
  for (Shown& s : shown_) {
    LoopListViewItem* row = s.item.Get();
    // The row object was destroyed; its entry is dropped and the index is requested again below if
    // still in view.
    if (!row) continue;
    if (s.index >= first && s.index <= last) {
      keep.push_back(s);
    } else {
      // Released before the requests below, so a row leaving at one end can come back at the other
      // in the same pass.
      Release(*row, true);
    }
  }
  shown_ = std::move(keep);
  for (int i = first; i <= last; ++i) {
    bool have = std::any_of(shown_.begin(), shown_.end(), [i](const Shown& s) { return s.index == i; });
    if (have) continue;
    if (LoopListViewItem* row = RequestRow(i)) shown_.push_back({i, row});
  }
  // Scrolling back appends lower indices at the end, while GetShownItemByIndex counts in list
  // order.
  std::sort(shown_.begin(), shown_.end(), [](const Shown& a, const Shown& b) { return a.index < b.index; });
}

LoopListViewItem* LoopListView::RequestRow(int index) {
  if (!provider_) return nullptr;
  LoopListViewItem* row = nullptr;
  // If the provider fails, row stays null and the index is left without a row; the next
  // UpdateShown asks for it again.
  Guarded([&] { row = provider_(*this, index); }, [this] { return DescribeCall(this, "item provider"); });
  if (!row || row->IsDestroyed()) return nullptr;
  // Rows from NewListViewItem carry this list as owner. A foreign row has no template name to be
  // pooled under.
  if (row->owner_.Get() != this) {
    Log::Error("LoopListView on '{}': the provider returned a row that the list did not make", gameObject()->GetPath());
    return nullptr;
  }
  // The provider may hand out one row twice; the later index wins.
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [row](const Shown& s) { return s.item.Get() == row; }),
               shown_.end());
  Place(*row, index);
  return row;
}

void LoopListView::Place(LoopListViewItem& item, int index) {
  // Also takes the row out of the "released" state that the refresh methods test for.
  item.itemIndex_ = index;
  RectTransform* rt = item.GetComponent<RectTransform>();
  if (!rt) return;
  float offset = static_cast<float>(index) * itemPitch();
  if (arrangement_ == Arrangement::TopToBottom) {
    rt->SetAnchors({rt->anchorMin().x, 1.0f}, {rt->anchorMax().x, 1.0f});
    rt->SetPivot({rt->pivot().x, 1.0f});
    // Y points up, so rows run downwards with negative offsets: index 3 at pitch 110 sits at -330.
    rt->SetAnchoredPosition({rt->anchoredPosition().x, -offset});
  } else {
    rt->SetAnchors({0.0f, rt->anchorMin().y}, {0.0f, rt->anchorMax().y});
    rt->SetPivot({0.0f, rt->pivot().y});
    rt->SetAnchoredPosition({offset, rt->anchoredPosition().y});
  }
}

// The caller removes the row's entry from shown_. Without deactivation the object stays active, so
// a refresh that takes it again does not switch it off and on.
void LoopListView::Release(LoopListViewItem& item, bool deactivate) {
  item.itemIndex_ = -1;
  pool_[item.templateName_].push_back(Ref<LoopListViewItem>(&item));
  if (deactivate) item.gameObject()->SetActive(false);
}

LoopListViewItem* LoopListView::NewListViewItem(std::string_view templateName) {
  auto& pool = pool_[std::string(templateName)];
  while (!pool.empty()) {
    Ref<LoopListViewItem> ref = pool.back();
    pool.pop_back();
    // References to rows destroyed while pooled are discarded until a live one turns up.
    if (LoopListViewItem* row = ref.Get()) {
      row->gameObject()->SetActive(true);
      return row;
    }
  }
  GameObject* original = FindTemplate(templateName);
  RectTransform* c = content_.Get();
  if (!original) {
    Log::Error("LoopListView on '{}': no row template named '{}'", gameObject()->GetPath(), templateName);
    return nullptr;
  }
  GameObject* clone = Instantiate(*original, c ? c->transform() : transform());
  LoopListViewItem* row = clone->GetComponent<LoopListViewItem>();
  if (!row) row = clone->AddComponent<LoopListViewItem>();
  // Names the pool this row returns to in Release.
  row->templateName_ = std::string(templateName);
  row->owner_ = this;
  // A clone of a hidden template may start inactive.
  clone->SetActive(true);
  return row;
}

void LoopListView::RefreshAllShownItem() {
  std::vector<int> indices;
  std::vector<Ref<LoopListViewItem>> released;
  // Back into the pools in reverse, so that asking again in order hands each item its own row.
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
    if (LoopListViewItem* row = it->item.Get()) {
      Release(*row, false);
      released.emplace_back(row);
    }
  }
  // The indices are copied out because the list is cleared before the provider is asked.
  for (const Shown& s : shown_) indices.push_back(s.index);
  shown_.clear();
  for (int i : indices) {
    if (LoopListViewItem* row = RequestRow(i)) shown_.push_back({i, row});
  }
  // Rows nobody took again leave the view.
  for (const Ref<LoopListViewItem>& r : released) {
    if (LoopListViewItem* row = r.Get(); row && row->itemIndex_ < 0) row->gameObject()->SetActive(false);
  }
  std::sort(shown_.begin(), shown_.end(), [](const Shown& a, const Shown& b) { return a.index < b.index; });
}

void LoopListView::RefreshItemByItemIndex(int index) {
  // An index that is not in view needs no work; the provider is asked when it scrolls in.
  auto it = std::find_if(shown_.begin(), shown_.end(), [index](const Shown& s) { return s.index == index; });
  if (it == shown_.end()) return;
  LoopListViewItem* old = it->item.Get();
  shown_.erase(it);
  // Pooled last, so a request for the same template gets this very row back.
  if (old) Release(*old, false);
  LoopListViewItem* row = RequestRow(index);
  if (row) shown_.push_back({index, row});
  // Still -1 means the provider chose another row or none, so the old one must be hidden.
  if (old && old->itemIndex_ < 0) old->gameObject()->SetActive(false);
  std::sort(shown_.begin(), shown_.end(), [](const Shown& a, const Shown& b) { return a.index < b.index; });
}

int LoopListView::ShownItemCount() const {
  return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [](const Shown& s) { return s.item.Get(); }));
}

// k counts live rows from the start of the view, not item indices: with items 4 to 6 shown, k = 0
// gives item 4.
LoopListViewItem* LoopListView::GetShownItemByIndex(int k) const {
  if (k < 0) return nullptr;
  int seen = 0;
  for (const Shown& s : shown_) {
    LoopListViewItem* row = s.item.Get();
    if (!row) continue;
    if (seen++ == k) return row;
  }
  return nullptr;
}

LoopListViewItem* LoopListView::GetShownItemByItemIndex(int index) const {
  for (const Shown& s : shown_) {
    if (s.index == index) return s.item.Get();
  }
  return nullptr;
}

// Nothing to prepare, as OnDrag works from each event's own movement.
void LoopListView::OnBeginDrag(PointerEventData& /*data*/) {}

void LoopListView::OnDrag(PointerEventData& data) {
  RectTransform* v = viewportRect();
  if (!v) return;
  Camera* camera = data.pressEventCamera();
  Vector2 now, before;
  // Both ends of the movement are converted to viewport space, so the scroll distance is in the
  // list's units even when the canvas is scaled on screen.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.position, camera, now) ||
      !RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.position - data.delta, camera, before)) {
    return;
  }
  Vector2 moved = now - before;
  // Content follows the finger: dragging up scrolls a vertical list on, dragging left a horizontal one.
  SetScrollPosition(scroll_ + (arrangement_ == Arrangement::TopToBottom ? moved.y : -moved.x));
}

// Scrolling stops with the finger; no motion carries on after the release.
void LoopListView::OnEndDrag(PointerEventData& /*data*/) {}

}  // namespace engine

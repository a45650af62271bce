/*
 * Opens screens from templates and closes them again, keyed by a view table. An open runs through
 * OpenUI: the entry joins showingList, LoadTemplate may suspend, and then the instance is placed,
 * shown and given its click handlers. A close unlists the entry first and then lets the screen
 * animate out before its object is destroyed. A close can arrive while an open is suspended or
 * from inside ShowView, so both sides share the ViewInfo: the close sets isClose, and OpenUI
 * checks it after each of these two points. Toasts take a separate path that does not touch
 * showingList.
 */
#include "framework/ui/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Resources.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/log/Debugger.h"
#include "framework/time/TimeUtil.h"
#include "framework/ui/UIServices.h"
#include "framework/ui/ViewBase.h"

namespace framework {
namespace {

constexpr std::string_view kResourcesPackage = "Resources";

const char* ParentPath(ViewType type) {
  switch (type) {
    case ViewType::Panel: return "UI/Panel";
    case ViewType::PopUp: return "UI/PopUp";
    default: return "UI/Layer";
  }
}

// Fill the parent: anchors over the whole parent, no offset, unit scale.
void FillParent(engine::GameObject* go) {
  engine::RectTransform* rt = go->GetComponent<engine::RectTransform>();
  if (!rt) rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  go->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
  go->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  rt->SetSizeDelta({0.0f, 0.0f});
}

// Accepts null and objects already destroyed, so delayed callbacks can pass whatever their Ref
// still yields.
void DestroyObject(engine::GameObject* go) {
  if (go && !go->IsDestroyed()) go->scene()->Destroy(go);
}

// Rise to local height 100 over 1 s, fade the canvas group out over 0.2 s, then go.
void PlayToastAnimation(engine::GameObject& toast) {
  engine::TweenManager& tm = engine::TweenManager::Get();
  engine::Tween seq = tm.CreateSequence();
  seq.Append(tm.LocalMoveY(toast.transform(), 100.0f, 1.0f));
  if (engine::CanvasGroup* group = toast.GetComponent<engine::CanvasGroup>()) {
    engine::Ref<engine::CanvasGroup> g = group;
    engine::Tween fade = tm.To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, 0.0f, 0.2f);
    fade.SetTarget(group);
    seq.Append(fade);
  } else {
    // Keeps the toast's lifetime at 1.2 s (1 s rise plus 0.2 s) when there is no canvas group to
    // fade.
    seq.AppendInterval(0.2f);
  }
  seq.SetTarget(&toast);
  engine::Ref<engine::GameObject> go = &toast;
  seq.OnComplete([go] { DestroyObject(go.Get()); });
}

}  // namespace

void UIManager::Init(ViewPathDictionary dic) { viewPathDic = std::move(dic); }

void UIManager::AddViewConf(const std::string& viewId, ViewConf conf) { viewPathDic[viewId] = std::move(conf); }

// Only empties the containers: no screen is closed or destroyed here, and isClose is not set on
// the dropped entries.
void UIManager::Reset() {
  viewParentDic.clear();
  viewPathDic.clear();
  showingList.clear();
}

engine::Transform* UIManager::GetViewParent(ViewType viewType) {
  // Every type other than Panel and PopUp shares the Layer slot. This matches the default branch
  // of ParentPath, so the cache key and the looked-up path agree.
  ViewType key = viewType == ViewType::Panel || viewType == ViewType::PopUp ? viewType : ViewType::Layer;
  auto it = viewParentDic.find(key);
  if (it != viewParentDic.end()) {
    if (engine::Transform* t = it->second.Get()) return t;
  }
  engine::GameObject* go = engine::GameObject::Find(ParentPath(key));
  if (!go) throw std::runtime_error(fmt::format("the scene has no layer parent '{}'", ParentPath(key)));
  viewParentDic[key] = go->transform();
  return go->transform();
}

// Scans from the oldest entry, so when LoadPopUp has opened a key twice, the earlier one is
// returned.
std::shared_ptr<ViewInfo> UIManager::GetViewInfo(std::string_view viewId) const {
  for (const auto& info : showingList) {
    if (info->ViewId == viewId) return info;
  }
  return nullptr;
}

bool UIManager::IsShowing(std::string_view viewId) const { return GetViewInfo(viewId) != nullptr; }

ViewBase* UIManager::GetViewComp(std::string_view viewId) const {
  auto info = GetViewInfo(viewId);
  return info ? info->ViewBase.Get() : nullptr;
}

engine::Task<> UIManager::LoadLayer(std::string viewId, std::optional<ViewContextData> contextData) {
  if (auto info = GetViewInfo(viewId)) {
    ViewBase* screen = info->ViewBase.Get();
    // OpenUI fills info->ViewBase only after the first ShowView returns, so a listed entry without
    // a screen is one whose open is still under way.
    if (!screen) throw std::runtime_error(fmt::format("LoadLayer: '{}' is still loading", viewId));
    screen->ShowView(viewId, contextData);
    // Changes the drawing order among siblings only; the entry keeps its old place in showingList.
    screen->transform()->SetAsLastSibling();
    Debugger::TypeLog(DebuggerType::UI, "is aleady showing layer: reopen" + viewId);
    co_return;
  }
  co_await OpenUI(std::move(viewId), ViewType::Layer, std::move(contextData));
}

engine::Task<> UIManager::LoadPanel(std::string viewId, std::optional<ViewContextData> contextData) {
  if (IsShowing(viewId)) co_return;
  co_await OpenUI(std::move(viewId), ViewType::Panel, std::move(contextData));
}

engine::Task<> UIManager::LoadPopUp(std::string viewId, std::optional<ViewContextData> contextData) {
  co_await OpenUI(std::move(viewId), ViewType::PopUp, std::move(contextData));
}

engine::Task<std::shared_ptr<const engine::TemplateAsset>> UIManager::LoadTemplate(const ViewConf& conf) {
  engine::AssetHandle handle;
  // This branch has no co_await, so a built-in template is loaded without suspending.
  if (conf.Package == kResourcesPackage) {
    handle = engine::Resources::Load(conf.Path);
  } else {
    engine::AssetPackage* package = conf.Package.empty() ? engine::AssetManager::defaultPackage()
                                                         : engine::AssetManager::TryGetPackage(conf.Package);
    if (!package) {
      throw std::runtime_error(conf.Package.empty() ? std::string("no default asset package")
                                                    : fmt::format("no asset package '{}'", conf.Package));
    }
    // Asynchronous: the open goes on in a later routine step, also when the asset is at hand.
    co_await engine::Delay(0);
    engine::AssetPackage::PendingLoad pending = package->BeginLoad(conf.Path);
    // The lambda may hold pending by reference because pending lives in the coroutine frame, which
    // outlasts the wait. FinishLoad must come after ready() turns true.
    co_await engine::WaitUntil([&pending] { return pending.ready(); });
    handle = package->FinishLoad(pending);
  }
  auto tmpl = handle.Share<engine::TemplateAsset>();
  // A failed handle supplies its own error text; a handle that did not fail but yields no template
  // gets the path message instead.
  if (!tmpl) {
    throw std::runtime_error(handle.isFailed() ? handle.error() : fmt::format("no scene template at '{}'", conf.Path));
  }
  co_return tmpl;
}

// Compares pointers, not keys, so a second popup of the same key is left alone. Removing an entry
// that is no longer listed does nothing.
void UIManager::RemoveEntry(const std::shared_ptr<ViewInfo>& info) { std::erase(showingList, info); }

engine::Task<> UIManager::OpenUI(std::string viewId, ViewType viewType, std::optional<ViewContextData> contextData) {
  auto row = viewPathDic.find(viewId);
  if (row == viewPathDic.end()) co_return;
  // A copy, because Init, AddViewConf or Reset may change the table while this coroutine is
  // suspended. LoadTemplate takes it by reference, and it stays alive in this frame.
  const ViewConf conf = row->second;

  auto info = std::make_shared<ViewInfo>();
  info->ViewId = viewId;
  info->ContextData = contextData;
  info->ViewType = viewType;
  // Listed before the first co_await, so that LoadPanel ignores a repeated request during loading
  // and CloseView can already find the entry.
  showingList.push_back(info);
  const int64_t startMs = TimeUtil::GetCurrentUTCMilliSeconds();

  // A failed open leaves neither its entry nor a half-made screen behind.
  engine::Ref<engine::GameObject> made;
  // Serves both catch blocks: if loading failed, made is still empty and nothing is destroyed.
  // RemoveEntry also copes with an entry that a close has already taken out.
  auto fail = [&](const std::exception& e) {
    RemoveEntry(info);
    DestroyObject(made.Get());
    engine::Log::Error("UIManager: cannot open '{}': {}", viewId, e.what());
  };

  std::shared_ptr<const engine::TemplateAsset> tmpl;
  try {
    tmpl = co_await LoadTemplate(conf);
  } catch (const std::exception& e) {
    fail(e);
    throw;
  }
  if (info->isClose) co_return;  // closed while it loaded

  ViewBase* screen = nullptr;
  try {
    engine::Transform* parent = GetViewParent(viewType);
    engine::GameObject* go = tmpl->value().Instantiate(*parent->gameObject()->scene(), parent);
    // Recorded before the steps below that can throw, so that fail can destroy the instance.
    made = go;
    SetLayerRecursively(go, engine::LayerMask::NameToLayer("UI"));
    FillParent(go);
    screen = go->GetComponent<ViewBase>();
    if (!screen) throw std::runtime_error(fmt::format("the template '{}' has no ViewBase", conf.Path));
    // Must precede ShowView: a hook that calls CloseView() there is matched to its entry through
    // entry_.
    screen->entry_ = info;
    screen->ShowView(viewId, contextData);
  } catch (const std::exception& e) {
    fail(e);
    throw;
  }
  // From here on GetViewComp returns the screen, LoadLayer can show it again, and CloseEntry can
  // start the closing animation itself.
  info->ViewBase = screen;
  if (info->isClose) {
    // Closed from inside its own showing: finish the close that could not start without a screen.
    CloseScreen(*screen);
    co_return;
  }
  // Runs once per opened screen and not on a repeated ShowView from LoadLayer; otherwise one click
  // would play the sound several times. Coming after ShowView, it also reaches buttons created
  // during the showing.
  addGlobalButtonClick(screen->gameObject());
  ReportPageView(conf, startMs);
}

// The source page is the second to last entry: with showingList [A, B, C], from_id is the id in
// B's row, and with a single entry it is 0. The screen is already up by now, so an exception here
// is logged and does not fail the open.
void UIManager::ReportPageView(const ViewConf& conf, int64_t startMs) {
  try {
    int32_t fromId = 0;
    if (showingList.size() >= 2) {
      const std::string& previous = showingList[showingList.size() - 2]->ViewId;
      auto it = viewPathDic.find(previous);
      if (it == viewPathDic.end()) throw std::runtime_error("no view table row for '" + previous + "'");
      fromId = it->second.id;
    }
    int64_t dur = TimeUtil::GetCurrentUTCMilliSeconds() - startMs;
    UIServices::AddLog("game_basic", {{"type", "page_view"},
                                      {"page_id", std::to_string(conf.id)},
                                      {"from_id", std::to_string(fromId)},
                                      {"dur", std::to_string(dur)}});
  } catch (const std::exception& e) {
    Debugger::TypeLog(DebuggerType::UI, std::string("open ui error:") + e.what());
  }
}

void UIManager::CloseView(std::string_view viewId) {
  auto it = std::find_if(showingList.begin(), showingList.end(),
                         [viewId](const std::shared_ptr<ViewInfo>& i) { return i->ViewId == viewId; });
  if (it == showingList.end()) {
    Debugger::TypeLog(DebuggerType::UI, fmt::format("view:{} is not opening!", viewId));
    return;
  }
  CloseEntry(it);
}

void UIManager::CloseView(ViewBase& screen) {
  // Once a screen is closing, its entry is off the list or gone, so a second call ends in the log
  // line below and does not start another closing animation.
  std::shared_ptr<ViewInfo> info = screen.entry_.lock();
  auto it = info ? std::find(showingList.begin(), showingList.end(), info) : showingList.end();
  if (it == showingList.end()) {
    Debugger::TypeLog(DebuggerType::UI, fmt::format("view:{} is not opening!", screen.viewId));
    return;
  }
  CloseEntry(it);
}

void UIManager::CloseEntry(std::vector<std::shared_ptr<ViewInfo>>::iterator it) {
  // Holds its own reference, because the erase below drops the list's one and invalidates the
  // iterator.
  std::shared_ptr<ViewInfo> info = *it;
  showingList.erase(it);
  // If the screen is not set yet, this flag is all that the close leaves behind; OpenUI sees it
  // and finishes.
  info->isClose = true;
  if (ViewBase* screen = info->ViewBase.Get()) CloseScreen(*screen);
}

// Called from ViewBase::OnDestroy. After a normal close the entry is already unlisted, and the
// removal has no effect.
void UIManager::OnScreenDestroyed(const std::shared_ptr<ViewInfo>& info) {
  // Otherwise IsShowing would stay true for the key and LoadLayer would take it as still loading.
  info->isClose = true;
  RemoveEntry(info);
}

void UIManager::CloseScreen(ViewBase& screen) {
  // Done before the animation, so clicks on the disappearing screen no longer reach any listener,
  // including the screen's own.
  removeGlobalButtonClick(screen.gameObject());
  // A Ref and not a raw pointer: the object may be destroyed by other means before the animation
  // ends, and DestroyObject then gets null.
  engine::Ref<engine::GameObject> go = screen.gameObject();
  screen.CloseAnim([go] { DestroyObject(go.Get()); });
}

void UIManager::CloseAllExceptLoading() {
  // The keys are copied first because CloseView erases from showingList. Duplicates work out by
  // count: for [A, B, A] the calls are A, B, A, where the first closes the older A and the last
  // closes the remaining one.
  std::vector<std::string> keys;
  for (const auto& info : showingList) keys.push_back(info->ViewId);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (*it != "Loading") CloseView(*it);
  }
}

void UIManager::SetLayerRecursively(engine::GameObject* obj, int layer) {
  if (!obj) return;
  obj->SetLayer(layer);
  for (engine::Transform* child : obj->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

void UIManager::addGlobalButtonClick(engine::GameObject* obj) {
  // Inactive buttons too: screens such as the HUD show most of theirs later.
  for (engine::Button* b : obj->GetComponentsInChildren<engine::Button>(true)) {
    b->onClick().AddListener(b, [this, b] { OnGlobalButtonClick(b); });
  }
}

void UIManager::removeGlobalButtonClick(engine::GameObject* obj) {
  // Removes every listener, not just the one added by addGlobalButtonClick, so it suits only a
  // screen that is going away.
  for (engine::Button* b : obj->GetComponentsInChildren<engine::Button>(true)) b->onClick().RemoveAllListeners();
}

void UIManager::OnGlobalButtonClick(engine::Button* /*button*/) {
  UIServices::PlaySound("Sounds_click", 0.0f);
  UIServices::Vibrate(20, 50);
}

void UIManager::Tip(std::string msg) {
  auto row = viewPathDic.find("MsgTip");
  if (row == viewPathDic.end()) return;
  // Loads through the built-in Resources whatever the row's Package says, so the toast appears
  // without an asynchronous wait.
  auto tmpl = engine::Resources::LoadTemplate(row->second.Path);
  if (!tmpl) {
    engine::Log::Error("UIManager.Tip: no toast template at '{}'", row->second.Path);
    return;
  }
  engine::Transform* parent = GetViewParent(ViewType::PopUp);
  engine::GameObject* toast = tmpl->value().Instantiate(*parent->gameObject()->scene(), parent);
  engine::RectTransform* rt = toast->GetComponent<engine::RectTransform>();
  if (!rt) rt = toast->AddComponent<engine::RectTransform>();
  // Anchored to the parent's centre point, unlike FillParent, and the size delta is left as the
  // template has it.
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  toast->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
  toast->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  engine::Transform* textChild = toast->transform()->Find("Text");
  engine::Text* label = textChild ? textChild->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (label) {
    label->SetText(std::move(msg));
  } else {
    // Only logged: the toast still plays without its text and is destroyed as usual.
    engine::Log::Error("UIManager.Tip: the toast '{}' has no label on its child \"Text\"", row->second.Path);
  }
  PlayToastAnimation(*toast);
}

}  // namespace framework

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/core/Singleton.h"
#include "framework/ui/ViewConf.h"
#include "framework/ui/ViewContextData.h"
#include "framework/ui/ViewInfo.h"
#include "framework/ui/ViewType.h"

namespace engine {
class Button;
class TemplateAsset;
}  // namespace engine

namespace framework {

class ViewBase;

/// Opens and closes every screen by view key.
///
/// An open request appends its entry to `showingList` at once (before the template loads) and the
/// entry stays until the screen is closed. Loading: package "Resources" synchronously from the
/// built-in folder, otherwise asynchronously from the default or the named asset package (resumed
/// in the frame's routine step). A loaded screen goes under its layer parent ("UI/Layer",
/// "UI/Panel", "UI/PopUp"), fills it, is shown through its ViewBase, its buttons (also those
/// inactive then, which the screen shows later) get the click sound and a 20 ms vibration, and its page view is logged
/// ("game_basic": "type" "page_view", "page_id", "from_id" = page id of the entry second to last in the list or 0,
/// "dur" = milliseconds since the request).
///
/// A request that fails (no template, no ViewBase on it, or ShowView failing) leaves no entry and
/// no object behind; the failure is logged and reaches an awaiting caller. A screen closed while
/// it loads is never shown. Closing removes the entry at once, strips every click listener off the
/// screen's buttons and destroys the screen after its closing animation. A screen destroyed other
/// than through a close removes its own entry. Main thread only.
class UIManager : public Singleton<UIManager> {
 public:
  /// The layer parents, looked up on first use per type (again if the cached one was destroyed).
  std::unordered_map<ViewType, engine::Ref<engine::Transform>> viewParentDic;
  /// The view table.
  ViewPathDictionary viewPathDic;
  /// Open screens in opening order.
  std::vector<std::shared_ptr<ViewInfo>> showingList;

  /// Replace the view table.
  void Init(ViewPathDictionary dic);
  /// Set one row, replacing an existing one.
  void AddViewConf(const std::string& viewId, ViewConf conf);

  /// An open key: show its screen again and bring it to the front (fails while it still loads).
  /// Otherwise open it as a layer.
  engine::Task<> LoadLayer(std::string viewId, std::optional<ViewContextData> contextData = std::nullopt);
  /// Nothing when the key is open or loading; otherwise open it as a panel.
  engine::Task<> LoadPanel(std::string viewId, std::optional<ViewContextData> contextData = std::nullopt);
  /// Always open a new popup, even when the key is open.
  engine::Task<> LoadPopUp(std::string viewId, std::optional<ViewContextData> contextData = std::nullopt);
  /// The common open sequence; a key not in the table completes with no effect.
  engine::Task<> OpenUI(std::string viewId, ViewType viewType, std::optional<ViewContextData> contextData);

  /// Close the first open entry of the key.
  void CloseView(std::string_view viewId);
  /// Close this screen's own entry (by identity, not the first of its key); nothing when it is
  /// no longer listed.
  void CloseView(ViewBase& screen);
  /// Close every entry but "Loading", from the last opened to the first.
  void CloseAllExceptLoading();
  /// An entry of the key exists (loading or shown).
  bool IsShowing(std::string_view viewId) const;
  /// The screen of the first entry of the key; null when none or still loading.
  ViewBase* GetViewComp(std::string_view viewId) const;
  /// The first entry of the key, or null.
  std::shared_ptr<ViewInfo> GetViewInfo(std::string_view viewId) const;

  /// Set the render layer of an object and of all its descendants.
  static void SetLayerRecursively(engine::GameObject* obj, int layer);

  /// A toast with the text, rising from the centre of "UI/PopUp" for 1 s, fading out over 0.2 s,
  /// then destroyed. Not an entry of showingList. Without a "MsgTip" row nothing happens; a template
  /// that cannot be loaded is logged and shows nothing.
  void Tip(std::string msg);

  /// Forget the table, the entries and the parent cache (a new scene; tests).
  void Reset();

 private:
  friend class Singleton<UIManager>;
  UIManager() = default;

  engine::Transform* GetViewParent(ViewType viewType);
  engine::Task<std::shared_ptr<const engine::TemplateAsset>> LoadTemplate(const ViewConf& conf);
  void RemoveEntry(const std::shared_ptr<ViewInfo>& info);
  void CloseEntry(std::vector<std::shared_ptr<ViewInfo>>::iterator it);
  /// The destroy hook of a screen: its entry, if still listed, goes.
  void OnScreenDestroyed(const std::shared_ptr<ViewInfo>& info);
  friend class ViewBase;
  void CloseScreen(ViewBase& screen);
  void ReportPageView(const ViewConf& conf, int64_t startMs);
  void addGlobalButtonClick(engine::GameObject* obj);
  void removeGlobalButtonClick(engine::GameObject* obj);
  void OnGlobalButtonClick(engine::Button* button);
};

}  // namespace framework

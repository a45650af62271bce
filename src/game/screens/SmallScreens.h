#pragma once

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "framework/ui/ViewBase.h"

namespace game::screens {

// The small screens: network error, map, result panel and the never-opened main view.

/// The network-error popup "NetErrView": its button runs the connectivity check again, whose
/// success closes the popup.
class NetErrView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _netBtn;

  static void RegisterFields(engine::FieldRegistry<NetErrView>& f);
  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  void OnClickNetBtn();

 private:
  engine::UIEvent<>::ListenerId netListener_ = 0;
};

/// The map layer "MapView": a picture with a close button.
class MapVew : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> btn_close;

  static void RegisterFields(engine::FieldRegistry<MapVew>& f);
  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  void OnViewDestroy() override { ViewBase::OnViewDestroy(); }
  void onCloseClick() { OnClickCloseBtn(); }

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

/// The result panel "GameOver": next level on a win, the same level again otherwise. Nothing
/// opens it in this game.
class GameOverView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> btn_next;
  engine::Ref<engine::Button> btn_again;

  static void RegisterFields(engine::FieldRegistry<GameOverView>& f);
  void OnViewAwake() override;
  void OnViewDestroy() override;
  void init();
  void updateUI();
  void OnNext();
  void OnAgain();

 private:
  engine::UIEvent<>::ListenerId nextListener_ = 0;
  engine::UIEvent<>::ListenerId againListener_ = 0;
};

/// The component of the "Main" template: a plain scene component with nothing to do; the row is
/// never opened.
class MainView : public engine::Component {};

}  // namespace game::screens

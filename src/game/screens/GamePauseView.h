#pragma once

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "framework/ui/ViewBase.h"

namespace game::screens {

/// The pause panel "GamePause": the game stays paused while it is open; each button resumes the
/// game before the panel closes.
class GamePauseView : public framework::ViewBase {
 public:
  /// Resume without restarting ("restart" type 2).
  engine::Ref<engine::Button> btn_no;
  /// Resume and play the level again from its start ("restart" type 1).
  engine::Ref<engine::Button> btn_yes;
  /// Resume.
  engine::Ref<engine::Button> btn_close;

  static void RegisterFields(engine::FieldRegistry<GamePauseView>& f);

  /// Pauses the game and connects the buttons.
  void OnViewAwake() override;
  /// Takes the buttons' listeners off.
  void OnViewDestroy() override;

  void OnNoClick();
  void OnYesClick();
  void OnCloseClick();
  void updateUI() {}

 private:
  void LogRestart(const char* type);
  engine::UIEvent<>::ListenerId noListener_ = 0;
  engine::UIEvent<>::ListenerId yesListener_ = 0;
  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

}  // namespace game::screens

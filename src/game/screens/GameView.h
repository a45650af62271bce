#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "framework/ui/ViewBase.h"
#include "game/models/GameEnums.h"

namespace game {

/// The in-game HUD (layer "Game"). The models reach it through GameModel.gameView while it exists.
class GameView : public framework::ViewBase {
 public:
  /// Leaves the vehicle; hidden during the first tutorial steps.
  engine::Ref<engine::Button> btn_home;

  /// Publishes the HUD in GameModel.gameView.
  void OnViewAwake() override;
  /// Flash the full-screen mask that blocks touches while the worker boards or leaves.
  virtual void PlayMaskAnim() {}
  /// Add `seconds` to the countdown icon of a buff type, or show the icon with them.
  virtual void AddBuff(BuffType /*type*/, int64_t /*seconds*/) {}

  // ---- Pause and sound buttons ----
  /// Opens the pause panel.
  engine::Ref<engine::Button> btn_pause;
  /// Sound on and off; its image shows the state.
  engine::Ref<engine::Button> btn_audio;

  static void RegisterFields(engine::FieldRegistry<GameView>& f);
  /// The buttons' own listeners go with the screen.
  void OnViewDestroy() override;
  void onPauseClick();
  /// Flip the sound and the music switches (each saved), then show the new state.
  engine::Task<> onAudioClick();
  /// Set the sound button's image to "GameImg_btnSoundOn" or "GameImg_btnSoundOff" once it has
  /// loaded from the default package.
  engine::Task<> refreshAudio();

 private:
  void init();
  engine::UIEvent<>::ListenerId pauseListener_ = 0;
  engine::UIEvent<>::ListenerId audioListener_ = 0;
};

}  // namespace game

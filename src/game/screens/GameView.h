#pragma once

#include "engine/core/Ref.h"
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
};

}  // namespace game

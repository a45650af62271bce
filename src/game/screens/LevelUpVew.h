#pragma once

#include "engine/core/Ref.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/ViewBase.h"

namespace game::screens {

/// The level-up panel "LevelUpView": the new account level and its one-star reward. Closing it
/// during the converter step of the tutorial turns the camera to the converter building.
class LevelUpVew : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _closeBtn;
  engine::Ref<engine::Text> _levelText;
  engine::Ref<engine::Text> _rewardStarText;

  static void RegisterFields(engine::FieldRegistry<LevelUpVew>& f);

  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  /// The base hook, then CheckGuide.
  void OnViewDestroy() override;
  /// At step 10021 with the converter (8006) open to build, a 2 s camera focus on it.
  void CheckGuide();

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

}  // namespace game::screens

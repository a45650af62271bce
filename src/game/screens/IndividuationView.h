#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "framework/ui/ItemBase.h"
#include "framework/ui/ViewBase.h"
#include "game/screens/PlayerUpgradeContent.h"

namespace game::screens {

/// The worker of the profile preview ("Item_PlayerDisplay"), standing in its rest pose in the
/// chosen skin colour.
class PlayerDisplayItem : public framework::ItemBase {
 public:
  engine::Ref<engine::Animator> _animtor;

  static void RegisterFields(engine::FieldRegistry<PlayerDisplayItem>& f);

  /// The rest pose and the chosen colour.
  void OnItemInit() override;
  /// Paint the preview worker in the chosen skin colour.
  void ChangeColor();
};

/// The profile layer "IndividuationView": the upgrade tab and the skin tab beside a 3D preview of
/// the worker. Carries the tutorial side step 10020.
class IndividuationView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _closeBtn;
  /// Tab i is button i; each has a child "Sel" marking the selected tab.
  std::vector<engine::Ref<engine::Button>> _btns;
  engine::Ref<PlayerUpgradeContent> _upgradeContent;
  engine::Ref<PlayerSkinContent> _skinContent;
  /// The preview instance, owned by the screen.
  engine::Ref<engine::GameObject> displayGo;

  static void RegisterFields(engine::FieldRegistry<IndividuationView>& f);

  /// Starts WaitViewFinish.
  void OnStartAnimComplete() override;
  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  void OnViewDestroy() override;
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;

  engine::Task<> InitPlayerDisplayGo();
  /// Mark tab `index`; 0 shows the upgrade tab, 1 the skin tab, any other only moves the marks.
  void OnClickBtnI(int index);
  /// The chosen colour on the preview and on the worker.
  void RefreshPlayerDisplayColor();
  /// Once the upgrade list has a row (checked at once, then every 0.1 s): CheckGuide.
  engine::Task<> WaitViewFinish();
  /// Side step 10020: a strong hand on the first row's star button when the stars cover it.
  void CheckGuide();

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
  std::vector<engine::UIEvent<>::ListenerId> tabListeners_;
  engine::Routine waitRoutine_;
};

}  // namespace game::screens

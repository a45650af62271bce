#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/ViewBase.h"

namespace game::screens {

/// The area-unlock panel "UnlockAreaView": the next dig depth for money or a rewarded
/// advertisement. Opened with the number of the area to unlock (the depth level + 1).
class UnlockAreaView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _adBtn;
  engine::Ref<engine::Button> _cashBtn;
  engine::Ref<engine::Button> _closeBtn;
  engine::Ref<engine::Text> _areaText;
  engine::Ref<engine::Text> _costText;
  /// The greyed cash button, shown while the money does not cover the price; child "CostText".
  engine::Ref<engine::GameObject> _grayBtn;
  /// Shown instead of every price and the advertisement at the highest depth, where nothing can be
  /// bought; may be empty.
  engine::Ref<engine::GameObject> _maxGo;
  int32_t area = 0;
  /// The price of the step from the current depth level to the next.
  int32_t cost = 0;

  static void RegisterFields(engine::FieldRegistry<UnlockAreaView>& f);

  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  /// Pay (reason 32, logged), then the depth rise; nothing when the money falls short or the depth
  /// is at its highest.
  void OnClickCashBtn();
  /// The depth rise for a rewarded advertisement (placement "Unlock_Area"), granted once.
  void OnClickAdBtn();

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
  engine::UIEvent<>::ListenerId adListener_ = 0;
  engine::UIEvent<>::ListenerId cashListener_ = 0;
};

}  // namespace game::screens

#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemBase.h"
#include "framework/ui/ViewBase.h"
#include "game/models/GameEnums.h"

namespace game::screens {

/// The turning booster model of the booster screen's preview ("Item_PropDisplay"): a child "Prop"
/// + type for every booster, each with a child "model", and the child "Camera" that draws them.
class PropDisplayItem : public framework::ItemBase {
 public:
  engine::Tween loopAnimSequence;
  engine::Ref<engine::Transform> propTrans;

  static void RegisterFields(engine::FieldRegistry<PropDisplayItem>& f);

  /// Show only the booster's child and start its bob and its turn every four seconds. A type
  /// without a child shows nothing and turns nothing.
  void ShowType(game::PropType type);
  /// The target texture of the child "Camera", or null.
  std::shared_ptr<const engine::Texture> GetRenderTexture() const;
};

/// The booster screen "PropView": a booster found on the map, offered for a rewarded
/// advertisement; closing it declines the booster.
class PropView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _closeBtn;
  engine::Ref<engine::Text> _desText;
  /// Its parent is hidden for boosters without a duration.
  engine::Ref<engine::Text> _timeText;
  engine::Ref<engine::Text> _nameText;
  engine::Ref<engine::Button> _adBtn;
  engine::Ref<engine::RawImage> _propImage;
  game::PropType _propType = game::PropType::None;
  /// The preview instance; empty until it has loaded.
  engine::Ref<engine::GameObject> displayGo;

  static void RegisterFields(engine::FieldRegistry<PropView>& f);

  /// The first parameter is the PropType; the second (the prop's life time) is not shown.
  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  void OnViewDestroy() override;
  /// Load the preview and show it (not awaited).
  engine::Task<> InitPlayerDisplayGo();
  /// A rewarded advertisement for the booster: on the reward, the booster, the close and "over" op 0.
  void OnClickAdBtn();
  /// Decline: close, then "booster" "over" op 1. Named apart from the base's close hook, which
  /// other closers call without declining anything.
  void OnClickPropCloseBtn();

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
  engine::UIEvent<>::ListenerId adListener_ = 0;
};

/// "booster" {"type": "over", "booster_id", "op"}.
void LogBoosterOver(game::PropType type, const char* op);

}  // namespace game::screens

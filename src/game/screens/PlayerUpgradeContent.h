#pragma once

#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemBase.h"

namespace game::screens {

// The two tabs of the profile screen and the rows of its star upgrades.

/// One star upgrade of an account attribute (list template "PlayerUpgradeItem").
class PlayerUpgradeItem : public framework::ItemBase {
 public:
  engine::Ref<engine::Image> _icon;
  /// The buy button; its child "Text" shows the price.
  engine::Ref<engine::Button> _starBtn;
  engine::Ref<engine::Text> _nameText;
  engine::Ref<engine::Text> _desText;
  engine::Ref<engine::Text> _levelText;
  engine::Ref<engine::GameObject> _maxGo;
  /// The greyed price shown while the stars fall short; child "Text". It has no handler.
  engine::Ref<engine::GameObject> _starGrayGo;
  int32_t attrType = 0;
  /// Stars for the step from the current level to the next.
  int32_t cost = 0;

  static void RegisterFields(engine::FieldRegistry<PlayerUpgradeItem>& f);

  void OnItemInit() override;
  void Init(int32_t attrType);
  engine::Task<> InitIcon(std::string name);
  /// Pay the stars (reason 36), raise the attribute, log "upgrade".
  void OnClickStarBtn();

 private:
  engine::UIEvent<>::ListenerId starListener_ = 0;
};

/// The upgrade tab: name, account level and experience, stars and the six star upgrades.
class PlayerUpgradeContent : public framework::ItemBase {
 public:
  engine::Ref<engine::InputField> _inputField;
  engine::Ref<engine::Text> _starText;
  engine::Ref<engine::Text> _expText;
  engine::Ref<engine::Text> _levelText;
  /// Its fill amount shows the experience within the level.
  engine::Ref<engine::Image> _levelSlider;
  engine::Ref<engine::RawImage> _rawImage;
  engine::Ref<engine::LoopListView> _loopListView;
  bool isInit = false;

  static void RegisterFields(engine::FieldRegistry<PlayerUpgradeContent>& f);

  /// Builds the tab on the first call only; activates it on every call.
  void Show();
  void UpdateStarNum();
  void UpdateLevel();
  void SetDisplayGo(engine::GameObject& go);
  engine::LoopListViewItem* OnGetItemByIndex(engine::LoopListView& list, int index);
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;

  /// The name shown when none is saved: "User_" + the first six characters of the user id, or the
  /// whole id when it is shorter.
  static std::string FallbackName(const std::string& uid);

 private:
  engine::UIEvent<const std::string&>::ListenerId endEditListener_ = 0;
};

/// The skin tab: six colour swatches, the chosen one larger.
class PlayerSkinContent : public framework::ItemBase {
 public:
  engine::Ref<engine::RawImage> _rawImage;
  /// The swatches; its first child is the template and the first swatch.
  engine::Ref<engine::Transform> _layout;
  bool isInit = false;

  static void RegisterFields(engine::FieldRegistry<PlayerSkinContent>& f);

  /// Builds the swatches on the first call only; activates the tab on every call.
  void Show();
  /// The chosen swatch's picture 56 x 56, every other 48 x 48.
  void UpdateLayoutItem();
  void SetDisplayGo(engine::GameObject& go);
};

}  // namespace game::screens

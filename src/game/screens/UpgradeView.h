#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/template/FieldRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LoopListView.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemBase.h"
#include "framework/ui/ViewBase.h"
#include "game/models/GameEnums.h"

namespace game::screens {

/// One attribute row of the upgrade screen: name, icon, level, the value now and at the next
/// level, and the next level for money, for a rewarded advertisement or, at a free first level,
/// for nothing. Rows are filled again on every "upgrade_attr"; money alone changes nothing here.
class UpgradeItem : public framework::ItemBase {
 public:
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Button> _adBtn;
  /// Its child "Text" shows the cost.
  engine::Ref<engine::Button> _cashBtn;
  /// Its child "gray" is the tutorial's grey cover.
  engine::Ref<engine::Button> _freeBtn;
  engine::Ref<engine::Text> _nameText;
  engine::Ref<engine::Text> _desText;
  engine::Ref<engine::Text> _levelText;
  engine::Ref<engine::Text> _maxGo;
  /// The grey cash button shown when money is short; its child "Text" shows the cost.
  engine::Ref<engine::GameObject> _cashGrayGo;

  game::UpgradeType upgradeType = game::UpgradeType::Vehicle;
  /// A VehicleAttributeType, PlayerAttribute or ConverterAttribute value.
  int32_t attrType = 0;
  /// The money price of the next level: UpgradeCosts of the row at the current level.
  int32_t cost = 0;

  static void RegisterFields(engine::FieldRegistry<UpgradeItem>& f);

  /// Fill the row for an attribute of a group; logs "ad_button_show" below the maximum.
  void Init(game::UpgradeType type, int32_t attr);
  void OnItemInit() override;
  void OnClickCashBtn();
  void OnClickAdBtn();
  void OnClickFreeBtn();
  /// Load the icon; it is set when it arrives and the row still exists.
  engine::Task<> InitIcon(std::string name);

  /// The grey cover of the free button.
  engine::GameObject* FreeGray() const;

 private:
  int32_t Level() const;
  int32_t MaxLevel() const;
};

/// The upgrade panel "UpgradeView", opened with an UpgradeType: one row per attribute of the
/// vehicle (four, five once the crystal drill is unlocked), the worker or the converter. It also
/// carries the tutorial's hands inside the panel.
class UpgradeView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> _closeBtn;
  engine::Ref<engine::Text> _title;
  engine::Ref<engine::LoopListView> _loopListView;
  int32_t maxCount = 0;
  game::UpgradeType upgradeTyp = game::UpgradeType::Vehicle;
  /// Every row the list handed out, each once, in first-handed-out order.
  std::vector<engine::Ref<UpgradeItem>> items;

  static void RegisterFields(engine::FieldRegistry<UpgradeView>& f);

  void OnShowView(const std::optional<framework::ViewContextData>& data) override;
  std::vector<std::string>& AddMessage() override;
  void HandleMessage(const framework::MessageBody& message) override;
  /// Starts the wait for the first row, then the tutorial check.
  void OnStartAnimComplete() override;
  engine::LoopListViewItem* OnGetItemByIndex(engine::LoopListView& list, int index);
  /// The tutorial hooks of the panel.
  void CheckGuide();

  /// The row of a group's attribute count: 4 or 5 vehicle rows, 2 of the worker and converter.
  static int32_t RowCount(game::UpgradeType type);
  /// The k-th row on screen, or null.
  UpgradeItem* ShownRow(int k) const;

 private:
  engine::Task<> WaitFirstRow();
  /// The main steps 10009 to 10012: true when the check ends there.
  bool CheckMainStep(int32_t step);
  /// The special steps of the vehicle screen (18002, 18003, 19004, 19005).
  void CheckSpecialSteps();
  /// Hide the world guide line and the arrow over the finished vehicle-upgrade building.
  static void HideWorldGuide();
  /// A weak hand on a row's shown cash button that ends and records a special step; without the
  /// button the step ends at once.
  void SpecialCashHand(int32_t step, int row);

  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

/// A second upgrade screen class with only a close button; nothing opens it.
class CarUpgradeView : public framework::ViewBase {
 public:
  engine::Ref<engine::Button> btn_close;

  static void RegisterFields(engine::FieldRegistry<CarUpgradeView>& f);
  void OnViewAwake() override;
  void OnViewDestroy() override;
  void CheckGuide() {}

 private:
  engine::UIEvent<>::ListenerId closeListener_ = 0;
};

}  // namespace game::screens

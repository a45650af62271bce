#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// A sale point's money pile: the truck payments waiting for the worker, shown as stacked money
/// items under `moneyParent`. The level template sets the parent and the grid.
class MoneyTrigger : public StayTriggerComp {
 public:
  /// Parent of the shown money items; its children are the pile.
  engine::Ref<engine::Transform> moneyParent;
  int32_t gridWidth = 6;
  int32_t gridHeight = 6;
  /// Money waiting in the pile.
  int32_t addMoneyNum = 0;
  /// Most money items shown.
  int32_t showMax = 90;

  static void RegisterFields(engine::FieldRegistry<MoneyTrigger>& f);

  /// How many pieces the pile shows; arrives with the money piles.
  virtual void Init() {}
  /// Put stored money back on the pile; arrives with the money piles.
  virtual void addMoney(int32_t /*num*/) {}
};

}  // namespace game

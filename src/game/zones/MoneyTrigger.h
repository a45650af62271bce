#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/zones/StayTriggerComp.h"

namespace game {

/// A sale point's money pile: the truck payments waiting for the worker, shown as stacked money
/// items under `moneyParent` (each payment shows its own tens, up to `showMax` items). Standing in
/// it for the stay time credits the whole amount; the items fly to the worker and go back to their
/// pool. The raw point's pile (type 5) and the processed point's (type 13) keep their amounts in
/// the save; any other pile keeps it only for the level.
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

  /// The layers shown (parameter 11) x the grid; without the parameter `showMax` stays.
  virtual void Init();
  /// Add a payment: the amount grows and is saved, and the pile shows val div 10 more items while
  /// it holds fewer than `showMax`. Zero or less changes nothing.
  virtual void addMoney(int32_t val);
  /// Credit the waiting amount to the player (reason 1) and fly the items to the worker.
  void recieveMoney();

  /// The local position of money item `index` on a `gridWidth` x `gridHeight` pile.
  static engine::Vector3 MoneySlot(int32_t index, int32_t gridWidth, int32_t gridHeight);

 protected:
  void OnStayTimeReached() override;

 private:
  void SaveAmount();
};

}  // namespace game

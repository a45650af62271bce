#pragma once

#include "game/zones/SalePoint.h"

namespace game {

/// The raw-ore sale point.
class SaleTrigger : public SalePoint {
 public:
  SaleTrigger();
  static void RegisterFields(engine::FieldRegistry<SaleTrigger>& f) { RegisterSaleFields(f); }
};

}  // namespace game

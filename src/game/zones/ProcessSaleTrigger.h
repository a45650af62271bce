#pragma once

#include "game/zones/SalePoint.h"

namespace game {

/// The processed-ore sale point.
class ProcessSaleTrigger : public SalePoint {
 public:
  ProcessSaleTrigger();
  static void RegisterFields(engine::FieldRegistry<ProcessSaleTrigger>& f) { RegisterSaleFields(f); }
};

}  // namespace game

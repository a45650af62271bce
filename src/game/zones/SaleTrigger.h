#pragma once

#include "game/zones/SalePoint.h"

namespace game {

/// The raw-ore sale point.
class SaleTrigger : public SalePoint {
 public:
  SaleTrigger();
};

}  // namespace game

#pragma once

#include "game/zones/SalePoint.h"

namespace game {

/// The processed-ore sale point.
class ProcessSaleTrigger : public SalePoint {
 public:
  ProcessSaleTrigger();
};

}  // namespace game

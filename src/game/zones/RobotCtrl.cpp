#include "game/zones/RobotCtrl.h"

namespace game {

void RobotCtrl::RegisterFields(engine::FieldRegistry<RobotCtrl>& f) {
  f.Field("id", &RobotCtrl::id)
      .Field("carryOreParent", &RobotCtrl::carryOreParent)
      .Field("maxCarryOreCount", &RobotCtrl::maxCarryOreCount)
      .Field("isCarrying", &RobotCtrl::isCarrying);
}

}  // namespace game

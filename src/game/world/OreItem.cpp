#include "game/world/OreItem.h"

namespace game {

void OreItem::RegisterFields(engine::FieldRegistry<OreItem>& f) {
  f.Field("id", &OreItem::id)
      .Field("oreType", &OreItem::oreType)
      .Field("processOut", &OreItem::processOut)
      .Field("isCheckingStop", &OreItem::isCheckingStop)
      .Field("stopThreshold", &OreItem::stopThreshold)
      .Field("stopTime", &OreItem::stopTime)
      .Field("requiredStopTime", &OreItem::requiredStopTime)
      .Field("rb", &OreItem::rb)
      .Field("collider", &OreItem::collider)
      .Field("salePrice", &OreItem::salePrice);
}

}  // namespace game

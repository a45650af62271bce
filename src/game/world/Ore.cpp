#include "game/world/Ore.h"

namespace game {

void Ore::RegisterFields(engine::FieldRegistry<Ore>& f) {
  f.Field("id", &Ore::id)
      .Field("oreType", &Ore::oreType)
      .Field("isCrystal", &Ore::isCrystal)
      .Field("oreItemBirth", &Ore::oreItemBirth)
      .Field("modelParent", &Ore::modelParent)
      .Field("triggerStayTime", &Ore::triggerStayTime)
      .Field("maxTriggerTimes", &Ore::maxTriggerTimes)
      .Field("hp", &Ore::hp)
      .Field("drillTag", &Ore::drillTag)
      .Field("showDebugInfo", &Ore::showDebugInfo)
      .Field("currentStayTime", &Ore::currentStayTime)
      .Field("curTriggerTimes", &Ore::curTriggerTimes)
      .Field("isPlayerInside", &Ore::isPlayerInside)
      .Field("playerCollider", &Ore::playerCollider)
      .Field("curHp", &Ore::curHp);
}

void Ore::ResetModel() {
  if (!modelParent) return;
  for (int i = 0; i < modelParent->childCount(); ++i)
    modelParent->GetChild(i)->gameObject()->SetActive(i >= curTriggerTimes);
}

}  // namespace game

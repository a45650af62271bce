#include "game/zones/MoneyTrigger.h"

namespace game {

void MoneyTrigger::RegisterFields(engine::FieldRegistry<MoneyTrigger>& f) {
  RegisterBaseFields(f);
  f.Field("moneyParent", &MoneyTrigger::moneyParent)
      .Field("gridWidth", &MoneyTrigger::gridWidth)
      .Field("gridHeight", &MoneyTrigger::gridHeight)
      .Field("addMoneyNum", &MoneyTrigger::addMoneyNum)
      .Field("showMax", &MoneyTrigger::showMax);
}

}  // namespace game

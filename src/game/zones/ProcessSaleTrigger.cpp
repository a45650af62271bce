#include "game/zones/ProcessSaleTrigger.h"

#include "game/models/GameModel.h"

namespace game {

namespace {
const sale::SaleValues kProcessedSale{true,
                                      SaveTriggerType::ProcessSale,
                                      SaveTriggerType::ProcessSaleRemain,
                                      SaveTriggerType::ProcessOut,
                                      GameModel::kProcessedOreSpacing,
                                      true};
}  // namespace

ProcessSaleTrigger::ProcessSaleTrigger() : SalePoint(kProcessedSale) {}

}  // namespace game

#include "game/zones/ProcessSaleTrigger.h"

#include "game/zones/SaleTransfer.h"

namespace game {

namespace {
const sale::SaleValues kProcessedSale{true,
                                      SaveTriggerType::ProcessSale,
                                      SaveTriggerType::ProcessSaleRemain,
                                      SaveTriggerType::ProcessOut,
                                      GameModel::kProcessedOreSpacing,
                                      true};
}

void ProcessSaleTrigger::refreshTextProgress() { sale::RefreshLabel(*this, kProcessedSale); }
void ProcessSaleTrigger::saleCollectOre(RobotCtrl* robot) { sale::SaleCollectOre(*this, robot, kProcessedSale); }
void ProcessSaleTrigger::saleRemainCollcetOre() { sale::SaleRemainCollectOre(*this, kProcessedSale); }

}  // namespace game

#include "game/zones/SaleTrigger.h"

#include "game/zones/SaleTransfer.h"

namespace game {

namespace {
const sale::SaleValues kRawSale{
    false, SaveTriggerType::Sale, SaveTriggerType::SaleRemain, SaveTriggerType::Collect, GameModel::kRawOreSpacing,
    false};
}

void SaleTrigger::refreshTextProgress() { sale::RefreshLabel(*this, kRawSale); }
void SaleTrigger::saleCollectOre(RobotCtrl* robot) { sale::SaleCollectOre(*this, robot, kRawSale); }
void SaleTrigger::saleRemainCollcetOre() { sale::SaleRemainCollectOre(*this, kRawSale); }

}  // namespace game

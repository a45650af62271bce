#include "game/zones/SaleTrigger.h"

#include "game/models/GameModel.h"

namespace game {

namespace {
const sale::SaleValues kRawSale{
    false, SaveTriggerType::Sale, SaveTriggerType::SaleRemain, SaveTriggerType::Collect, GameModel::kRawOreSpacing,
    false};
}  // namespace

SaleTrigger::SaleTrigger() : SalePoint(kRawSale) {}

}  // namespace game

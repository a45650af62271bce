/*
 * Supplies the processed-ore settings to the shared sale logic of `SalePoint`; no behaviour is
 * added here.
 */
#include "game/zones/ProcessSaleTrigger.h"

#include "game/models/GameModel.h"

namespace game {

namespace {
// The drive in ends at x = -3, where the drive out begins, so the two moves join without a jump.
const sale::SaleValues kProcessedSale{
    .processed = true,
    .truck = SaveTriggerType::ProcessSale,
    .remain = SaveTriggerType::ProcessSaleRemain,
    .source = SaveTriggerType::ProcessOut,
    .spacing = GameModel::kProcessedOreSpacing,
    .labelFirst = true,
    .arriveFrom = {-20.0f, 0.0f, 0.0f},
    .arriveToX = -3.0f,
    .departFrom = {-3.0f, 0.0f, 0.0f},
    .departToX = -20.0f,
    .pause = 1.0f,
    .scriptedCapacities = false,
    .building = ToInt(BuildType::ProcessSale),
    .sellGoodsQuest = false,
    .guideStep = 10026,
};
}  // namespace

ProcessSaleTrigger::ProcessSaleTrigger() : SalePoint(kProcessedSale) {}

}  // namespace game

/*
 * Configures the shared sale point for raw ore; the behaviour itself comes from SalePoint.
 */
#include "game/zones/SaleTrigger.h"

#include "game/models/GameModel.h"

namespace game {

namespace {
// SalePoint keeps a reference to these values, so they must outlive the points that use them,
// which namespace scope provides.
const sale::SaleValues kRawSale{
    .processed = false,
    .truck = SaveTriggerType::Sale,
    .remain = SaveTriggerType::SaleRemain,
    .source = SaveTriggerType::Collect,
    .spacing = GameModel::kRawOreSpacing,
    .labelFirst = false,
    .arriveFrom = {-20.0f, 0.0f, -3.0f},
    .arriveToX = 0.0f,
    .departFrom = {0.0f, 0.0f, -3.0f},
    .departToX = 20.0f,
    .pause = 2.0f,
    .scriptedCapacities = true,
    .building = ToInt(BuildType::Sale),
    .sellGoodsQuest = true,
    .guideStep = 10007,
};
}  // namespace

SaleTrigger::SaleTrigger() : SalePoint(kRawSale) {}

}  // namespace game

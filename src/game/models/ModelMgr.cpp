/*
 * Builds, hands out and tears down the models, using each unique_ptr as its own ready flag. Init
 * fills the pointers one by one and gives the storage model its config lookup; the accessors pass
 * through Checked, which turns a null pointer into a logic_error. Because task_ is filled last and
 * emptied first, IsInited is false while Init or Reset is part way through.
 */
#include "game/models/ModelMgr.h"

#include <stdexcept>

#include "config/ConfigManager.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/DailyQuestModel.h"
#include "game/models/GameModel.h"
#include "game/models/PlayerModel.h"
#include "game/models/TaskModel.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

template <typename T>
T& Checked(const std::unique_ptr<T>& model, const char* name) {
  if (!model) throw std::logic_error(std::string("ModelMgr.") + name + " used before ModelMgr.Init");
  return *model;
}

// The status must be read before the cost: an unloaded table and an unknown id both give 0, just
// as a row with Costs 0 does.
Model::BuildingCost LookUpBuildingCost(int32_t buildId) {
  const auto& config = config::ConfigManager::Instance();
  if (!config.tablesLoaded()) return {Model::BuildingCost::Status::TablesNotLoaded, 0};
  const config::BuildingConfigItem* row = config.GetBuildingConfig(buildId);
  if (!row) return {Model::BuildingCost::Status::NoRow, 0};
  return {Model::BuildingCost::Status::Found, row->Costs};
}

}  // namespace

// Defined here because unique_ptr needs the complete model types to delete them.
ModelMgr::ModelMgr() = default;
ModelMgr::~ModelMgr() = default;

void ModelMgr::Init() {
  // On a repeated Init this destroys the old models, so references taken from the accessors
  // earlier dangle.
  Reset();
  // Each model is stored before the next is made: later constructors reach earlier models here.
  storage_ = std::make_unique<Model::StorageModel>();
  storage_->SetBuildingCostLookup(LookUpBuildingCost);
  common_ = std::make_unique<CommonModel>();
  currency_ = std::make_unique<CurrencyModel>();
  player_ = std::make_unique<PlayerModel>();
  game_ = std::make_unique<GameModel>();
  dailyQuest_ = std::make_unique<DailyQuestModel>();
  task_ = std::make_unique<TaskModel>();
}

void ModelMgr::Reset() {
  // reset() nulls the pointer before deleting, so a model's destructor can reach older models here
  // but not itself.
  task_.reset();
  dailyQuest_.reset();
  game_.reset();
  player_.reset();
  currency_.reset();
  common_.reset();
  storage_.reset();
}

CommonModel& ModelMgr::Common() const { return Checked(common_, "Common"); }
GameModel& ModelMgr::Game() const { return Checked(game_, "Game"); }
Model::StorageModel& ModelMgr::Storage() const { return Checked(storage_, "Storage"); }
CurrencyModel& ModelMgr::Currency() const { return Checked(currency_, "Currency"); }
PlayerModel& ModelMgr::Player() const { return Checked(player_, "Player"); }
TaskModel& ModelMgr::Task() const { return Checked(task_, "Task"); }
DailyQuestModel& ModelMgr::DailyQuest() const { return Checked(dailyQuest_, "DailyQuest"); }

}  // namespace game

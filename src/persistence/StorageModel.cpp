/*
 * Implements the save model operations that take more than one read or write: the building list
 * with its table-based defaults, the list edits and the choice of a robot by id. An edit changes
 * the cached list in place and passes that same object to its setter, which then skips the copy
 * and saves the whole list. Building access goes through LoadBuildings(); while it has no list,
 * reads get a temporary one and changes are refused.
 */
#include "persistence/StorageModel.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Model {
namespace {

using persistence::BuildingState;

// The buildings of a new save, in this order; building 8008 has no entry until it is set.
struct DefaultBuilding {
  int32_t type;
  int32_t state;
};
// Pairs of type and state. The money is left out because it comes from the building table.
constexpr DefaultBuilding kDefaultBuildings[] = {
    {8001, 4}, {8004, 1}, {8003, 1}, {8005, 1}, {8006, 1}, {8002, 4}, {8007, 1}, {8009, 1},
};

}  // namespace

// All or nothing: if the tables turn out not to be loaded at any entry, the whole list is dropped,
// so LoadBuildings() cannot cache one with missing prices.
std::optional<std::vector<BuildingState>> StorageModel::DefaultBuildings() {
  std::vector<BuildingState> list;
  list.reserve(std::size(kDefaultBuildings));
  for (const auto& b : kDefaultBuildings) {
    // Without a lookup, the default BuildingCost counts as TablesNotLoaded, so the next line
    // returns at the first building.
    BuildingCost cost = buildingCosts_ ? buildingCosts_(b.type) : BuildingCost{};
    if (cost.status == BuildingCost::Status::TablesNotLoaded) return std::nullopt;
    if (cost.status == BuildingCost::Status::NoRow) {
      // A missing row means nothing is owed: the building can still be shown and finished.
      engine::Log::Error("StorageModel: building {} has no row in the building table; its money is 0", b.type);
    }
    // With costs of 500, building 8004 becomes {8004, 1, 500}; without a row it becomes {8004, 1,
    // 0}.
    list.emplace_back(b.type, b.state, cost.status == BuildingCost::Status::Found ? cost.costs : 0);
  }
  return list;
}

// Tries the cache, then the store, then the defaults. A null result is not remembered, so a later
// call tries again once the tables are loaded.
std::vector<BuildingState>* StorageModel::LoadBuildings() {
  if (BuildingStates_) return &*BuildingStates_;
  // Read with "nothing" as the default, so that the default list (which needs the table) is made
  // only when nothing usable is stored.
  auto stored = persistence::CustomPrefesUtil::GetCommonData<std::optional<std::vector<BuildingState>>>(
      persistence::keys::BuildingStates.name, std::nullopt);
  // Tests whether a list came back, not whether it has entries: an empty list is kept and does not
  // bring in the defaults.
  if (stored) {
    BuildingStates_ = std::move(*stored);
  } else if (auto defaults = DefaultBuildings()) {
    BuildingStates_ = std::move(*defaults);
  } else {
    return nullptr;
  }
  return &*BuildingStates_;
}

std::vector<BuildingState>& StorageModel::BuildingStates() {
  if (auto* list = LoadBuildings()) return *list;
  engine::Log::Error("StorageModel: BuildingStates read before the configuration tables are loaded");
  // Rebuilt on each such call, so edits to the list handed out before are lost and pointers into
  // it become invalid.
  uncachedBuildings_.clear();
  for (const auto& b : kDefaultBuildings) uncachedBuildings_.emplace_back(b.type, b.state, 0);
  return uncachedBuildings_;
}

std::vector<BuildingState>* StorageModel::BuildingsForChange(const char* operation, int32_t buildId) {
  if (auto* list = LoadBuildings()) return list;
  engine::Log::Error("StorageModel: {}({}) before the configuration tables are loaded; nothing changed", operation,
                     buildId);
  return nullptr;
}

// Writing through the result changes memory only; SetBuildingStates() must follow to save it.
BuildingState* StorageModel::GetBuildingState(int32_t buildId) {
  auto& list = BuildingStates();
  auto it = std::find_if(list.begin(), list.end(), [&](const BuildingState& b) { return b.Type == buildId; });
  return it == list.end() ? nullptr : &*it;
}

// A result of 0 does not tell a missing entry from one whose State is 0.
int32_t StorageModel::GetBuildingStateV(int32_t buildId) {
  const BuildingState* entry = GetBuildingState(buildId);
  return entry ? entry->State : 0;
}

void StorageModel::SetBuildingState(int32_t buildId, int32_t state) {
  auto* list = BuildingsForChange("SetBuildingState", buildId);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const BuildingState& b) { return b.Type == buildId; });
  if (it != list->end()) {
    it->State = state;
  } else {
    // The tables can still be unloaded here, because a list read from the store does not need
    // them.
    BuildingCost cost = buildingCosts_ ? buildingCosts_(buildId) : BuildingCost{};
    if (cost.status == BuildingCost::Status::TablesNotLoaded) {
      engine::Log::Error(
          "StorageModel: SetBuildingState({}) before the configuration tables are loaded; nothing changed", buildId);
      return;
    }
    if (cost.status == BuildingCost::Status::NoRow)
      engine::Log::Error("StorageModel: building {} has no row in the building table; its money is 0", buildId);
    list->emplace_back(buildId, state, cost.status == BuildingCost::Status::Found ? cost.costs : 0);
  }
  SetBuildingStates(*list);
}

// Needs no price lookup, so it works on a stored list even before the tables are loaded.
void StorageModel::SetBuildingMoney(int32_t buildId, int32_t money) {
  auto* list = BuildingsForChange("SetBuildingMoney", buildId);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const BuildingState& b) { return b.Type == buildId; });
  if (it == list->end()) return;
  it->BuildMoney = money;
  SetBuildingStates(*list);
}

bool StorageModel::hasGuideSpecialStep(int32_t step) {
  const auto& steps = guideSpecialSteps();
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

void StorageModel::addGuideSpecialStep(int32_t step) {
  if (hasGuideSpecialStep(step)) return;
  auto& steps = guideSpecialSteps();
  steps.push_back(step);
  SetguideSpecialSteps(steps);
}

// Returns a copy, unlike robot1() to robot4(): changes to it take effect only through
// SetRobotProperty().
persistence::RobotProperty StorageModel::GetRobotProperty(int32_t id) {
  switch (id) {
    case 1: return robot1();
    case 2: return robot2();
    case 3: return robot3();
    case 4: return robot4();
    default: return {};
  }
}

void StorageModel::SetRobotProperty(int32_t id, const persistence::RobotProperty& data) {
  switch (id) {
    case 1: Setrobot1(data); break;
    case 2: Setrobot2(data); break;
    case 3: Setrobot3(data); break;
    case 4: Setrobot4(data); break;
    default: break;
  }
}

void StorageModel::UpdateOreList(int32_t id, int32_t step) {
  auto& list = OreList();
  auto it = std::find_if(list.begin(), list.end(), [&](const persistence::OreInfo& o) { return o.Id == id; });
  if (it == list.end()) return;
  it->Step = step;
  SetOreList(list);
}

void StorageModel::RemoveOreList(int32_t id) {
  auto& list = OreList();
  // The erased count decides the save, so an unknown id causes no file write.
  if (std::erase_if(list, [&](const persistence::OreInfo& o) { return o.Id == id; }) > 0) SetOreList(list);
}

// Ids are not checked for duplicates: with two equal ids, UpdateOreList() changes the first and
// RemoveOreList() removes both. Appending can also move the list's elements, so pointers into it
// must not be kept.
void StorageModel::AddOreList(const persistence::OreInfo* info) {
  if (!info) return;
  auto& list = OreList();
  list.push_back(*info);
  SetOreList(list);
}

void StorageModel::RemoveOreItemList(int32_t id) {
  auto& list = OreItemList();
  if (std::erase_if(list, [&](const persistence::OreItemInfo& o) { return o.Id == id; }) > 0) SetOreItemList(list);
}

void StorageModel::AddOreItemList(const persistence::OreItemInfo* info) {
  // Position is optional and must be tested before Z is read. A Z of 0.0 is rejected, 0.1 is
  // accepted.
  if (!info || !info->Position || info->Position->Z <= 0.0) return;
  auto& list = OreItemList();
  list.push_back(*info);
  SetOreItemList(list);
}

}  // namespace Model

// Buildings, the ore areas and the crystal head, and the assistants and their robots.
#include <algorithm>
#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/time/TimeUtil.h"
#include "game/buff/SuperAssitantBuff.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/zones/RobotCtrl.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"
#include "resources/ResManager.h"

namespace game {
namespace {

// Keeps building and crystal progress in the storage model and brings the level's robots in and
// out. A building or crystal change goes to storage first and is announced as a game event after
// that, with building changes also logged for analytics. Robots are made by one coroutine,
// SpawnRobot, which waits for a template to load, checks that the robot still has a place, and
// adds it to Robots or SuperRobots. The unlock methods mark the record first and then ask for the
// robot.
std::string Now() { return std::to_string(framework::TimeUtil::GetCurrentUTCMilliSeconds()); }

// Destruction goes through the scene the object belongs to. Null, or an object with no scene, is
// passed over, so callers need no check of their own.
void DestroyObject(engine::GameObject* obj) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}

// True while a super assistant buff for this robot id is attached.
bool SuperRobotWanted(int32_t robotId) {
  // Read from the live buff list on each call, so the answer turns false once the buff has left
  // the list.
  for (const auto& buff : Models().Game().buffMgr.buffs()) {
    const auto* super = dynamic_cast<const SuperAssitantBuff*>(buff.get());
    if (super && super->robotId == robotId) return true;
  }
  return false;
}

// Loads a robot template and stands it at birth point `birthIndex`; empty when the template is
// missing, the level went while it loaded, or the robot is no longer wanted.
engine::Task<engine::Ref<RobotCtrl>> SpawnRobot(std::string location, int32_t birthIndex, int32_t robotId, bool super) {
  // The board is remembered before the wait, so the one in place after the load can be compared
  // with it.
  engine::Ref<GameBoard> board = Models().Game().gameBoard;
  // The arguments are taken by value because the coroutine keeps them across this wait; a
  // reference to the string built in GenRobot would be dangling by then.
  engine::Ref<engine::GameObject> obj = co_await resources::ResManager::Instance().LoadGameobject(location);
  if (!obj) co_return nullptr;
  GameModel& game = Models().Game();
  // The level may have been replaced meanwhile, and a super robot's buff may have ended: the
  // object made for them goes.
  if (!board || game.gameBoard != board || !board->robotsParent || !board->robotsBirths ||
      (super && !SuperRobotWanted(robotId))) {
    DestroyObject(obj.Get());
    co_return nullptr;
  }
  // Birth points count from 0: with three children, 0 to 2 give a point, while -1 or 3 give null
  // and end the spawn below.
  engine::Transform* birth = birthIndex >= 0 && birthIndex < board->robotsBirths->childCount()
                                 ? board->robotsBirths->GetChild(birthIndex)
                                 : nullptr;
  RobotCtrl* robot = obj->GetComponent<RobotCtrl>();
  // Either lack ends the spawn. When both are missing, the log names the birth point.
  if (!birth || !robot) {
    engine::Log::Error("{}: {}", location, birth ? "the template has no RobotCtrl" : "no birth point for it");
    DestroyObject(obj.Get());
    co_return nullptr;
  }
  obj->transform()->SetParent(board->robotsParent.Get(), true);
  obj->transform()->SetPositionAndRotation(birth->position(), birth->rotation());
  // Init comes before the list entry, so a robot added here is already set up when other code
  // walks the list.
  robot->Init(robotId, birth->position());
  (super ? game.SuperRobots : game.Robots).emplace_back(robot);
  co_return engine::Ref<RobotCtrl>(robot);
}

}  // namespace

// ---- Buildings -----------------------------------------------------------------------------

void GameModel::SetBuildingState(int32_t buildId, int32_t state) {
  // Setting the state a building already has passes the read-back check too, so it is announced
  // and logged again.
  auto& storage = Models().Storage();
  storage.SetBuildingState(buildId, state);
  // A change the save refused (tables not loaded) is not announced.
  if (storage.GetBuildingStateV(buildId) != state) return;
  // The event carries the building but not its state; listeners that call GetBuildingState get the
  // new one, as storage is already written.
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_Build_State,
                                                    {std::any(static_cast<BuildType>(buildId))});
  const std::string id = std::to_string(buildId);
  const std::string after = std::to_string(state);
  // The value before the change is taken as one step lower, not read from storage: state 3 logs
  // numeric 2 and after_numeric 3.
  platform::LogMgr::Instance().AddLog("build", platform::StringDictionary{{"type", "build_change"},
                                                                          {"event_time", Now()},
                                                                          {"build_id", id},
                                                                          {"build_after_change", after},
                                                                          {"build_level", after},
                                                                          {"subbuild_after_change", "1"},
                                                                          {"subbuild_id", "1"},
                                                                          {"subbuild_level", "1"},
                                                                          {"change_type", "1"},
                                                                          {"numeric", std::to_string(state - 1)},
                                                                          {"after_numeric", after}});
  // Reaching Finish therefore writes two entries, the change and then the unlock.
  if (state != ToInt(BuildState::Finish)) return;
  platform::LogMgr::Instance().AddLog("build", platform::StringDictionary{{"type", "build_unlock"},
                                                                          {"event_time", Now()},
                                                                          {"build_id", id},
                                                                          {"build_level", "4"},
                                                                          {"subbuild_id", "1"},
                                                                          {"subbuild_level", "1"}});
}

int32_t GameModel::GetBuildingState(int32_t buildId) { return Models().Storage().GetBuildingStateV(buildId); }

// The stored level itself counts as unlocked: with 3 stored, levels 1 to 3 pass and 4 does not.
bool GameModel::IsOreLevelUnlock(int32_t oreLevel) { return Models().Storage().ores_level() >= oreLevel; }

bool GameModel::IsCrystalUnlock() { return Models().Storage().IsCrystalUnlock(); }

// Stored before the event goes out, so a listener that calls IsCrystalUnlock sees the new value.
void GameModel::UnlockCrystal() {
  Models().Storage().SetIsCrystalUnlock(true);
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Crystal_Unlock);
}

// ---- Assistants ----------------------------------------------------------------------------

engine::Task<engine::Ref<RobotCtrl>> GameModel::UnlockAssistant(int32_t id, int32_t costTyp, int32_t costNum) {
  persistence::RobotProperty record = GetAssitantProperty(id);
  record.unlock = true;
  SetAssitantProperty(id, record);
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::UPGRADE_ATTR);
  LogHireAsst(id, costTyp, costNum);
  // By now the record, the event and the hire log are done, so a failed load gives an empty result
  // but leaves the assistant unlocked.
  co_return co_await Models().Game().GenRobot(id);
}

// Robot ids are one ahead of birth points: id 2 loads Robot_Robot2 and stands at point 1. Id 0
// would ask for point -1 and get no robot.
engine::Task<engine::Ref<RobotCtrl>> GameModel::GenRobot(int32_t id) {
  return SpawnRobot("Robot_Robot" + std::to_string(id), id - 1, id, false);
}

// Super robots share one template and birth point 0, whatever their id. The id serves for the buff
// check and for RemoveSuperRobot.
engine::Task<engine::Ref<RobotCtrl>> GameModel::GenSuperRobot(int32_t id) {
  return SpawnRobot("Robot_SuperRobot", 0, id, true);
}

// Walks from the back and removes each entry with this id, so several go in one call. Empty
// entries are stepped over and stay.
void GameModel::RemoveSuperRobot(int32_t id) {
  for (auto it = SuperRobots.rbegin(); it != SuperRobots.rend();) {
    RobotCtrl* robot = it->Get();
    if (robot && robot->id == id) {
      DestroyObject(robot->gameObject());
      // A reverse iterator's base lies one past its element, so next(it).base() is the element
      // itself. Wrapping the result of erase continues with the element before it: in A, B, C,
      // erasing B leads on to A.
      it = decltype(it)(SuperRobots.erase(std::next(it).base()));
    } else {
      ++it;
    }
  }
}

// Works on storage directly. A robot already unlocked gives an empty result and no spawn, so a
// repeated call does not add a second one.
engine::Task<engine::Ref<RobotCtrl>> GameModel::UnlockRobot(int32_t id) {
  auto& storage = Models().Storage();
  persistence::RobotProperty record = storage.GetRobotProperty(id);
  if (record.unlock) co_return nullptr;
  record.unlock = true;
  storage.SetRobotProperty(id, record);
  co_return co_await Models().Game().GenRobot(id);
}

}  // namespace game

/*
 * Drives one robot through a cycle of walking, working and asking for work. A task picks the first
 * leg, each leg sets a moving state and a destination, and the frame update polls the agent until
 * it has arrived. Arrival starts the matching work routine, which transfers ore through the game
 * model, waits, and then chooses the next leg or goes idle. `CurrentState` ties these together: it
 * decides which routine an arrival starts and keeps a routine from starting twice. The body is
 * fetched again after a wait, since it may be gone by then.
 */
#include "game/zones/RobotBehavior.h"

#include <algorithm>

#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/zones/CollectCollider.h"
#include "game/zones/ProcessCollider.h"
#include "game/zones/ProcessSaleTrigger.h"
#include "game/zones/RobotManager.h"
#include "game/zones/SaleTrigger.h"

namespace game {
namespace {

// Every work step waits this long, in game time.
constexpr double kWorkWait = 1.0;
// Squared agent speed under which a robot with a path counts as standing.
constexpr float kArrivedSqrSpeed = 0.1f;

// The point lookups below all start here, so without models or a board they give null. A null
// point still changes the robot's state in `SendTo`, but the body gets no new destination.
GameBoard* Board() { return Models().IsInited() ? Models().Game().gameBoard.Get() : nullptr; }

engine::Transform* CollectPoint() {
  GameBoard* b = Board();
  CollectCollider* zone = b ? b->CollectArea.Get() : nullptr;
  return zone ? zone->robotTarget.Get() : nullptr;
}

engine::Transform* RawSalePoint() {
  GameBoard* b = Board();
  ::game::SaleTrigger* zone = b ? b->SaleTrigger.Get() : nullptr;
  return zone ? zone->robotTarget.Get() : nullptr;
}

engine::Transform* ProcessSalePoint() {
  GameBoard* b = Board();
  ::game::ProcessSaleTrigger* zone = b ? b->ProcessSaleTrigger.Get() : nullptr;
  return zone ? zone->robotTarget.Get() : nullptr;
}

engine::Transform* ConverterInputPoint() {
  GameBoard* b = Board();
  ::game::ProcessCollider* c = b ? b->ProcessCollider.Get() : nullptr;
  ProcessInputTrigger* zone = c ? c->ProcessInputTrigger.Get() : nullptr;
  return zone ? zone->robotTarget.Get() : nullptr;
}

engine::Transform* ConverterOutputPoint() {
  GameBoard* b = Board();
  ::game::ProcessCollider* c = b ? b->ProcessCollider.Get() : nullptr;
  ProcessOutTrigger* zone = c ? c->ProcessOutTrigger.Get() : nullptr;
  return zone ? zone->robotTarget.Get() : nullptr;
}

// Some carried item becomes something at the converter.
bool CarriesConvertible(const RobotCtrl& body) {
  return std::any_of(body.carryOre.begin(), body.carryOre.end(),
                     [](const engine::Ref<OreItem>& item) { return item && item->processOut != OreType::None; });
}

}  // namespace

void RobotBehavior::Start() {
  ctrl = GetComponent<RobotCtrl>();
  if (!ctrl) engine::Log::Error("robot {}: no body on its object", gameObject()->name());
  RobotManager* registry = RobotManager::Instance.Get();
  if (!registry) {
    engine::Log::Error("robot {}: no robot registry in the level", gameObject()->name());
    return;
  }
  // Registered before tasks are handed out, so that this robot is already known to the registry
  // when it assigns them.
  registry->RegisterRobot(this);
  registry->AssignTask();
}

void RobotBehavior::Update() {
  // Working states run the arrival test too, but `OnArrived` has no case for them, so a robot
  // standing at its point during a wait starts nothing new.
  if (CurrentState != RobotState::Idle) CheckArrival();
}

void RobotBehavior::OnDestroy() {
  if (RobotManager* registry = RobotManager::Instance.Get()) registry->UnregisterRobot(this);
}

void RobotBehavior::StartTask(RobotTaskType task) {
  // Stored before the model check, so the task is remembered even when no leg starts.
  currentTask = task;
  if (!Models().IsInited()) return;
  switch (task) {
    case RobotTaskType::ProcessToSale:
      targetCollectPoint = ConverterOutputPoint();
      targetDropPoint = ProcessSalePoint();
      GoToCollectProcess();
      break;
    case RobotTaskType::CollectToSale:
      targetCollectPoint = CollectPoint();
      targetDropPoint = RawSalePoint();
      GoToCollect();
      break;
    case RobotTaskType::CollectToProcess:
      targetCollectPoint = CollectPoint();
      targetDropPoint = ConverterInputPoint();
      GoToCollect();
      break;
    case RobotTaskType::None: break;
  }
}

void RobotBehavior::SendTo(RobotState state, engine::Transform* point) {
  CurrentState = state;
  if (RobotCtrl* body = ctrl.Get()) body->SetTarget(point);
}

void RobotBehavior::GoToCollect() {
  RobotCtrl* body = ctrl.Get();
  // The carrying pose is dropped only for an empty stack; a robot sent out with ore left over
  // keeps it.
  if (body && body->carryOre.empty()) body->SetCarrying(false);
  targetCollectPoint = CollectPoint();
  SendTo(RobotState::MovingToCollect, targetCollectPoint.Get());
}

void RobotBehavior::GoToDrop() {
  targetDropPoint = RawSalePoint();
  SendTo(RobotState::MovingToDrop, targetDropPoint.Get());
}

void RobotBehavior::GoToProcess() {
  targetDropPoint = ConverterInputPoint();
  SendTo(RobotState::MovingToProccess, targetDropPoint.Get());
  if (RobotCtrl* body = ctrl.Get()) body->HideNoOreTip();
}

void RobotBehavior::GoToCollectProcess() {
  RobotCtrl* body = ctrl.Get();
  if (body && body->carryOre.empty()) body->SetCarrying(false);
  targetCollectPoint = ConverterOutputPoint();
  SendTo(RobotState::MovingToCollectProcess, targetCollectPoint.Get());
  if ((body = ctrl.Get())) body->HideNoOreTip();
}

void RobotBehavior::GoToDropProcess() {
  targetDropPoint = ProcessSalePoint();
  SendTo(RobotState::MovingToDropProcess, targetDropPoint.Get());
}

bool RobotBehavior::Arrived(const RobotCtrl::AgentReading& agent) {
  // A path still being computed has no usable distance yet, so the test waits for it instead of
  // reporting an arrival too early.
  if (!agent.exists || !agent.active || !agent.enabled || !agent.onNavMesh || agent.pathPending) return false;
  // A distance equal to the stopping distance counts as there. With a path, the squared speed
  // decides next: 0.3 units per second gives 0.09 and passes, 0.4 gives 0.16 and must slow down
  // first.
  if (agent.remainingDistance > agent.stoppingDistance) return false;
  // Without a path the agent is not going anywhere, whatever its last velocity says.
  return !agent.hasPath || agent.velocity.SqrMagnitude() <= kArrivedSqrSpeed;
}

void RobotBehavior::CheckArrival() {
  const RobotCtrl* body = ctrl.Get();
  if (body && Arrived(body->ReadAgent())) OnArrived();
}

void RobotBehavior::OnArrived() {
  switch (CurrentState) {
    case RobotState::MovingToCollect: StartRoutine(DoCollect()); break;
    case RobotState::MovingToDrop: StartRoutine(DoDrop()); break;
    case RobotState::MovingToProccess: StartRoutine(DoProcess()); break;
    case RobotState::MovingToCollectProcess: StartRoutine(DoCollectProcess()); break;
    case RobotState::MovingToDropProcess: StartRoutine(DoDropProcess()); break;
    default: break;
  }
}

void RobotBehavior::BecomeIdle() {
  // Idle has to be set before the registry is asked: the answer may be a `StartTask` on this same
  // robot, and setting idle afterwards would overwrite its new moving state and stop the arrival
  // test.
  CurrentState = RobotState::Idle;
  if (RobotManager* registry = RobotManager::Instance.Get()) registry->AssignTask();
}

engine::Task<> RobotBehavior::DoCollect() {
  if (CurrentState == RobotState::Collecting) co_return;
  CurrentState = RobotState::Collecting;
  RobotCtrl* body = ctrl.Get();
  if (!body) co_return;
  body->StopMove();
  body->SetCollectAnim(true);
  // The transfer comes before the wait, so the stack checked afterwards shows what this pick-up
  // brought.
  Models().Game().RobotCarryCollectOre(body);
  co_await engine::Delay(kWorkWait);

  if (!(body = ctrl.Get())) co_return;
  body->SetCollectAnim(false);
  if (!body->carryOre.empty()) {
    body->SetCarrying(true);
    // One convertible item is enough to send a `CollectToProcess` load to the converter. With 1
    // convertible item among 5, all 5 are walked there, and `DoProcess` takes what remains on to
    // the raw sale. A `CollectToSale` load goes to the sale whatever it contains.
    if (CarriesConvertible(*body)) {
      if (currentTask == RobotTaskType::CollectToProcess) {
        GoToProcess();
      } else {
        GoToDrop();
      }
    } else {
      // Nothing the converter takes: sell it raw instead.
      if (currentTask == RobotTaskType::CollectToProcess) currentTask = RobotTaskType::CollectToSale;
      GoToDrop();
    }
    if ((body = ctrl.Get())) body->HideNoOreTip();
    co_return;
  }
  body->SetCarrying(false);
  body->ShowNoOreTip();
  // An empty pick-up waits a second time before asking again, two seconds in all, which keeps
  // robots from retrying an empty area without pause.
  co_await engine::Delay(kWorkWait);
  BecomeIdle();
}

engine::Task<> RobotBehavior::DoDrop() {
  if (CurrentState == RobotState::Dropping) co_return;
  CurrentState = RobotState::Dropping;
  RobotCtrl* body = ctrl.Get();
  if (!body) co_return;
  body->StopMove();
  // The sale runs at once on arrival; the wait that follows only holds the robot at the point
  // before it asks for more work.
  Models().Game().RobotSaleCollectOre(body);
  co_await engine::Delay(kWorkWait);

  if ((body = ctrl.Get())) body->SetCarrying(false);
  BecomeIdle();
}

engine::Task<> RobotBehavior::DoProcess() {
  if (CurrentState == RobotState::Proccessing) co_return;
  CurrentState = RobotState::Proccessing;
  RobotCtrl* body = ctrl.Get();
  if (!body) co_return;
  body->StopMove();
  Models().Game().RobotProcessInputOresFunc(body);
  co_await engine::Delay(kWorkWait);

  if (!(body = ctrl.Get())) co_return;
  // Only an empty stack ends the trip here. Otherwise the carrying pose stays on for the walk to
  // the raw sale.
  if (body->carryOre.empty()) {
    body->SetCarrying(false);
    BecomeIdle();
    co_return;
  }
  // The converter had no room for the rest, or it does not convert: sell it raw.
  co_await engine::Delay(kWorkWait);
  // `GoToDrop` replaces the converter input as drop point with the raw sale point, while
  // `currentTask` remains as it was. The robot leaves about two seconds after arriving.
  GoToDrop();
}

engine::Task<> RobotBehavior::DoCollectProcess() {
  if (CurrentState == RobotState::CollectProcessing) co_return;
  CurrentState = RobotState::CollectProcessing;
  RobotCtrl* body = ctrl.Get();
  if (!body) co_return;
  body->StopMove();
  body->SetCollectAnim(true);
  Models().Game().RobotCarryProcessOre(body);
  co_await engine::Delay(kWorkWait);

  if (!(body = ctrl.Get())) co_return;
  body->SetCollectAnim(false);
  if (!body->carryOre.empty()) {
    body->SetCarrying(true);
    // Processed items have a single destination, so unlike `DoCollect` there is no look at the
    // load or the task.
    GoToDropProcess();
    if ((body = ctrl.Get())) body->HideNoOreTip();
    co_return;
  }
  // Nothing was picked up: wait again, without the tip that `DoCollect` shows, then ask for a
  // task.
  co_await engine::Delay(kWorkWait);
  BecomeIdle();
}

engine::Task<> RobotBehavior::DoDropProcess() {
  if (CurrentState == RobotState::DroppingProcess) co_return;
  CurrentState = RobotState::DroppingProcess;
  RobotCtrl* body = ctrl.Get();
  if (!body) co_return;
  body->StopMove();
  Models().Game().RobotSaleProcessOre(body);
  co_await engine::Delay(kWorkWait);

  if ((body = ctrl.Get())) body->SetCarrying(false);
  BecomeIdle();
}

}  // namespace game

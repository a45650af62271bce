// Boosters: placing their props on the map and applying them.
#include "game/models/Boosters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "config/ConfigManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Scene.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/time/TimeUtil.h"
#include "game/buff/AssistantUpBuff.h"
#include "game/buff/BuffValues.h"
#include "game/buff/CarSpeedUpBuff.h"
#include "game/buff/CollectRangeUpBuff.h"
#include "game/buff/CrystalAttackUpBuff.h"
#include "game/buff/DrillAttackUpBuff.h"
#include "game/buff/OreGenBuff.h"
#include "game/buff/PlayerCapacityUpBuff.h"
#include "game/buff/PlayerSpeedUpBuff.h"
#include "game/buff/SuperAssitantBuff.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameEnumNames.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/models/ModelSound.h"
#include "game/screens/GameView.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/PropTrigger.h"
#include "persistence/StorageModel.h"
#include "platform/LogMgr.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/ResManager.h"

namespace game {
namespace {

using engine::Vector3;

constexpr float kPropLife = 30.0f;

// Skips null and objects that are in no scene, so callers need not check either.
void DestroyObject(engine::GameObject* obj) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}

// A uniform point inside the unit circle (two draws).
engine::Vector2 InsideUnitCircle() {
  // The square root spreads the points evenly over the area. A draw of 0.25 gives radius 0.5, so a
  // quarter of the points fall in the inner half, which holds a quarter of the area; without the
  // root they would crowd the centre.
  const float r = std::sqrt(engine::Random::Value());
  const float a = engine::Random::Value() * 2.0f * std::numbers::pi_v<float>;
  return {r * std::cos(a), r * std::sin(a)};
}

// A uniform point inside the unit sphere (three draws).
Vector3 InsideUnitSphere() {
  // The cube root does the same for volume: a draw of 0.125 gives radius 0.5, and that inner ball
  // holds an eighth of the volume.
  const float r = std::cbrt(engine::Random::Value());
  const float z = engine::Random::Value() * 2.0f - 1.0f;
  const float a = engine::Random::Value() * 2.0f * std::numbers::pi_v<float>;
  // Radius of the unit sphere's circle at height z: z = 0.6 gives 0.8. A height drawn evenly makes
  // the directions even, and the max keeps rounding from putting a negative number under the root.
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * ring * std::cos(a), r * ring * std::sin(a), r * z};
}

// Null for kinds that have no timed buff here; UseProp then adds nothing. `superRobotId` is used
// by SuperAssistant alone.
std::shared_ptr<IBuff> MakeBuff(PropType type, const std::string& id, int64_t ms, int32_t superRobotId) {
  switch (type) {
    case PropType::CarSpeedUp: return std::make_shared<CarSpeedUpBuff>(id, ms);
    case PropType::DrillUp: return std::make_shared<DrillAttackUpBuff>(id, ms);
    case PropType::CollectUp: return std::make_shared<CollectRangeUpBuff>(id, ms);
    case PropType::CrystalUp: return std::make_shared<CrystalAttackUpBuff>(id, ms);
    case PropType::PlayerSpeedUp: return std::make_shared<PlayerSpeedUpBuff>(id, ms);
    case PropType::PlayerCapacityUp: return std::make_shared<PlayerCapacityUpBuff>(id, ms);
    case PropType::AssistantUp: return std::make_shared<AssistantUpBuff>(id, ms);
    case PropType::SuperAssistant: return std::make_shared<SuperAssitantBuff>(id, ms, superRobotId);
    default: return nullptr;
  }
}

// These kinds have their own birth point and are held to one prop each on the map by
// AddPropItemAsync.
bool IsFixed(PropType type) {
  return type == PropType::AssistantUp || type == PropType::SuperAssistant || type == PropType::OreGenFixed;
}

// Where a new prop goes, decided before anything is made. A fixed kind stands at its birth point
// (or where its template puts it when the board has none); a random kind goes by the worker's
// mode and needs the worker, and the vehicle while the worker rides it. Null when there is no
// place for it.
std::optional<std::optional<Vector3>> PlaceFor(GameModel& game, GameBoard& board, PropType type) {
  // The two optionals mean different things: an empty outer one cancels the prop, while an empty
  // inner one creates it and leaves its position alone.
  if (IsFixed(type)) {
    engine::Ref<engine::Transform> birth;
    switch (type) {
      case PropType::AssistantUp: birth = board.prop9Birth; break;
      case PropType::SuperAssistant: birth = board.prop10Birth; break;
      default: birth = board.prop1Birth; break;
    }
    return birth ? std::optional<Vector3>(birth->position()) : std::optional<Vector3>();
  }
  // PropPositionByCar and PropPositionOnFoot dereference the vehicle and the worker without
  // checking, so this test has to come before them.
  if (!board.PlayerCtrl || (board.PlayerCtrl->inCar && !board.PlayerCar)) return std::nullopt;
  return std::optional<Vector3>(board.PlayerCtrl->inCar ? game.PropPositionByCar() : game.PropPositionOnFoot());
}

// Creates, places and registers one prop; nothing when there is no place for it, its asset is
// missing or the level went. A prop that fails on its way in is destroyed, never left on the map.
engine::Task<> AddPropItemAsync(PropType propType) {
  // Remembers the board the place was computed for, to compare after the wait.
  const engine::Ref<GameBoard> placedOn = Models().Game().gameBoard;
  if (!placedOn) co_return;
  const auto place = PlaceFor(Models().Game(), *placedOn, propType);
  if (!place) {
    engine::Log::Error("booster {}: the level has no worker or vehicle to place it by", ToInt(propType));
    co_return;
  }
  // The coroutine may be suspended here while the asset loads, and the board can go or be replaced
  // meanwhile. What was read from it earlier must be checked again.
  engine::Ref<engine::GameObject> obj = co_await Models().Game().GenProp(propType);
  if (!obj) co_return;
  GameModel& game = Models().Game();
  PropTrigger* prop = obj->GetComponent<PropTrigger>();
  // Catches a board that is gone, one replaced by another, and an asset without the component. In
  // each case the loaded object is destroyed, since nothing else would track it.
  if (!placedOn || game.gameBoard != placedOn || !prop) {
    if (!prop) engine::Log::Error("booster {} has no PropTrigger", ToInt(propType));
    DestroyObject(obj.Get());
    co_return;
  }
  try {
    if (IsFixed(propType)) {
      auto existing = std::find_if(game.Props.begin(), game.Props.end(),
                                   [&](const auto& p) { return p && p->propType == propType; });
      // The old prop stays until its replacement has loaded, so a failed load does not remove it.
      // Reason -1 keeps the swap out of the "over" log.
      if (existing != game.Props.end()) game.RemoveProp(existing->Get(), -1);
    }
    if (*place) prop->transform()->SetPosition(**place);
    prop->Init(propType, kPropLife, propType != PropType::OreGenFixed);
  } catch (...) {
    DestroyObject(obj.Get());
    throw;
  }
  // Registered after Init has succeeded, so a throw above leaves no entry in Props for the
  // destroyed object.
  game.Props.emplace_back(prop);
  platform::LogMgr::Instance().AddLog(
      "booster", platform::StringDictionary{{"type", "pop_up"}, {"booster_id", std::to_string(ToInt(propType))}});
}

}  // namespace

Boosters::Boosters(GameModel& model) : model_(model) {}

void Boosters::UnlockProp() {
  // The flag is set even when no level is loaded; only the start of prop generation needs a board.
  Models().Storage().SetIsPropUnlcok(true);
  if (model_.gameBoard) model_.gameBoard->InitPropGen();
}

engine::Task<engine::Ref<engine::GameObject>> Boosters::GenProp(PropType propType) {
  // The name is built from the number of the type: a value of 9 loads "Prop_Prop9".
  const std::string location = "Prop_Prop" + std::to_string(ToInt(propType));
  engine::Ref<engine::GameObject> obj = co_await resources::ResManager::Instance().LoadGameobject(location);
  if (!obj) co_return nullptr;
  // The level may have gone while the asset loaded: nothing is left behind for it.
  GameBoard* board = model_.gameBoard.Get();
  if (!board || !board->propParent) {
    DestroyObject(obj.Get());
    co_return nullptr;
  }
  obj->transform()->SetParent(board->propParent.Get(), false);
  co_return obj;
}

void Boosters::AddPropItem(PropType propType) {
  // Starts the work without waiting for it, so the prop may not be in Props yet when this returns.
  // The text names the task.
  AddPropItemAsync(propType).Forget("AddPropItem " + std::to_string(ToInt(propType)));
}

void Boosters::RemoveProp(PropTrigger* propTrigger, int32_t reason) {
  if (!propTrigger) return;
  // Type and handle are taken before the object is destroyed, because the log and the erase below
  // still need them.
  const PropType type = propTrigger->propType;
  engine::Ref<PropTrigger> handle(propTrigger);
  DestroyObject(propTrigger->gameObject());
  model_.Props.erase(std::remove(model_.Props.begin(), model_.Props.end(), handle), model_.Props.end());
  // A negative reason marks a silent removal, as when a fixed prop is replaced; 0 and above are
  // logged as "op".
  if (reason < 0) return;
  platform::LogMgr::Instance().AddLog(
      "booster", platform::StringDictionary{
                     {"type", "over"}, {"booster_id", std::to_string(ToInt(type))}, {"op", std::to_string(reason)}});
}

void Boosters::UseProp(PropType propType) {
  engine::Log::Error("UseProp:{}", EnumName(propType));
  const config::ItemConfigItem* row = config::ConfigManager::Instance().GetItemConfig(ToInt(propType));
  const std::string id = "buff" + EnumName(propType);
  // Compares the numeric values of PropType, so a kind numbered between CarSpeedUp and
  // SuperAssistant needs an item row. The check stops such a booster before any effect, sound or
  // log.
  const bool needsRow =
      ToInt(propType) >= ToInt(PropType::CarSpeedUp) && ToInt(propType) <= ToInt(PropType::SuperAssistant);
  if (needsRow && !row) {
    engine::Log::Error("UseProp: booster {} has no item row", ToInt(propType));
    return;
  }
  // Whole seconds to milliseconds in 64 bits: no overflow for any table value.
  const int64_t ms = row ? static_cast<int64_t>(row->BuffDuration) * 1000 : 0;
  switch (propType) {
    case PropType::OreGen:
    case PropType::OreGenFixed: model_.buffMgr.Add(std::make_shared<OreGenBuff>(id, 0)); break;
    case PropType::MoneyAdd: {
      if (row->Parameters.empty()) {
        engine::Log::Error("UseProp: the money booster has no amount");
        break;
      }
      // The money is credited before the board is looked at, so it arrives even when there is no
      // worker to play the effect on.
      Models().Currency().AddMoney(Whole(row->Parameters[0]), 0);
      GameBoard* board = model_.gameBoard.Get();
      if (board && board->PlayerCtrl) {
        const Vector3 at = board->PlayerCtrl->transform()->position() + Vector3{0.0f, 0.5f, 0.0f};
        AnimManager::Instance().playGetMoney(at, board->eftParent.Get(), 2.0f);
      }
      break;
    }
    default:
      // The new assistant gets the next number: with two entries in SuperRobots it is 3. The
      // number is worked out for every kind but used for SuperAssistant alone.
      if (auto buff = MakeBuff(propType, id, ms, static_cast<int32_t>(model_.SuperRobots.size()) + 1))
        model_.buffMgr.Add(buff);
      break;
  }
  PlayModelSound("Sounds_get_item");
  platform::LogMgr::Instance().AddLog("resource", platform::StringDictionary{{"type", "item"},
                                                                             {"id", std::to_string(ToInt(propType))},
                                                                             {"op", "0"},
                                                                             {"amount", "1"},
                                                                             {"before", "0"},
                                                                             {"after", "0"},
                                                                             {"reason_id", "0"},
                                                                             {"session_id", model_.SessionId},
                                                                             {"level_id", "1"},
                                                                             {"step_id", "1"}});
}

Vector3 Boosters::PropPositionByCar() {
  GameBoard& board = *model_.gameBoard;
  const Vector3 c = board.PlayerCar->transform()->position();
  const engine::Transform* fixedPlace = board.prop1Birth.Get();
  auto rejected = [&](Vector3 candidate) {
    // A candidate is refused only if it is under 1.2 from the fixed birth point and also under 1.6
    // from some ore. At 1.5 from the birth point it is accepted however close the ores are, and
    // without a birth point nothing is refused.
    if (!fixedPlace || Vector3::Distance(candidate, fixedPlace->position()) >= 1.2f) return false;
    return std::any_of(model_.Ores.begin(), model_.Ores.end(), [&](const auto& ore) {
      return ore && Vector3::Distance(candidate, ore->transform()->position()) < 1.6f;
    });
  };
  // Ten tries bound the search; if all are refused, the prop is put at the vehicle's own position.
  for (int attempt = 0; attempt < 10; ++attempt) {
    engine::Vector2 u = InsideUnitCircle();
    const float length = std::sqrt(u.x * u.x + u.y * u.y);
    // Stretches the random point to length 1, so the candidate lies one unit from the vehicle at
    // the same height: (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8). The threshold avoids
    // dividing by almost zero; such a draw gives the vehicle's position.
    const engine::Vector2 d = length > 0.00001f ? engine::Vector2{u.x / length, u.y / length} : engine::Vector2{0, 0};
    const Vector3 candidate{c.x + d.x, c.y, c.z + d.y};
    if (!rejected(candidate)) return candidate;
  }
  return c;
}

Vector3 Boosters::PropPositionOnFoot() {
  const Vector3 p = model_.gameBoard->PlayerCtrl->transform()->position();
  // The drawn point lies inside the unit sphere, so this factor sets the largest reach, not the
  // distance: a point of length 0.5 with r = 2.4 lands 1.2 from the worker.
  const float r = engine::Random::Range(2.0f, 3.0f);
  const Vector3 s = InsideUnitSphere();
  engine::NavMeshHit hit;
  // The raw point may lie above or below the ground, so the nearest navigation mesh point within 2
  // units is used. When there is none, the worker's own position serves.
  if (engine::NavMesh::SamplePosition(p + s * r, hit, 2.0f)) return hit.position;
  return p;
}

}  // namespace game

// Boosters, the buffs they give, and boarding and leaving the vehicle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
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
#include "game/world/BuffValues.h"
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

// The life handed to Init for every prop, fixed or loose.
constexpr float kPropLife = 30.0f;
constexpr const char* kFootsteps = "Sounds_footsteps";

// Does nothing for a null object or one that belongs to no scene.
void DestroyObject(engine::GameObject* obj) {
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}

void SendInCarState() {
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_Player_InCar_State, nullptr, nullptr);
}

// Takes null so that optional triggers and buttons can be passed without a check at each call.
void SetShown(engine::Component* component, bool shown) {
  if (component) component->gameObject()->SetActive(shown);
}

void StopFootsteps() {
  auto& sound = framework::SoundManager::Instance();
  if (sound.IsPlaying(kFootsteps)) sound.StopSound(kFootsteps);
}

// The money effect at a point for a while, taken from and returned to its pool.
engine::Task<> PlayGetMoney(Vector3 pos, engine::Ref<engine::Transform> parent, float duration) {
  resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance();
  if (!pools) co_return;
  engine::Ref<engine::GameObject> effect = pools->Get<resources::EftGetMoney>(parent.Get());
  if (!effect) co_return;
  effect->transform()->SetPosition(pos);
  effect->transform()->SetLocalScale({1, 1, 1});
  co_await engine::Delay(duration);
  // The effect may have been destroyed during the delay, for example with its parent; then there
  // is nothing to give back.
  if (!effect) co_return;
  // The pool manager is looked up again because the pointer taken before the delay may be stale.
  // Without a manager the effect is destroyed, so it can't stay on screen.
  if (resources::ObjectPoolMgr* still = resources::ObjectPoolMgr::Instance()) {
    still->Release<resources::EftGetMoney>(effect.Get());
  } else {
    DestroyObject(effect.Get());
  }
}

// A uniform point inside the unit circle (two draws).
engine::Vector2 InsideUnitCircle() {
  // Area grows with the square of the radius, so the root keeps the points even. A draw of 0.25
  // gives radius 0.5: a quarter of the points fall in the inner half, which holds a quarter of the
  // area.
  const float r = std::sqrt(engine::Random::Value());
  const float a = engine::Random::Value() * 2.0f * std::numbers::pi_v<float>;
  return {r * std::cos(a), r * std::sin(a)};
}

// A uniform point inside the unit sphere (three draws).
Vector3 InsideUnitSphere() {
  // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 gives radius
  // 0.5.
  const float r = std::cbrt(engine::Random::Value());
  // A height drawn evenly from -1 to 1, with an even angle around the axis, gives an even
  // direction on the sphere.
  const float z = engine::Random::Value() * 2.0f - 1.0f;
  const float a = engine::Random::Value() * 2.0f * std::numbers::pi_v<float>;
  // The radius of the sphere's slice at height z; z = 0.6 gives 0.8. The max keeps a tiny negative
  // rounding result out of the square root.
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * ring * std::cos(a), r * ring * std::sin(a), r * z};
}

// Null for a type with no timed buff here. UseProp handles the ore and money boosters before it
// gets this far, and skips the add on null. Only the super assistant uses superRobotId.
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

// Creates, places and registers one prop; nothing when its asset is missing or the level went.
engine::Task<> AddPropItemAsync(PropType propType) {
  engine::Ref<engine::GameObject> obj = co_await Models().Game().GenProp(propType);
  if (!obj) co_return;
  // The model and board are fetched after the wait, since the level may have changed while the
  // asset loaded.
  GameModel& game = Models().Game();
  GameBoard* board = game.gameBoard.Get();
  PropTrigger* prop = obj->GetComponent<PropTrigger>();
  if (!board || !prop) {
    if (!prop) engine::Log::Error("booster {} has no PropTrigger", ToInt(propType));
    DestroyObject(obj.Get());
    co_return;
  }
  // Searched before the new prop is registered, so a match is an earlier prop of the same type.
  // Empty references are passed over.
  auto existing = std::find_if(game.Props.begin(), game.Props.end(),
                               [&](const auto& p) { return p && p->propType == propType; });
  engine::Ref<engine::Transform> fixedPlace;
  switch (propType) {
    case PropType::AssistantUp: fixedPlace = board->prop9Birth; break;
    case PropType::SuperAssistant: fixedPlace = board->prop10Birth; break;
    case PropType::OreGenFixed: fixedPlace = board->prop1Birth; break;
    default: break;
  }
  const bool fixed = propType == PropType::AssistantUp || propType == PropType::SuperAssistant ||
                     propType == PropType::OreGenFixed;
  if (fixed) {
    // A fixed place holds one prop of its type, so the earlier one goes first. The reason -1 keeps
    // this replacement out of the "over" log. RemoveProp erases from Props, so `existing` must not
    // be used after this call.
    if (existing != game.Props.end()) game.RemoveProp(existing->Get(), -1);
    // Without a birth point in the level the prop stays where GenProp put it under propParent.
    if (fixedPlace) prop->transform()->SetPosition(fixedPlace->position());
    prop->Init(propType, kPropLife, propType != PropType::OreGenFixed);
  } else {
    // Loose boosters appear near whichever the player controls now, vehicle or worker. An earlier
    // prop of the same type is kept, so several can lie on the map.
    prop->transform()->SetPosition(game.isPlayerInCar() ? game.PropPositionByCar() : game.PropPositionOnFoot());
    prop->Init(propType, kPropLife, true);
  }
  // Registered only after it is placed and initialised, so Props never holds a half-prepared prop
  // from this path.
  game.Props.emplace_back(prop);
  platform::LogMgr::Instance().AddLog(
      "booster", platform::StringDictionary{{"type", "pop_up"}, {"booster_id", std::to_string(ToInt(propType))}});
}

}  // namespace

// ---- Boosters ------------------------------------------------------------------------------

void GameModel::UnlockProp() {
  // Saved first, so the unlock lasts even when no level is loaded; the generator starts at once
  // only when there is a board.
  Models().Storage().SetIsPropUnlcok(true);
  if (gameBoard) gameBoard->InitPropGen();
}

engine::Task<engine::Ref<engine::GameObject>> GameModel::GenProp(PropType propType) {
  // The number of the type makes the asset name: DrillUp (3) loads "Prop_Prop3" and OreGenFixed
  // (11) loads "Prop_Prop11".
  const std::string location = "Prop_Prop" + std::to_string(ToInt(propType));
  engine::Ref<engine::GameObject> obj = co_await resources::ResManager::Instance().LoadGameobject(location);
  if (!obj) co_return nullptr;
  // The level may have gone while the asset loaded: nothing is left behind for it.
  GameBoard* board = Models().Game().gameBoard.Get();
  if (!board || !board->propParent) {
    DestroyObject(obj.Get());
    co_return nullptr;
  }
  obj->transform()->SetParent(board->propParent.Get(), false);
  co_return obj;
}

// Starts the work and returns without waiting, so the prop may not be in Props yet when this
// returns. The text passed to Forget carries the type number.
void GameModel::AddPropItem(PropType propType) {
  AddPropItemAsync(propType).Forget("AddPropItem " + std::to_string(ToInt(propType)));
}

void GameModel::RemoveProp(PropTrigger* propTrigger, int32_t reason) {
  if (!propTrigger) return;
  // The type and a handle are taken before the object is destroyed: the handle finds the entry in
  // Props and the type goes into the log.
  const PropType type = propTrigger->propType;
  engine::Ref<PropTrigger> handle(propTrigger);
  DestroyObject(propTrigger->gameObject());
  Props.erase(std::remove(Props.begin(), Props.end(), handle), Props.end());
  // A negative reason means a silent removal, as when a fixed prop is replaced; zero and above are
  // logged as "op".
  if (reason < 0) return;
  platform::LogMgr::Instance().AddLog("booster", platform::StringDictionary{{"type", "over"},
                                                                            {"booster_id", std::to_string(ToInt(type))},
                                                                            {"op", std::to_string(reason)}});
}

void GameModel::UseProp(PropType propType) {
  engine::Log::Error("UseProp:{}", EnumName(propType));
  const config::ItemConfigItem* row = config::ConfigManager::Instance().GetItemConfig(ToInt(propType));
  // The id comes from the name, so CarSpeedUp gives "buffCarSpeedUp", and using the same booster
  // again gives the same id. Renaming an entry in EnumNames changes it.
  const std::string id = "buff" + EnumName(propType);
  // Types 2 to 10 need an item row. OreGen (1) and OreGenFixed (11) lie outside the range and work
  // without one, with a duration of 0.
  const bool needsRow = ToInt(propType) >= ToInt(PropType::CarSpeedUp) && ToInt(propType) <= ToInt(PropType::SuperAssistant);
  if (needsRow && !row) {
    engine::Log::Error("UseProp: booster {} has no item row", ToInt(propType));
    return;
  }
  // Whole seconds to milliseconds in 64 bits: no overflow for any table value.
  const int64_t ms = row ? static_cast<int64_t>(row->BuffDuration) * 1000 : 0;
  switch (propType) {
    case PropType::OreGen:
    case PropType::OreGenFixed:
      // Both ore boosters make the same kind of buff with duration 0, but under different ids:
      // "buffOreGen" and "buffOreGenFixed".
      buffMgr.Add(std::make_shared<OreGenBuff>(id, 0));
      break;
    case PropType::MoneyAdd: {
      // The row can be read without a null check because MoneyAdd (8) is in the range that
      // returned early when the row was missing.
      if (row->Parameters.empty()) {
        engine::Log::Error("UseProp: the money booster has no amount");
        break;
      }
      Models().Currency().AddMoney(Whole(row->Parameters[0]), 0);
      GameBoard* board = gameBoard.Get();
      if (board && board->PlayerCtrl) {
        // The money is already added, so a missing board or worker costs only the effect, which
        // shows 0.5 above the worker.
        const Vector3 at = board->PlayerCtrl->transform()->position() + Vector3{0.0f, 0.5f, 0.0f};
        PlayGetMoney(at, board->eftParent, 2.0f).Forget("money effect");
      }
      break;
    }
    default:
      // The next robot id is one more than the entries in SuperRobots: with two there, the new
      // buff gets 3. The id is worked out for every type but used only by the super assistant.
      if (auto buff = MakeBuff(propType, id, ms, static_cast<int32_t>(SuperRobots.size()) + 1)) buffMgr.Add(buff);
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
                                                                             {"session_id", SessionId},
                                                                             {"level_id", "1"},
                                                                             {"step_id", "1"}});
}

// Needs a board with its vehicle. The result keeps the vehicle's height and is either 1 unit away
// from it or its own position.
Vector3 GameModel::PropPositionByCar() {
  const Vector3 c = gameBoard->PlayerCar->transform()->position();
  const engine::Transform* fixedPlace = gameBoard->prop1Birth.Get();
  auto rejected = [&](Vector3 candidate) {
    // A candidate is refused only when both tests hold: closer than 1.2 to the fixed booster
    // place, and closer than 1.6 to a rock. Farther from that place, or in a level without it, the
    // candidate is accepted with no look at the rocks.
    if (!fixedPlace || Vector3::Distance(candidate, fixedPlace->position()) >= 1.2f) return false;
    return std::any_of(Ores.begin(), Ores.end(), [&](const auto& ore) {
      return ore && Vector3::Distance(candidate, ore->transform()->position()) < 1.6f;
    });
  };
  for (int attempt = 0; attempt < 10; ++attempt) {
    engine::Vector2 u = InsideUnitCircle();
    const float length = std::sqrt(u.x * u.x + u.y * u.y);
    // Scales the draw to length 1, leaving just a direction: {0.3, 0.4} has length 0.5 and becomes
    // {0.6, 0.8}. A draw almost at the centre has no usable direction and becomes zero, which
    // avoids a division by nearly nothing.
    const engine::Vector2 d = length > 0.00001f ? engine::Vector2{u.x / length, u.y / length} : engine::Vector2{0, 0};
    // The circle lies flat: its y goes to world z.
    const Vector3 candidate{c.x + d.x, c.y, c.z + d.y};
    if (!rejected(candidate)) return candidate;
  }
  // After ten refused candidates the search gives up, so a crowded spot can't hold up the caller.
  return c;
}

Vector3 GameModel::PropPositionOnFoot() {
  const Vector3 p = gameBoard->PlayerCtrl->transform()->position();
  const float r = engine::Random::Range(2.0f, 3.0f);
  // The point lies inside the unit sphere, so r is the greatest distance, not the exact one: with
  // r = 2.5 and a point at radius 0.4, the target is 1 unit from the worker.
  const Vector3 s = InsideUnitSphere();
  engine::NavMeshHit hit;
  // The target may be in the air or inside an obstacle, so it is moved to walkable ground within 2
  // units. When there is none, the worker's own position serves.
  if (engine::NavMesh::SamplePosition(p + s * r, hit, 2.0f)) return hit.position;
  return p;
}

// ---- Boarding ------------------------------------------------------------------------------

void GameModel::playerInCar() {
  GameBoard& board = *gameBoard;
  PlayerCtrl& worker = *board.PlayerCtrl;
  PlayerCar& car = *board.PlayerCar;
  if (GameView* hud = gameView.Get()) hud->PlayMaskAnim();
  // Set before the prop generator starts below, because AddPropItemAsync places loose boosters by
  // this flag, read through isPlayerInCar.
  worker.inCar = true;
  worker.transform()->SetParent(car.playerParent.Get(), false);
  worker.transform()->SetLocalPosition({0, 0, 0});
  worker.transform()->SetLocalRotation(engine::Quaternion::Identity());
  worker.SetInCar(true);
  // The carried items are only hidden, not dropped; playerOutCar shows them again.
  if (worker.carryOreParent) worker.carryOreParent->gameObject()->SetActive(false);
  SetShown(board.CarInTrigger.Get(), false);
  SetShown(board.CarOutTrigger.Get(), true);
  // Boarding always starts with the drill, whatever the parked vehicle showed.
  car.ChangeHeadType(CarHeadType::Drill);
  board.StartPropGen();
  PlayModelSound("Sounds_tractor_start");
  car.UpdateCarSound();
  if (board.CameraCtrl) board.CameraCtrl->UpdateCameraFOV(true);
  SendInCarState();
  StopFootsteps();
  // Early in the tutorial the worker may not leave the vehicle yet.
  if (Models().Storage().guideSubStep() < 10003) {
    // Comes last among the trigger changes, so it wins over the exit trigger shown above. While
    // the step is below 10003 the player has neither trigger nor home button.
    SetShown(board.CarInTrigger.Get(), false);
    SetShown(board.CarOutTrigger.Get(), false);
    if (GameView* hud = gameView.Get()) SetShown(hud->btn_home.Get(), false);
  }
}

void GameModel::playerOutCar(bool resetCarPos) {
  GameBoard& board = *gameBoard;
  PlayerCtrl& worker = *board.PlayerCtrl;
  PlayerCar& car = *board.PlayerCar;
  if (GameView* hud = gameView.Get()) hud->PlayMaskAnim();
  worker.inCar = false;
  // The worker leaves the vehicle's hierarchy before it is placed, so later vehicle movement no
  // longer carries it along.
  worker.transform()->SetParent(board.transform(), true);
  board.initPlayerPos();
  // Without the reset the vehicle stays parked where the player left it, and that place is saved
  // below.
  if (resetCarPos) board.initPlayerCarPos(true);
  worker.SetInCar(false);
  if (worker.carryOreParent) worker.carryOreParent->gameObject()->SetActive(true);
  SetShown(board.CarInTrigger.Get(), true);
  SetShown(board.CarOutTrigger.Get(), false);
  board.StartPropGen();
  if (board.CameraCtrl) board.CameraCtrl->UpdateCameraFOV(true);
  car.StopCarSounds();
  SendInCarState();

  auto& storage = Models().Storage();
  // A copy of the stored state, changed and written back whole, so fields not set here keep their
  // values.
  persistence::PlayerCarStateProperty state = storage.car_state();
  state.headType = ToInt(car.headType);
  const Vector3 p = car.transform()->position();
  const Vector3 r = car.transform()->eulerAngles();
  state.Position = persistence::XYZ{p.x, p.y, p.z};
  state.Rotate = persistence::XYZ{r.x, r.y, r.z};
  storage.Setcar_state(state);

  // Leaving the vehicle completes step 10005 or 10015: the end is logged, then the next number is
  // stored. Other steps return before the guide is stopped or checked.
  const int32_t step = storage.guideSubStep();
  if (step == 10015) {
    LogGuideEnd(10015);
    storage.SetguideSubStep(10016);
  } else if (step == 10005) {
    LogGuideEnd(10005);
    storage.SetguideSubStep(10006);
  } else {
    return;
  }
  if (UIGuideCtrl* guide = uiGuideCtrl.Get()) {
    GameView* hud = gameView.Get();
    // The guide gets the home button's transform when the HUD has one, otherwise null.
    guide->StopGuide(hud && hud->btn_home ? engine::Ref<engine::Transform>(hud->btn_home->transform()) : nullptr);
  }
  Models().Game().gameBoard->CheckGuide(true);
}

// Call only with a level loaded; PropPositionByCar and PropPositionOnFoot need the same.
bool GameModel::isPlayerInCar() { return gameBoard->PlayerCtrl->inCar; }

bool GameModel::isJoystickMove() {
  if (!gameBoard) return false;
  const engine::Joystick* stick = gameBoard->Joystick.Get();
  if (!stick) return false;
  const float h = stick->Horizontal();
  const float v = stick->Vertical();
  // The 0.1 limit applies to the combined push, so it is the same in every direction: 0.3 and 0.4
  // give 0.5, which counts.
  return std::sqrt(h * h + v * v) >= 0.1f;
}

}  // namespace game

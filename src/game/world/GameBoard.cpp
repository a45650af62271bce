/*
 * Drives a level while it is played: Start waits for the loading popup before the tutorial resumes
 * and interstitials begin, while Update passes joystick input to the worker or the vehicle,
 * advances the buffs and runs the delayed saves. Repeating work such as ads and boosters runs in
 * routines whose handles sit in members, and the start methods stop the old routine before storing
 * a new one. Which of worker and vehicle is driven, which boarding zone shows and which boosters
 * drop all depend on whether the player is in the car. State that must outlive the board, such as
 * the item counter and the unlocks, is read from and written to the storage model.
 */
#include "game/world/GameBoard.h"

#include <algorithm>
#include <stdexcept>

#include "BuildSettings.h"
#include "config/ConfigManager.h"
#include "engine/async/Wait.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "framework/ui/UIManager.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/CommonModel.h"
#include "game/models/CurrencyModel.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/OreItem.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

// Highest loose-item id; NextOreItemId hands out 1 to 999999 and then starts again at 1.
constexpr int32_t kMaxOreItemId = 999999;

}  // namespace

engine::Ref<GameBoard> GameBoard::Instance;
// Letters outside this list read as not pressed, so a new key needs a case here as well as a
// branch in DevKeys.
std::function<bool(char)> GameBoard::devKeyDown = [](char key) {
  switch (key) {
    case 'S': return engine::Input::GetKeyDown(engine::KeyCode::S);
    case 'A': return engine::Input::GetKeyDown(engine::KeyCode::A);
    case 'D': return engine::Input::GetKeyDown(engine::KeyCode::D);
    case 'Q': return engine::Input::GetKeyDown(engine::KeyCode::Q);
    case 'W': return engine::Input::GetKeyDown(engine::KeyCode::W);
    default: return false;
  }
};
std::function<void(const char*)> GameBoard::rebuildStepWatcher;
bool GameBoard::devKeysEnabled = orefield::build::kTestBuild;

void GameBoard::RegisterFields(engine::FieldRegistry<GameBoard>& f) {
  // Joystick is the one public reference left out of this list: it belongs to the HUD and not to
  // the level template, which is why OperMove has to cope with it being empty.
  f.Field("PlayerCtrl", &GameBoard::PlayerCtrl)
      .Field("CameraCtrl", &GameBoard::CameraCtrl)
      .Field("PlayerCar", &GameBoard::PlayerCar)
      .Field("OreItemParent", &GameBoard::OreItemParent)
      .Field("robotsParent", &GameBoard::robotsParent)
      .Field("robotsBirths", &GameBoard::robotsBirths)
      .Field("oreLevels", &GameBoard::oreLevels)
      .Field("oresParent", &GameBoard::oresParent)
      .Field("buildingParent", &GameBoard::buildingParent)
      .Field("propParent", &GameBoard::propParent)
      .Field("prop1Birth", &GameBoard::prop1Birth)
      .Field("prop9Birth", &GameBoard::prop9Birth)
      .Field("prop10Birth", &GameBoard::prop10Birth)
      .Field("CarInTrigger", &GameBoard::CarInTrigger)
      .Field("CarOutTrigger", &GameBoard::CarOutTrigger)
      .Field("CollectArea", &GameBoard::CollectArea)
      .Field("SaleTrigger", &GameBoard::SaleTrigger)
      .Field("ProcessCollider", &GameBoard::ProcessCollider)
      .Field("ProcessSaleTrigger", &GameBoard::ProcessSaleTrigger)
      .Field("SaleMoneyTrigger", &GameBoard::SaleMoneyTrigger)
      .Field("ProcessMoneyTrigger", &GameBoard::ProcessMoneyTrigger)
      .Field("PlayerUpgradeTrigger", &GameBoard::PlayerUpgradeTrigger)
      .Field("BuildAssistant", &GameBoard::BuildAssistant)
      .Field("BuildCollect", &GameBoard::BuildCollect)
      .Field("BuildSale", &GameBoard::BuildSale)
      .Field("BuildCarUpgrade", &GameBoard::BuildCarUpgrade)
      .Field("BuildPlayerUpgrade", &GameBoard::BuildPlayerUpgrade)
      .Field("BuildProcess", &GameBoard::BuildProcess)
      .Field("BuildProcessSale", &GameBoard::BuildProcessSale)
      .Field("BuildNewLevel", &GameBoard::BuildNewLevel)
      .Field("GuideCtrl", &GameBoard::GuideCtrl)
      .Field("eftParent", &GameBoard::eftParent);
}

void GameBoard::Start() { StartRoutine(WaitLoadingClosed()); }

void GameBoard::Update() {
  // Awake only stores the text of a failed rebuild. Clearing it after logging makes the error
  // appear once and not on every frame.
  if (!rebuildError_.empty()) {
    engine::Log::Error("{}", rebuildError_);
    rebuildError_.clear();
  }
  if (devKeysEnabled) DevKeys();
  OperMove();
  GameModel& game = Models().Game();
  game.buffMgr.Update(engine::Time::deltaTime());
  game.UpdateSaveOreItems();
  game.UpdateSaveCollect();
}

void GameBoard::OnDestroy() {
  // The flag is set only after Awake has registered the handler, so a board that never got that
  // far removes nothing.
  if (listening_) {
    framework::MessageManager::Instance().RemoveMessageListener("Update_Money", this, &GameBoard::onMoneyUpdate);
    listening_ = false;
  }
  StopInterAd();
  // Another board may already have put itself into Instance in its own Awake; the comparison keeps
  // this late destruction from wiping that newer reference.
  if (Instance.Get() == this) Instance = nullptr;
}

void GameBoard::DevKeys() {
  if (!devKeyDown) return;
  GameModel& game = Models().Game();
  // Only the first key of this order that went down acts.
  if (devKeyDown('S')) {
    Models().Currency().AddMoney(1000, 0);
  } else if (devKeyDown('A')) {
    game.RefreshOresVisibility(&game.collectAreaOres, game.stacks.collectAreaShowMax);
  } else if (devKeyDown('D')) {
    // Ends the key check for this frame.
  } else if (devKeyDown('Q')) {
    game.AddCollectOre(OreType::Iron, 50, true, false);
  } else if (devKeyDown('W')) {
    engine::Transform* area = CollectArea ? CollectArea->transform() : nullptr;
    GuideCtrl->ShowGuideLine(area);
    GuideCtrl->ShowArrow(area, "");
  }
}

void GameBoard::OperMove() {
  engine::Joystick* stick = Joystick.Get();
  if (!stick) return;
  // The stick's vertical axis becomes world z, so a push moves on the ground plane and y stays 0.
  const engine::Vector3 direction{stick->Horizontal(), 0.0f, stick->Vertical()};
  // Called every frame, at rest too: the worker and the vehicle apply their own dead zones.
  if (PlayerCtrl->inCar) {
    PlayerCar->Move(direction);
  } else {
    PlayerCtrl->Move(direction);
  }
  auto& storage = Models().Storage();
  // The length of the push counts, not a single axis: (0.05, 0.05) gives about 0.07 and is
  // ignored, (0.3, 0.4) gives 0.5 and counts. The flag is cleared before the guide is shown, so
  // later pushes skip this branch.
  if (direction.Magnitude() >= 0.1f && storage.FirstOper()) {
    storage.SetFirstOper(false);
    if (UIGuideCtrl* guide = Models().Game().uiGuideCtrl.Get()) guide->showFirstGuide();
  }
}

void GameBoard::updateCarInOutTrigger() {
  const bool inCar = Models().Game().isPlayerInCar();
  CarInTrigger->gameObject()->SetActive(!inCar);
  CarOutTrigger->gameObject()->SetActive(inCar);
}

// Polls every 0.1 s until the popup is gone. The tutorial is resumed before guideResumed_ turns
// true, so whoever sees the flag set can rely on the saved step having been adjusted already. The
// connectivity check is started without being awaited.
engine::Task<> GameBoard::WaitLoadingClosed() {
  while (framework::UIManager::Instance().IsShowing("Loading")) co_await engine::Delay(0.1f);
  InitCheckGuide();
  guideResumed_ = true;
  // FirstOper is only read here; OperMove clears it on the first real push.
  if (Models().Storage().FirstOper()) {
    if (UIGuideCtrl* guide = Models().Game().uiGuideCtrl.Get()) guide->showFirstGuide();
  }
  StartInterAd();
  Models().Common().CheckForceNet(0).Forget("connectivity check");
}

void GameBoard::StartInterAd() {
  if (!Models().Storage().IsAdInterUnlock()) return;
  // Stopping first keeps a repeated call from leaving two routines that both request ads. The wait
  // also starts over.
  StopInterAd();
  interAd_ = StartRoutine(InterAdRoutine(180.0f));
}

void GameBoard::StopInterAd() {
  StopRoutine(interAd_);
  interAd_ = {};
}

// The wait comes before the request, so with 180 s the requests fall at 180, 360, 540 s and so on,
// none at the start. The loop has no exit of its own and runs until the routine is stopped.
engine::Task<> GameBoard::InterAdRoutine(float interval) {
  for (;;) {
    co_await engine::Delay(interval);
    Models().Common().PlayAd("interstitial", "interstitial1", nullptr);
  }
}

int32_t GameBoard::NextOreItemId() {
  auto& storage = Models().Storage();
  const GameModel& game = Models().Game();
  // An id counts as taken if a live item or a saved record carries it; both lists are searched
  // because a saved item need not have been spawned in the level.
  auto inUse = [&](int32_t id) {
    for (const auto& item : game.oreItems)
      if (item && item->id == id) return true;
    for (const auto& record : storage.OreItemList())
      if (record.Id == id) return true;
    return false;
  };
  int32_t id = storage.generatorOreItemCounter();
  // After a wrap the low numbers may still lie on the ground or in the save; take the next free
  // one. Every number taken counts, so the search ends even when all are in use.
  for (int32_t tries = 0; tries < kMaxOreItemId; ++tries) {
    // A counter of 41 gives 42, while 999999 or a negative value gives 1. If 1 and 2 are still
    // taken after the wrap, the loop moves on to 3.
    id = id >= kMaxOreItemId || id < 0 ? 1 : id + 1;
    if (!inUse(id)) break;
  }
  storage.SetgeneratorOreItemCounter(id);
  return id;
}

// Each item gets an equal sector of the circle with up to 15 degrees of scatter: for num = 4 the
// step is 90, so item 2 flies at 165 to 195 degrees. An item that cannot be generated is skipped
// and its sector stays empty.
void GameBoard::spineOreItem(OreType type, int32_t num, engine::Vector3 pos) {
  // Also keeps the division below from dividing by zero.
  if (num <= 0) return;
  GameModel& game = Models().Game();
  const float step = 360.0f / static_cast<float>(num);
  for (int32_t i = 0; i < num; ++i) {
    OreItem* item = game.GenerateOreItem(type, OreItemParent.Get(), pos);
    if (!item) continue;
    item->init(NextOreItemId());
    // Physics is off while scale, position and parent are set, and is switched on again once the
    // item is in place and registered.
    item->disableRigi();
    engine::Transform* t = item->transform();
    t->SetLocalScale({0.6f, 0.6f, 0.6f});
    t->SetPosition(pos);
    t->SetParent(OreItemParent.Get(), true);
    game.AddOreItem(item);
    item->enableRigi();

    // Takes the body the item already refers to, then one found on its object, and adds a new one
    // only as a last resort.
    engine::Rigidbody* body = item->rb.Get();
    if (!body) body = item->gameObject()->GetComponent<engine::Rigidbody>();
    if (!body) body = item->gameObject()->AddComponent<engine::Rigidbody>();
    // The draws stay in this order: angle, force, lift, then the torque's x, y and z.
    const float angle = step * static_cast<float>(i) + engine::Random::Range(-15.0f, 15.0f);
    const engine::Vector3 direction =
        engine::Quaternion::Euler({0.0f, angle, 0.0f}) * engine::Vector3{0.0f, 0.0f, 1.0f};
    const float f = engine::Random::Range(3.0f, 4.0f);
    const float u = engine::Random::Range(2.0f, 3.0f);
    const engine::Vector3 torque{engine::Random::Range(-5.0f, 5.0f), engine::Random::Range(-5.0f, 5.0f),
                                 engine::Random::Range(-5.0f, 5.0f)};
    // The mass it flies with is set before the impulses, so the launch speed is impulse / 0.5.
    body->SetMass(0.5f);
    body->SetLinearDamping(0.5f);
    body->SetAngularDamping(0.5f);
    // With mass 0.5 the sideways impulse of 3 to 4 gives a launch speed of 6 to 8, and the lift of
    // 2 to 3 gives 4 to 6 upwards.
    body->AddImpulse({direction.x * f, u, direction.z * f});
    body->AddTorqueImpulse(torque);
  }
}

// During the rebuild the exception is caught in Awake, so a level without this child also loses
// every later rebuild step.
void GameBoard::initPlayerPos() {
  engine::Transform* birth = transform()->Find("playerBirth");
  if (!birth) throw std::runtime_error("the level has no child \"playerBirth\"");
  PlayerCtrl->transform()->SetPositionAndRotation(birth->position(), birth->rotation());
}

void GameBoard::initPlayerCarPos(bool birth) {
  if (!PlayerCar) return;
  const persistence::PlayerCarStateProperty& saved = Models().Storage().car_state();
  engine::Vector3 position;
  engine::Quaternion rotation;
  if (birth || !saved.Position) {
    engine::Transform* point = transform()->Find("playerCarBirth");
    if (!point) throw std::runtime_error("the level has no child \"playerCarBirth\"");
    position = point->position();
    rotation = point->rotation();
  } else {
    position = {static_cast<float>(saved.Position->X), static_cast<float>(saved.Position->Y),
                static_cast<float>(saved.Position->Z)};
    // A pose saved without a rotation is restored with zero angles.
    const persistence::XYZ r = saved.Rotate.value_or(persistence::XYZ{});
    rotation = engine::Quaternion::Euler({static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.Z)});
  }
  // Both velocities are cleared along with the pose, otherwise the vehicle would carry its old
  // motion on from the new place.
  if (engine::Rigidbody* body = PlayerCar->rigidbody.Get()) {
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  } else {
    PlayerCar->transform()->SetPositionAndRotation(position, rotation);
  }
}

// Each call restarts the waits of the routines it starts, so routine 1 begins again with its 5 s
// delay.
void GameBoard::StartPropGen() {
  StartPropGen1();
  if (Models().Game().isPlayerInCar()) {
    StopPropGen2();
  } else {
    StartPropGen2();
  }
}

// RebuildLevel makes the same two calls itself, with a step notice before each.
void GameBoard::InitPropGen() {
  GenRandomProp(1);
  StartPropGen();
}

void GameBoard::StartPropGen1() {
  if (!Models().Storage().IsPropUnlcok()) return;
  StopPropGen1();
  propGen1_ = StartRoutine(PropGenRoutine(2, 5.0f, 35.0f));
}

void GameBoard::StopPropGen1() {
  StopRoutine(propGen1_);
  propGen1_ = {};
}

void GameBoard::StartPropGen2() {
  if (!Models().Storage().IsPropUnlcok()) return;
  StopPropGen2();
  propGen2_ = StartRoutine(PropGenRoutine(3, 15.0f, 60.0f));
}

void GameBoard::StopPropGen2() {
  StopRoutine(propGen2_);
  propGen2_ = {};
}

// Kind 2 drops at 5, 40 and 75 s after the start, kind 3 at 15, 75 and 135 s.
engine::Task<> GameBoard::PropGenRoutine(int32_t kind, float initialDelay, float interval) {
  co_await engine::Delay(initialDelay);
  for (;;) {
    GenRandomProp(kind);
    co_await engine::Delay(interval);
  }
}

// `type` selects a group of drops and is not a PropType value; numbers other than 1 to 3 drop
// nothing.
void GameBoard::GenRandomProp(int32_t type) {
  auto& storage = Models().Storage();
  if (!storage.IsPropUnlcok()) return;
  GameModel& game = Models().Game();
  const bool inCar = game.isPlayerInCar();
  switch (type) {
    case 1: game.AddPropItem(PropType::OreGenFixed); break;
    case 2:
      // The mode and the crystal unlock are read at the moment of the drop, so a running routine
      // follows a change of either. Without a matching row nothing is dropped.
      if (const auto* row = config::ConfigManager::Instance().PickRandomItem(inCar, storage.IsCrystalUnlock()))
        game.AddPropItem(static_cast<PropType>(row->ItemID));
      break;
    case 3:
      game.AddPropItem(PropType::AssistantUp);
      game.AddPropItem(PropType::SuperAssistant);
      break;
    default: break;
  }
}

}  // namespace game

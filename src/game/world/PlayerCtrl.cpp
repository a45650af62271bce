/*
 * Steers the on-foot worker and keeps its speed, capacity, animation and footsteps in step with
 * the game state. Start and each upgrade message recompute moveSpeed and maxCarryOreCount; Move
 * then turns moveSpeed into a body velocity and drives the animation and the sound loop. The
 * carrying, driving and running flags all meet in UpdateAnimationState, which writes to the
 * animator only when the resulting state differs from the last one.
 */
#include "game/world/PlayerCtrl.h"

#include <string>

#include "engine/math/Quaternion.h"
#include "engine/scene/Time.h"
#include "framework/log/Debugger.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/buff/BuffValues.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/GameBoard.h"
#include "game/world/WorkerSkin.h"

namespace game {
namespace {

constexpr const char* kFootsteps = "Sounds_footsteps";
constexpr float kMoveDeflection = 0.1f;
constexpr float kRunDeflection = 0.6f;
constexpr float kTurnRate = 10.0f;

}  // namespace

void PlayerCtrl::RegisterFields(engine::FieldRegistry<PlayerCtrl>& f) {
  f.Field("anim", &PlayerCtrl::anim)
      .Field("follow", &PlayerCtrl::follow)
      .Field("eft_walk", &PlayerCtrl::eft_walk)
      .Field("rigidbody", &PlayerCtrl::rigidbody)
      .Field("carryOreParent", &PlayerCtrl::carryOreParent)
      .Field("gridWidth", &PlayerCtrl::gridWidth)
      .Field("gridHeight", &PlayerCtrl::gridHeight)
      .Field("moveSpeed", &PlayerCtrl::moveSpeed)
      .Field("runSpeed", &PlayerCtrl::runSpeed)
      .Field("maxCarryOreCount", &PlayerCtrl::maxCarryOreCount)
      .Field("buffSpeedUpGos", &PlayerCtrl::buffSpeedUpGos);
}

void PlayerCtrl::Start() {
  AddEvent();
  // Must come before UpdateCarryCount: without the capacity booster that call ends by putting the
  // anchor back at this remembered position.
  if (carryOreParent) originOreParentLocalPos = carryOreParent->localPosition();
  UpdateSpeed();
  UpdateCarryCount();
  // The skin colour chosen on the profile screen.
  ApplyPlayerSkinColor(*transform());
}

void PlayerCtrl::AddEvent() {
  framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::UPGRADE_ATTR, this,
                                                        &PlayerCtrl::onUpgradeAttr);
}

void PlayerCtrl::RemoveEvent() {
  // Event, object and method match the registration in AddEvent; OnDestroy relies on this so that
  // no message reaches a destroyed worker.
  framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::UPGRADE_ATTR, this,
                                                              &PlayerCtrl::onUpgradeAttr);
}

void PlayerCtrl::onUpgradeAttr(const framework::MessageBody& /*body*/) {
  UpdateSpeed();
  UpdateCarryCount();
}

void PlayerCtrl::UpdateSpeed() {
  float factor = 1.0f;
  bool known = true;
  if (BuffActive(BuffType::PlayerSpeedUp)) {
    auto p = ItemParameter(ToInt(PropType::PlayerSpeedUp), 0);
    if (p) factor += *p;
    // With the booster running but its parameter missing, the old speed stays; otherwise the
    // worker would drop to the unboosted one.
    known = p.has_value();
  }
  auto tuning = TuningValue(8);
  auto value = Models().Game().GetPlayerSpeedV();
  // A gap in the tables keeps the speed the worker has.
  if (known && tuning && value) moveSpeed = *value * factor * *tuning;
  UpdateSpeedModel();
}

// Here the booster adds items instead of multiplying: an upgrade value of 10 and a parameter of 5
// give 15.
void PlayerCtrl::UpdateCarryCount() {
  auto value = Models().Game().GetPlayerCapacityV();
  bool known = value.has_value();
  int32_t count = value ? Whole(*value) : 0;
  if (BuffActive(BuffType::PlayerCapacityUp)) {
    auto p = ItemParameter(ToInt(PropType::PlayerCapacityUp), 0);
    if (p) count += Whole(*p);
    known = known && p.has_value();
  }
  // A gap in the tables keeps the count the worker has.
  if (known) maxCarryOreCount = count;
  UpdateCarryBuffModel();
}

void PlayerCtrl::UpdateSpeedModel() {
  const bool on = BuffActive(BuffType::PlayerSpeedUp);
  for (const auto& go : buffSpeedUpGos) {
    if (go) go->SetActive(on);
  }
}

void PlayerCtrl::UpdateCarryBuffModel() {
  engine::Transform* backpack = transform()->Find("model_buff7");
  if (!backpack) return;
  if (BuffActive(BuffType::PlayerCapacityUp)) {
    backpack->gameObject()->SetActive(true);
    engine::Transform* anchor = backpack->Find("oreParent");
    // A world position copied once per call; the anchor keeps its own parent, so the else branch
    // can restore it with a local position.
    if (anchor && carryOreParent) carryOreParent->SetPosition(anchor->position());
  } else {
    backpack->gameObject()->SetActive(false);
    if (carryOreParent) carryOreParent->SetLocalPosition(originOreParentLocalPos);
  }
}

void PlayerCtrl::Move(engine::Vector3 d) {
  const GameBoard* board = Models().Game().gameBoard.Get();
  // This return leaves the velocity untouched, which is why SetCollectAnim stops the body itself.
  if (!board || !board->Joystick || collectOreAnim) return;
  // Deflection only selects standing, walking or running and never scales the speed. For d = (0.3,
  // 0, 0.4) it is 0.5, the direction is (0.6, 0, 0.8), and a moveSpeed of 5 gives the velocity (3,
  // 0, 4).
  const float deflection = d.Magnitude();
  if (deflection >= kMoveDeflection) {
    const engine::Vector3 flat{d.x, 0.0f, d.z};
    const float flatLength = flat.Magnitude();
    // A nearly vertical d can pass the deflection test with no flat length; zero then avoids a
    // division by zero, and the facing is left alone below.
    const engine::Vector3 n = flatLength > 0.00001f ? flat / flatLength : engine::Vector3::Zero();
    if (engine::Rigidbody* body = rigidbody.Get()) {
      body->SetVelocity({n.x * moveSpeed, 0.0f, n.z * moveSpeed});
      if (flatLength > 0.00001f) {
        const engine::Quaternion facing = engine::Quaternion::LookRotation(flat);
        // Each call covers a share of the remaining turn, so the turn slows as it nears its goal:
        // a frame of 0.02 s covers 0.2 of it.
        body->MoveRotation(engine::Quaternion::Slerp(body->rotation(), facing, engine::Time::deltaTime() * kTurnRate));
      }
    }
    UpdateAnimationState(true);
    // Move runs every frame, so the loop is started only when it is not already playing.
    if (!FootstepsPlaying()) PlayFootsteps();
  } else {
    if (rigidbody) rigidbody->SetVelocity(engine::Vector3::Zero());
    UpdateAnimationState(false);
    StopFootsteps();
  }
  // After the animation update: a change of pace shows from the next frame on.
  if (deflection >= kRunDeflection) {
    isRunning = true;
  } else if (deflection >= kMoveDeflection) {
    // Below 0.1 neither branch runs, so the flag survives a stop: after a run, the first frame at
    // 0.3 still animates as running.
    isRunning = false;
  }
}

void PlayerCtrl::UpdateAnimationState(bool moving) {
  if (!HasAnim()) return;
  // The capacity booster counts as a load even with an empty stack, because the backpack is worn
  // then.
  const bool loaded = isCarrying || BuffActive(BuffType::PlayerCapacityUp);
  const PlayerAnimState state = AnimStateOf(inCar, loaded, moving, isRunning);
  if (state == currentAnimState) return;
  currentAnimState = state;
  WriteAnimBools(state, [this](std::string_view name, bool value) { SetAnimBool(name, value); });
  framework::Debugger::Log("动画状态切换: " + std::string(NameOf(state)));
}

void PlayerCtrl::SetCarrying(bool value) {
  isCarrying = value;
  // Writes the standing variant at once; if the worker is walking, the next Move switches back to
  // the moving one.
  UpdateAnimationState(false);
}

void PlayerCtrl::SetInCar(bool inCarState) {
  if (rigidbody) rigidbody->SetIsKinematic(inCarState);
  if (eft_walk) eft_walk->SetActive(!inCarState);
  // Set before the animation update, which reads it to choose the state.
  inCar = inCarState;
  UpdateAnimationState(false);
}

void PlayerCtrl::SetCollectAnim(bool value) {
  collectOreAnim = value;
  if (value && rigidbody) rigidbody->SetVelocity(engine::Vector3::Zero());
}

engine::Vector3 PlayerCtrl::GetLinearVelocity() const {
  return rigidbody ? rigidbody->velocity() : engine::Vector3::Zero();
}

bool PlayerCtrl::FootstepsPlaying() const { return framework::SoundManager::Instance().IsPlaying(kFootsteps); }

void PlayerCtrl::PlayFootsteps() {
  framework::SoundManager::Instance().PlaySound(std::string(kFootsteps), true).Forget("loop Sounds_footsteps");
}

void PlayerCtrl::StopFootsteps() {
  auto& sound = framework::SoundManager::Instance();
  if (sound.IsPlaying(kFootsteps)) sound.StopSound(kFootsteps);
}

}  // namespace game

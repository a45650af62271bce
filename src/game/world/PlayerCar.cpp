/*
 * Runs the vehicle: it turns a drive direction into body motion, animates and voices the mounted
 * head, and vacuums up loose items. Values such as speed and attack are computed in Start and
 * again on each upgrade message, then read by Move, Update and the collect pass. A collected item
 * goes from StartCollect through a flight tween to OnOreItemCollected, and collectingItems marks
 * it as taken in between. Update also drives the tutorial pointers, whose step number lives in the
 * storage model and is advanced here when the vacuuming step is done.
 */
#include "game/world/PlayerCar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "config/ConfigManager.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/tween/TweenManager.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/sound/SoundManager.h"
#include "game/buff/BuffValues.h"
#include "game/guide/UIGuideCtrl.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/screens/GameView.h"
#include "game/world/AnimManager.h"
#include "game/world/GameBoard.h"
#include "game/world/GuideCtrl.h"
#include "game/world/Ore.h"
#include "localization/Localization.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

using engine::Vector3;

constexpr const char* kDrillLoop = "Sounds_tractor_drill";
constexpr const char* kCollectLoop = "Sounds_vacuum_cleaner";
constexpr const char* kCrystalLoop = "Sounds_tractor_crystal";
constexpr double kEdgeTolerance = 1e-3;

void Show(engine::Transform* node, bool shown) {
  if (node) node->gameObject()->SetActive(shown);
}

void ShowHead(engine::Transform* car, const char* path, bool shown) { Show(car->Find(path), shown); }

/// Child 1 (the boosted model) shown while the buff runs, child 0 otherwise.
void ShowBoosted(engine::Transform* part, bool boosted) {
  // A part without two models has nothing to swap, so it is left as it is.
  if (!part || part->childCount() < 2) return;
  Show(part->GetChild(0), !boosted);
  Show(part->GetChild(1), boosted);
}

// 1 + element 0 of the booster row while its buff is attached; none when the row is missing.
std::optional<float> BuffFactor(BuffType type, int32_t itemId) {
  // No buff means a neutral factor of 1, while a missing row gives no value at all, which makes
  // the caller keep its old figure. An element of 0.5 gives 1.5.
  if (!BuffActive(type)) return 1.0f;
  auto p = ItemParameter(itemId, 0);
  if (!p) return std::nullopt;
  return 1.0f + *p;
}

float SquaredDistance(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude(); }

/// The hint text of a guide row; empty without the row.
std::string GuideText(int32_t step) {
  const config::GuideConfigItem* row = config::ConfigManager::Instance().GetGuideConfig(step);
  return row ? localization::Localization::Get(row->LanguageKey) : std::string();
}

/// The nearest of a list to a point by squared distance; the first of equals wins.
template <typename T, typename Keep>
T* Nearest(const std::vector<engine::Ref<T>>& list, Vector3 from, Keep keep) {
  // Starting at infinity lets the first live candidate win. Squared distances order the same way
  // as real ones, so no root is needed. The result is null when nothing passes `keep`.
  T* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& ref : list) {
    T* candidate = ref.Get();
    if (!candidate || !keep(*candidate)) continue;
    const float d = SquaredDistance(candidate->transform()->position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

}  // namespace

void PlayerCar::RegisterFields(engine::FieldRegistry<PlayerCar>& f) {
  // The timers, the candidate and flight lists and the sparks flag are state in play and are not
  // registered.
  f.Field("rigidbody", &PlayerCar::rigidbody)
      .Field("moveSpeed", &PlayerCar::moveSpeed)
      .Field("rotateSpeed", &PlayerCar::rotateSpeed)
      .Field("playerParent", &PlayerCar::playerParent)
      .Field("headType", &PlayerCar::headType)
      .Field("attack", &PlayerCar::attack)
      .Field("crystalAttack", &PlayerCar::crystalAttack)
      .Field("collectRange", &PlayerCar::collectRange)
      .Field("collectAngle", &PlayerCar::collectAngle)
      .Field("collectInterval", &PlayerCar::collectInterval)
      .Field("collectFlyDuration", &PlayerCar::collectFlyDuration)
      .Field("CarWheel1", &PlayerCar::CarWheel1)
      .Field("CarWheel2", &PlayerCar::CarWheel2)
      .Field("CarWheel3", &PlayerCar::CarWheel3)
      .Field("CarWheel4", &PlayerCar::CarWheel4)
      .Field("drillHeadAnim", &PlayerCar::drillHeadAnim)
      .Field("crystalHeadAnim", &PlayerCar::crystalHeadAnim)
      .Field("ef_attack", &PlayerCar::ef_attack);
}

void PlayerCar::Start() {
  Init();
  AddEvent();
}

void PlayerCar::OnDestroy() {
  // Item flights are bound to the item's node, not to this one, so they are not ended here; their
  // completion callback tests whether the vehicle still exists.
  if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(transform());
  RemoveEvent();
}

void PlayerCar::Init() {
  // If the saved head equals the current headType this returns early, and the head models stay as
  // the template has them.
  ChangeHeadType(static_cast<CarHeadType>(Models().Storage().car_state().headType));
  UpdateProperty();
  if (engine::Rigidbody* body = rigidbody.Get()) {
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    // Parked until driven, and then never dropping asleep on its own while driven.
    body->SetSleepThresholds(0.0f, 0.0f);
    body->Sleep();
  }
}

void PlayerCar::AddEvent() {
  framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::UPGRADE_ATTR, this,
                                                        &PlayerCar::onUpgradeAttr);
}

void PlayerCar::RemoveEvent() {
  framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::UPGRADE_ATTR, this,
                                                              &PlayerCar::onUpgradeAttr);
}

void PlayerCar::onUpgradeAttr(const framework::MessageBody& /*body*/) { UpdateProperty(); }

// The four values are independent: a missing table entry for one leaves the other three up to
// date.
void PlayerCar::UpdateProperty() {
  UpdateSpeed();
  UpdateDrillAttack();
  UpdateCollectRange();
  UpdateCrystalAttack();
}

// A missing board or worker counts as nobody aboard. Spinning, engine loops and collecting all
// depend on this test.
bool PlayerCar::WorkerAboard() {
  const GameBoard* board = Models().Game().gameBoard.Get();
  return board && board->PlayerCtrl && board->PlayerCtrl->inCar;
}

void PlayerCar::Update() {
  CheckGuide();
  switch (headType) {
    case CarHeadType::Drill:
    case CarHeadType::Crystal:
      // The head spins while the worker sits in the vehicle, driving or not.
      if (WorkerAboard()) {
        engine::Transform* head = headType == CarHeadType::Drill ? drillHeadAnim.Get() : crystalHeadAnim.Get();
        // At moveSpeed 5 the head turns 5 x 300 = 1500 degrees per second, so 30 degrees in a 0.02
        // s frame.
        Spin(head, Vector3::Forward(), moveSpeed * engine::Time::deltaTime() * kSpinRate);
      }
      break;
    case CarHeadType::Collect:
      if (engine::Time::time() - lastCollectTime >= collectInterval) {
        StartCollect();
        // Stamped even when the pass took nothing, so an empty pass also waits out the interval.
        lastCollectTime = engine::Time::time();
      }
      break;
    case CarHeadType::None: break;
  }
}

void PlayerCar::Spin(engine::Transform* part, const Vector3& axis, float degrees) {
  if (!part) return;
  // Multiplying on the right turns the part about its own axis, on top of the rotation it already
  // has.
  part->SetLocalRotation(part->localRotation() * engine::Quaternion::AngleAxis(degrees, axis));
}

void PlayerCar::ChangeHeadType(CarHeadType type) {
  if (type == headType) return;
  // Set before UpdateCarSound, which picks its clip from headType. The message goes out last, so
  // its listeners find the new head, models and loop in place.
  headType = type;
  ShowHead(transform(), "model/heads/drillHead", type == CarHeadType::Drill);
  ShowHead(transform(), "model/heads/collectHead", type == CarHeadType::Collect);
  ShowHead(transform(), "model/heads/crystalHead", type == CarHeadType::Crystal);
  UpdateCarSound();
  framework::MessageManager::Instance().SendMessage(framework::GameEvent::Update_PlayerCar_Head);
}

void PlayerCar::UpdateCarSound() {
  // Stopping comes before the seat test, so a call with nobody aboard leaves the vehicle silent,
  // and a head change never leaves the old loop under the new one.
  StopCarSounds();
  if (!WorkerAboard()) return;
  const char* clip = nullptr;
  switch (headType) {
    case CarHeadType::Drill: clip = kDrillLoop; break;
    case CarHeadType::Collect: clip = kCollectLoop; break;
    case CarHeadType::Crystal: clip = kCrystalLoop; break;
    case CarHeadType::None: break;
  }
  if (clip && !LoopPlaying(clip)) PlayLoop(clip);
}

void PlayerCar::StopCarSounds() {
  for (const char* clip : {kDrillLoop, kCrystalLoop, kCollectLoop}) {
    if (LoopPlaying(clip)) StopLoop(clip);
  }
}

bool PlayerCar::LoopPlaying(const char* clip) const { return framework::SoundManager::Instance().IsPlaying(clip); }

void PlayerCar::PlayLoop(const char* clip) {
  framework::SoundManager::Instance()
      .Play3DSound(clip, engine::Ref<engine::Transform>(transform()), 1.0f, 10.0f)
      .Forget(std::string("loop ") + clip);
}

void PlayerCar::StopLoop(const char* clip) { framework::SoundManager::Instance().StopSound(clip); }

void PlayerCar::PlayOneShot(const char* clip, float minInterval) {
  framework::SoundManager::Instance().PlaySound(clip, minInterval).Forget(std::string("PlaySound ") + clip);
}

void PlayerCar::Move(Vector3 d) {
  const GameBoard* board = Models().Game().gameBoard.Get();
  // The stick is tested for presence but not read; the direction comes from the caller.
  if (!board || !board->Joystick) return;
  engine::Rigidbody* body = rigidbody.Get();
  if (!body) return;
  // The length includes y, although the drive below uses x and z alone.
  if (d.Magnitude() < kMoveDeflection) {
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    return;
  }
  // Init leaves the body asleep, so it is woken before it gets a velocity.
  if (body->IsSleeping()) body->WakeUp();
  const Vector3 flat{d.x, 0.0f, d.z};
  const float flatLength = flat.Magnitude();
  // Normalising makes the speed independent of how far the stick is pushed. A direction of (0.3,
  // 0, 0.4) has length 0.5 and becomes (0.6, 0, 0.8); at moveSpeed 5 the speed is 6 and the
  // velocity (3.6, 0, 4.8). The length test avoids a division by zero.
  const Vector3 n = flatLength > 0.00001f ? flat / flatLength : Vector3::Zero();
  const float speed = moveSpeed * kSpeedFactor;
  body->SetVelocity({n.x * speed, 0.0f, n.z * speed});
  if (flatLength > 0.00001f) {
    const engine::Quaternion facing = engine::Quaternion::LookRotation(flat);
    // Each frame covers a share of the remaining turn, so turning slows as the vehicle lines up:
    // 0.02 s at rotateSpeed 5 closes a tenth of the gap.
    body->MoveRotation(engine::Quaternion::Slerp(body->rotation(), facing, engine::Time::deltaTime() * rotateSpeed));
  }
  RotateWheels();
}

// Move calls this after its stop branch, so the wheels stand still with the vehicle, unlike a
// drill head, which keeps spinning while the worker is aboard.
void PlayerCar::RotateWheels() {
  const float degrees = moveSpeed * engine::Time::deltaTime() * kSpinRate;
  for (const auto* wheel : {&CarWheel1, &CarWheel2, &CarWheel3, &CarWheel4})
    Spin(wheel->Get(), Vector3::Right(), degrees);
}

engine::Transform* PlayerCar::CollectPoint() const {
  engine::Transform* heads = transform()->Find("model/heads");
  return heads ? heads->Find("collectHead/collect") : nullptr;
}

void PlayerCar::StartCollect() {
  // Update does not check for the worker before a pass, so the test has to be made here.
  if (headType != CarHeadType::Collect || !WorkerAboard()) return;
  engine::Transform* point = CollectPoint();
  if (!point) return;
  GameModel& game = Models().Game();
  if (game.oreItems.empty()) return;
  // An item destroyed in flight never reaches OnOreItemCollected, so its dead reference is dropped
  // here.
  std::erase_if(collectingItems, [](const engine::Ref<OreItem>& r) { return !r; });
  _candidates.clear();
  const Vector3 p = point->position();
  const Vector3 f = point->forward();
  const float range2 = collectRange * collectRange;
  const float halfAngle = collectAngle * 0.5f;
  for (const auto& ref : game.oreItems) {
    OreItem* item = ref.Get();
    if (!item) continue;
    // An item in flight stays in game.oreItems until it lands. Without this test the next pass
    // would start a second flight for it.
    if (std::find(collectingItems.begin(), collectingItems.end(), ref) != collectingItems.end()) continue;
    const Vector3 v = item->transform()->position() - p;
    // Compared in squares to save a root: a range of 5 admits up to 25, the edge included.
    if (v.SqrMagnitude() > range2) continue;
    const double lengths = static_cast<double>(f.Magnitude()) * static_cast<double>(v.Magnitude());
    double angle = 0.0;
    // An item right at the collect point has no direction to measure, so its angle stays 0 and it
    // is taken.
    if (lengths >= 1e-15) {
      // Rounding can push the quotient just past 1, where acos would return NaN; the clamp
      // prevents that. With a 60 degree cone the half angle is 30: an item 4 ahead and 2 aside
      // lies at about 26.6 degrees and is taken, one 4 ahead and 3 aside at about 36.9 is not.
      const double cosine = std::clamp(static_cast<double>(Vector3::Dot(f, v)) / lengths, -1.0, 1.0);
      angle = std::acos(cosine) * 180.0 / std::numbers::pi;
    }
    // Inclusive: an item on the cone's edge is taken, within the thousandth of a degree that the
    // rounding of its coordinates can put it outside.
    if (angle > static_cast<double>(halfAngle) + kEdgeTolerance) continue;
    _candidates.push_back(ref);
  }
  if (_candidates.empty()) return;
  // Must be set before the sort: the comparison is static and reads its origin from this field,
  // which all vehicles share.
  _sortPos = p;
  std::sort(_candidates.begin(), _candidates.end(), [](const engine::Ref<OreItem>& a, const engine::Ref<OreItem>& b) {
    return CompareOreDistance(a.Get(), b.Get()) < 0;
  });
  // The rest wait for later passes. If 25 items stay in the cone, they leave as 10, 10 and 5.
  const size_t count = std::min<size_t>(_candidates.size(), kMaxFlightsPerPass);
  for (size_t i = 0; i < count; ++i) CollectOreItem(_candidates[i].Get(), point);
}

// Both items must be non-null; StartCollect has already dropped the dead references. Equal
// distances give 0, which the sort needs for a consistent order.
int PlayerCar::CompareOreDistance(const OreItem* a, const OreItem* b) {
  const float da = SquaredDistance(a->transform()->position(), _sortPos);
  const float db = SquaredDistance(b->transform()->position(), _sortPos);
  return da < db ? -1 : (da > db ? 1 : 0);
}

void PlayerCar::CollectOreItem(OreItem* item, engine::Transform* collectPoint) {
  if (!item || !collectPoint) return;
  // Marked before the flight starts, so the next pass already skips it.
  collectingItems.emplace_back(item);
  // Physics goes off so that gravity and collisions do not work against the tween.
  item->disableRigi();
  auto& tweens = engine::TweenManager::Get();
  const engine::Ref<engine::Transform> node(item->transform());
  // The collector's mouth where it is now: the item does not chase a vehicle that drives on.
  const Vector3 target = collectPoint->position();
  engine::Tween flight = tweens.CreateSequence().SetTarget(node);
  flight.Append(tweens.Move(node, target, collectFlyDuration).SetEase(engine::Ease::InCubic));
  // Joined rather than appended, so the item shrinks to nothing while it moves, not after it has
  // arrived.
  flight.Join(tweens.Scale(node, 0.0f, collectFlyDuration).SetEase(engine::Ease::InCubic));
  // The callback runs after the flight time, when the vehicle or the item may be gone, so it holds
  // references and tests both.
  flight.OnComplete([car = engine::Ref<PlayerCar>(this), ref = engine::Ref<OreItem>(item)] {
    if (car && ref) car->OnOreItemCollected(ref.Get());
  });
}

void PlayerCar::OnOreItemCollected(OreItem* item) {
  if (!item) return;
  // Tweens end before the item returns to its pool, or they could go on moving it after it is
  // handed out again.
  AnimManager::KillOreTweens(item, false);
  std::erase_if(collectingItems, [item](const engine::Ref<OreItem>& r) { return !r || r.Get() == item; });
  GameModel& game = Models().Game();
  game.RemoveOreItem(item);
  game.RemoveSaveOreItem(item);
  game.AddCollectOre(item->oreType, 1, true, true);
  // Undoes the kinematic state that disableRigi set for the flight, before the item goes back to
  // the pool.
  if (engine::Rigidbody* body = item->rb.Get()) body->SetIsKinematic(false);
  // Comes after the last use of the item, whose oreType was still needed for the collect area.
  game.ReleaseOreItem(item);
  PlayOneShot("Sounds_resource_in", 0.05f);
  framework::SoundManager::Instance().ResourceInVibrate();

  // The tutorial's vacuuming step counts the items down.
  auto& storage = Models().Storage();
  if (storage.guideSubStep() != 10004) return;
  // Decremented before the test: from 3, the first two items return here and the third goes on.
  if (--game.guideCollectOreNum > 0) return;
  game.LogGuideEnd(10004);
  // Advanced before the interface is looked up, so a missing board or HUD skips its own display
  // without holding up the step. Items still in flight then fail the 10004 test above and cannot
  // run this part twice.
  storage.SetguideSubStep(10005);
  GameBoard* board = game.gameBoard.Get();
  if (board && board->GuideCtrl) {
    board->GuideCtrl->HideGuideLine();
    board->GuideCtrl->HideAllArrows();
  }
  GameView* hud = game.gameView.Get();
  if (hud && hud->btn_home) hud->btn_home->gameObject()->SetActive(true);
  if (board && board->CarOutTrigger) board->CarOutTrigger->gameObject()->SetActive(true);
  game.LogGuideStart(10005, 2);
  UIGuideCtrl* guide = game.uiGuideCtrl.Get();
  if (!guide || !hud || !hud->btn_home) return;
  const engine::Ref<engine::Transform> home(hud->btn_home->transform());
  guide->ShowWeakGuide(home, engine::Ref<engine::Transform>(hud->transform()), GuideFingerType::RightUp,
                       [home] {
                         // Runs later, so it captures just the button reference and looks up the
                         // hands and the board afresh. Step 10006 is stored before the board's
                         // CheckGuide is called.
                         GameModel& model = Models().Game();
                         model.LogGuideEnd(10005);
                         Models().Storage().SetguideSubStep(10006);
                         if (UIGuideCtrl* hands = model.uiGuideCtrl.Get()) hands->StopGuide(home);
                         if (GameBoard* level = model.gameBoard.Get()) level->CheckGuide(true);
                       },
                       {0.0f, 0.0f});
}

// Crystal rocks count here too. The distance is taken from the vehicle's own position, not from
// its head.
Ore* PlayerCar::FindNearOre() const {
  return Nearest(Models().Game().Ores, transform()->position(), [](const Ore&) { return true; });
}

OreItem* PlayerCar::FindNearOreItem() const {
  return Nearest(Models().Game().oreItems, transform()->position(), [](const OreItem&) { return true; });
}

Ore* PlayerCar::FindNearOreCrystal() const {
  return Nearest(Models().Game().Ores, transform()->position(), [](const Ore& ore) { return ore.isCrystal; });
}

void PlayerCar::CheckGuide() {
  const float now = engine::Time::time();
  if (now - lastGuideCheckTime < kGuideScanInterval) return;
  GameModel& game = Models().Game();
  GameBoard* board = game.gameBoard.Get();
  GuideCtrl* guide = board ? board->GuideCtrl.Get() : nullptr;
  auto& storage = Models().Storage();
  const int32_t step = storage.guideSubStep();
  // Leaves before the timer is stamped, so the scan runs in the first frame after the collector is
  // mounted instead of waiting out another interval.
  if (step == 10004 && headType != CarHeadType::Collect) return;
  lastGuideCheckTime = now;
  if (!guide) return;
  if (step == 10002 || step == 10014 || step == 10004) {
    // The cast gives both branches a common pointer type, as items and rocks are related only
    // through Component.
    engine::Component* target = step == 10004 ? static_cast<engine::Component*>(FindNearOreItem()) : FindNearOre();
    if (target) {
      guide->ShowGuideLine(target->transform());
      guide->ShowSingleArrow(target->transform(), GuideText(step));
    } else {
      // No target is left, so the pointers of an earlier scan are taken down.
      guide->HideGuideLine();
      guide->HideAllArrows();
    }
    return;
  }
  // The crystal hint lasts from side step 19002 until 19003 is recorded. The main steps above
  // return first, so they take precedence over it.
  if (!storage.hasGuideSpecialStep(19002) || storage.hasGuideSpecialStep(19003)) return;
  if (Ore* crystal = FindNearOreCrystal()) {
    guide->ShowGuideLine(crystal->transform());
    guide->ShowArrow(crystal->transform(), GuideText(19003));
  } else {
    guide->HideGuideLine();
    guide->HideOreArrow();
  }
}

void PlayerCar::UpdateSpeed() {
  auto factor = BuffFactor(BuffType::CarSpeedUp, ToInt(PropType::CarSpeedUp));
  auto tuning = TuningValue(9);
  auto value = Models().Game().GetCarSpeedV();
  // All three inputs must be present. A table value of 5, a buff element of 0.5 and a tuning of 1
  // give 7.5, which Move's fixed factor raises to 9.
  if (factor && tuning && value) moveSpeed = *value * *factor * *tuning;
  // Outside the condition, so the model follows the buff even when the speed could not be
  // computed.
  UpdateSpeedBuffModel();
}

void PlayerCar::UpdateDrillAttack() {
  auto factor = BuffFactor(BuffType::DrillAttackUp, ToInt(PropType::DrillUp));
  auto value = Models().Game().GetCarDrillAttackV();
  if (factor && value) attack = Whole(*value * *factor);
  UpdateDrillBuffModel();
}

void PlayerCar::UpdateCollectRange() {
  auto factor = BuffFactor(BuffType::CollectRangeUp, ToInt(PropType::CollectUp));
  auto value = Models().Game().GetCarCollectRangeV();
  // The extra 1 is added after the buff and is not scaled by it: 4 with a factor of 1.5 gives 7,
  // not 7.5.
  if (factor && value) collectRange = *value * *factor + 1.0f;
  UpdateCollectBuffModel();
}

void PlayerCar::UpdateCrystalAttack() {
  auto factor = BuffFactor(BuffType::CrystalAttackUp, ToInt(PropType::CrystalUp));
  auto value = Models().Game().GetCarCrystalAttackV();
  if (factor && value) crystalAttack = Whole(*value * *factor);
  UpdateCrystalBuffModel();
}

void PlayerCar::UpdateSpeedBuffModel() {
  const bool boosted = BuffActive(BuffType::CarSpeedUp);
  for (const auto* wheel : {&CarWheel1, &CarWheel2, &CarWheel3, &CarWheel4}) ShowBoosted(wheel->Get(), boosted);
}

void PlayerCar::UpdateDrillBuffModel() { ShowBoosted(drillHeadAnim.Get(), BuffActive(BuffType::DrillAttackUp)); }

void PlayerCar::UpdateCollectBuffModel() {
  engine::Transform* head = transform()->Find("model/heads/collectHead");
  if (!head) return;
  const bool boosted = BuffActive(BuffType::CollectRangeUp);
  // This head keeps its two models as named children, so they are switched by name instead of by
  // child index.
  Show(head->Find("model_buff"), boosted);
  Show(head->Find("model"), !boosted);
}

void PlayerCar::UpdateCrystalBuffModel() {
  if (!crystalHeadAnim) return;
  // Just the boosted model is switched; no normal model is hidden in exchange, unlike on the other
  // heads.
  Show(crystalHeadAnim->Find("model_buff"), BuffActive(BuffType::CrystalAttackUp));
}

void PlayerCar::PlayEfDrill(Vector3 position) {
  engine::ParticleSystem* sparks = ef_attack.Get();
  if (!sparks) return;
  // Moved before the running test, so repeated calls let the sparks follow the contact point
  // without restarting the effect.
  sparks->transform()->SetPosition(position);
  if (is_ef_attacking) return;
  is_ef_attacking = true;
  sparks->gameObject()->SetActive(true);
  sparks->Play();
}

void PlayerCar::StopEfDrill() {
  if (!is_ef_attacking) return;
  // Cleared even if the particle system is gone, so the flag cannot stay set without an effect.
  is_ef_attacking = false;
  if (engine::ParticleSystem* sparks = ef_attack.Get()) sparks->gameObject()->SetActive(false);
}

}  // namespace game

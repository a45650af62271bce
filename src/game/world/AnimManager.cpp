/*
 * Flies an ore item along an arc into a stack slot and shows a pooled money effect for a set time.
 * Both go on after the call returns: the flight as a tween sequence bound to the item's node, the
 * effect as a coroutine nobody waits for. Objects can be destroyed in the meantime, so both hold
 * engine::Ref handles and test them again before touching anything.
 */
#include "game/world/AnimManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/async/Task.h"
#include "engine/async/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/models/GameModel.h"
#include "game/world/OreItem.h"
#include "resources/ObjectPoolMgr.h"
#include "resources/PoolKinds.h"

namespace game {

namespace {

engine::Task<> PlayGetMoney(engine::Vector3 pos, engine::Ref<engine::Transform> parent, float duration) {
  resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance();
  if (!pools) co_return;
  engine::Ref<engine::GameObject> effect = pools->Get<resources::EftGetMoney>(parent.Get());
  if (!effect) co_return;
  effect->transform()->SetPosition(pos);
  effect->transform()->SetLocalScale({1, 1, 1});
  co_await engine::Delay(duration);
  if (!effect) co_return;
  // The pool manager is looked up again because it may have gone during the wait. With no pool to
  // return to, the effect is destroyed so that it doesn't stay in the scene.
  if (resources::ObjectPoolMgr* still = resources::ObjectPoolMgr::Instance()) {
    still->Release<resources::EftGetMoney>(effect.Get());
  } else if (effect->scene()) {
    effect->scene()->Destroy(effect.Get());
  }
}

}  // namespace

void AnimManager::playGetMoney(engine::Vector3 pos, engine::Transform* parent, float duration) {
  PlayGetMoney(pos, engine::Ref<engine::Transform>(parent), duration).Forget("money effect");
}

// Tweens are found by their target, so all three possible targets are tried. The flight itself is
// bound to the transform.
void AnimManager::KillOreTweens(OreItem* item, bool complete) {
  auto* tweens = engine::TweenManager::Current();
  if (!tweens || !item) return;
  tweens->Kill(item, complete);
  tweens->Kill(item->gameObject(), complete);
  tweens->Kill(item->transform(), complete);
}

void AnimManager::playOreAnim(OreItem* oreItem, engine::Transform* targetParent, engine::Vector3 targetLocalPos,
                              float flyDuration, float delay, std::function<void()> onComplete,
                              std::function<void()> onStart) {
  if (!oreItem || !targetParent) return;
  // Completing an old flight runs its landing, which moves the item into its earlier slot. The
  // start position must therefore be read after this.
  KillOreTweens(oreItem, true);
  const engine::Vector3 start = oreItem->transform()->position();
  GameModel::DisableItemPhysics(oreItem);

  auto& tweens = engine::TweenManager::Get();
  const engine::Ref<engine::Transform> item(oreItem->transform());
  const engine::Ref<engine::Transform> parent(targetParent);
  // The sequence belongs to the item's node, so killing the item's tweens kills the flight. It runs
  // to its end even when the item dies on the way: the batch waiting for its landing must hear it.
  engine::Tween flight = tweens.CreateSequence().SetTarget(item);
  flight.SetCompleteEvenIfTargetDies(true);
  if (delay > 0.0f) flight.AppendInterval(delay);
  if (onStart) flight.AppendCallback(std::move(onStart));
  flight.Append(tweens
                    .Float(0.0f, 1.0f, flyDuration,
                           [item, parent, start, targetLocalPos](float t) {
                             // Only the move is skipped here; the tween's time runs on, so the
                             // completion callback is still reached.
                             if (!item || !parent) return;
                             // The slot is followed: a parent that moves (a driving truck) is met.
                             const engine::Vector3 end = parent->TransformPoint(targetLocalPos);
                             const float a = std::clamp(t, 0.0f, 1.0f);
                             engine::Vector3 p = start + (end - start) * a;
                             // The extra height is 0 at both ends: t = 0.25 gives 0.75 and t = 0.5
                             // gives 1. With the OutQuad ease, t is already 0.75 at half the
                             // duration.
                             p.y += 4.0f * (t - t * t);
                             item->SetPosition(p);
                           })
                    .SetEase(engine::Ease::OutQuad));
  flight.OnComplete([item, parent, targetLocalPos, onComplete = std::move(onComplete)] {
    if (item && parent) {
      // The parent comes first, since the local position and rotation are relative to it.
      item->SetParent(parent.Get());
      item->SetLocalPosition(targetLocalPos);
      item->SetLocalRotation(engine::Quaternion::Identity());
    }
    if (onComplete) onComplete();
  });
}

}  // namespace game

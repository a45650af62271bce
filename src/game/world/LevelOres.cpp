/*
 * Decides at Init whether a field's rocks stay locked, become the first saved layout or go back to
 * the pools, and later opens a locked field when an upgrade message arrives. Init must run first,
 * because it resolves the nodes and numbers the rocks that the message handler relies on. Opening
 * happens in two stages: the handler saves the rocks and makes them live immediately, then a
 * coroutine waits for the upgrade screen and plays the visual part. The numbers link a rock to its
 * save record, so the same child order has to give the same numbers each time.
 */
#include "game/world/LevelOres.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/async/Wait.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "framework/message/GameEvent.h"
#include "framework/message/MessageManager.h"
#include "framework/ui/UIManager.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/CameraCtrl.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "persistence/StorageModel.h"
#include "resources/ObjectPoolMgr.h"

namespace game {
namespace {

void ShowIf(const engine::Ref<engine::Transform>& node, bool show) {
  if (node) node->gameObject()->SetActive(show);
}

// Euler degrees in [0, 360), rounded like positions.
double Angle2(float degrees) {
  // fmod keeps the sign, so -90 is lifted to 270. An angle of -0.001 becomes 359.999, which rounds
  // to 360 and is therefore stored as 0.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  const double rounded = GameModel::Round2(a);
  return rounded >= 360.0 || rounded == 0.0 ? 0.0 : rounded;  // no -0 in the save
}

// A rock of the field takes its number afresh: step 0, every model part shown, no contact, full
// hit points.
Ore* RockAt(engine::Transform& rocks, int i) { return rocks.GetChild(i)->gameObject()->GetComponent<Ore>(); }

// The search keeps a rock from being listed twice when it is added again.
void AddLive(GameModel& game, Ore* ore) {
  if (std::find(game.Ores.begin(), game.Ores.end(), engine::Ref<Ore>(ore)) == game.Ores.end())
    game.Ores.emplace_back(ore);
}

}  // namespace

void LevelOres::RegisterFields(engine::FieldRegistry<LevelOres>& f) {
  f.Field("id", &LevelOres::id)
      .Field("oreParent", &LevelOres::oreParent)
      .Field("TLock", &LevelOres::TLock)
      .Field("TMask", &LevelOres::TMask)
      .Field("isLock", &LevelOres::isLock)
      .Field("unlockTrigger", &LevelOres::unlockTrigger);
}

// The step is written as 0 whatever the rock's current progress, so this suits an untouched layout
// and not a rock already being drilled.
persistence::OreInfo LevelOres::RecordOf(const Ore& ore, int32_t number) {
  const engine::Vector3 p = ore.transform()->position();
  const engine::Vector3 r = ore.transform()->eulerAngles();
  persistence::OreInfo info;
  info.Id = number;
  info.Position = persistence::XYZ(GameModel::Round2(p.x), GameModel::Round2(p.y), GameModel::Round2(p.z));
  info.Rotate = persistence::XYZ(Angle2(r.x), Angle2(r.y), Angle2(r.z));
  info.OreType = static_cast<int32_t>(ore.oreType);
  info.Step = 0;
  return info;
}

// Needs a rock parent, either assigned or found as "Ores", since it is dereferenced without a
// test. The lock state comes from the game model each time, overriding the value set on the
// component.
void LevelOres::Init() {
  if (!oreParent) oreParent = transform()->Find("Ores");
  if (!TLock) TLock = transform()->Find("Lock");
  GameModel& game = Models().Game();
  auto& storage = Models().Storage();
  isLock = !game.IsOreLevelUnlock(id);
  ShowIf(TLock, isLock);
  ShowIf(TMask, isLock);
  ShowIf(unlockTrigger, isLock);

  engine::Transform* rocks = &*oreParent;
  std::vector<persistence::OreInfo>& origin = game.OreLevelsOrigin[id];
  // Cleared first so that a second Init replaces the layout instead of doubling it. It is filled
  // before the branches below because one of them releases the rocks. Child 5 of field 2 is
  // recorded as 2005.
  origin.clear();
  for (int i = 0; i < rocks->childCount(); ++i) {
    if (Ore* ore = RockAt(*rocks, i)) origin.push_back(RecordOf(*ore, id * 1000 + i));
  }

  if (isLock) {
    for (int i = rocks->childCount() - 1; i >= 0; --i) {
      // Locked rocks get their number and full state now, so the later opening only has to save
      // them and list them as live.
      if (Ore* ore = RockAt(*rocks, i)) ore->init(id * 1000 + i, 0);
    }
    return;
  }
  // A field counts as saved once the list holds any of its numbers, whatever the flag says: a
  // flag lost with a crashed preference write must not save the field twice.
  const auto& saved = storage.OreList();
  // Integer division recovers the field from a number: 2005 / 1000 is 2. This holds while a field
  // has fewer than 1000 children; child 1000 of field 1 would count as field 2.
  const bool fieldSaved =
      std::any_of(saved.begin(), saved.end(), [this](const persistence::OreInfo& o) { return o.Id / 1000 == id; });
  if (!storage.firstSaveOre() || fieldSaved) {
    ReleaseOres();
    return;
  }
  storage.SetfirstSaveOre(false);
  SaveOres();
  for (int i = 0; i < rocks->childCount(); ++i) {
    if (Ore* ore = RockAt(*rocks, i)) {
      ore->init(id * 1000 + i, 0);
      AddLive(game, ore);
    }
  }
}

void LevelOres::SaveOres() {
  auto& storage = Models().Storage();
  // Works on a copy and stores it once at the end, so the saved list is replaced in a single call
  // rather than rock by rock.
  std::vector<persistence::OreInfo> list = storage.OreList();
  engine::Transform* rocks = &*oreParent;
  for (int i = 0; i < rocks->childCount(); ++i) {
    Ore* ore = RockAt(*rocks, i);
    if (!ore) continue;
    const int32_t number = id * 1000 + i;
    // Assigned before the duplicate test, so a rock whose record already exists still carries the
    // number that Ore later uses to update or remove that record.
    ore->id = number;
    // A number already saved is not appended again.
    if (std::any_of(list.begin(), list.end(), [number](const persistence::OreInfo& o) { return o.Id == number; }))
      continue;
    list.push_back(RecordOf(*ore, number));
  }
  storage.SetOreList(list);
}

void LevelOres::ReleaseOres() {
  engine::Transform* rocks = &*oreParent;
  // Walking from the last child down keeps the remaining indices valid even if a released rock
  // leaves this parent.
  for (int i = rocks->childCount() - 1; i >= 0; --i) {
    Ore* ore = RockAt(*rocks, i);
    if (ore) {
      Models().Game().ReleaseOre(ore);
    } else {
      // Children without an Ore component have no pool to return to here, so they are only hidden.
      rocks->GetChild(i)->gameObject()->SetActive(false);
    }
  }
}

void LevelOres::Start() { AddEvent(); }

void LevelOres::OnDestroy() { RemoveEvent(); }

// The flag makes repeated calls harmless: one registration at most, and RemoveEvent does nothing
// unless one is in place.
void LevelOres::AddEvent() {
  if (listening_) return;
  framework::MessageManager::Instance().RegisterMessage(framework::GameEvent::UPGRADE_ATTR, this,
                                                        &LevelOres::onUpgradeAttr);
  listening_ = true;
}

void LevelOres::RemoveEvent() {
  if (!listening_) return;
  framework::MessageManager::Instance().RemoveMessageListener(framework::GameEvent::UPGRADE_ATTR, this,
                                                              &LevelOres::onUpgradeAttr);
  listening_ = false;
}

void LevelOres::onUpgradeAttr(const framework::MessageBody& /*body*/) {
  GameModel& game = Models().Game();
  // Once isLock is cleared below, later upgrades stop here, so a field opens only once. Upgrades
  // that do not reach this field's depth stop here as well.
  if (!isLock || !game.IsOreLevelUnlock(id)) return;
  isLock = false;
  ShowIf(unlockTrigger, false);
  // Saved in the same call as the depth: a process killed while the upgrade screen is still open
  // must not come back with the field open and its rocks in no list.
  if (oreParent) {
    SaveOres();
    engine::Transform& rocks = *oreParent;
    for (int i = 0; i < rocks.childCount(); ++i) {
      if (Ore* ore = RockAt(rocks, i)) AddLive(game, ore);
    }
  }
  StopRoutine(unlockRoutine_);
  // The cover and mask stay up for now; UnlockAnim removes them after the screen has closed.
  unlockRoutine_ = StartRoutine(WaitUpgradeViewClose());
}

engine::Task<> LevelOres::WaitUpgradeViewClose() {
  while (framework::UIManager::Instance().IsShowing("UpgradeView")) co_await engine::Delay(0.1);
  co_await UnlockAnim();
}

engine::Task<> LevelOres::UnlockAnim() {
  if (!Models().Game().IsOreLevelUnlock(id)) co_return;
  // The routine belongs to the field: a level destroyed on the way stops it at its wait, and the
  // smoke under the field goes with it.
  GameBoard* board = Models().Game().gameBoard.Get();
  if (board && board->CameraCtrl && TLock)
    board->CameraCtrl->SwitchFollower(TLock.Get(), engine::Vector3(0.0f, 14.0f, -10.0f), true, 2.2f, 90.0f);
  // Gives the camera a second before the cover starts to shrink. The whole sequence waits 1.0 +
  // 0.3 + 2.0 = 3.3 s of real time.
  co_await engine::DelayRealtime(1.0);

  std::vector<engine::Ref<engine::GameObject>> smokes;
  if (engine::Transform* cover = TLock.Get()) {
    cover->gameObject()->SetActive(true);
    resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance();
    for (int i = 0; i < cover->childCount(); ++i) {
      engine::Transform* piece = cover->GetChild(i);
      engine::TweenManager::Get()
          .Scale(engine::Ref<engine::Transform>(piece), 0.0f, 0.2f)
          .SetEase(engine::Ease::InQuad);
      // Smoke is optional: with no pool or no instance, the piece still shrinks.
      engine::GameObject* smoke = pools ? pools->Get<resources::EftLGSmoke>() : nullptr;
      if (!smoke) continue;
      const engine::Vector3 at = piece->position();
      smoke->transform()->SetPosition({at.x, 0.5f, at.z});
      smoke->transform()->SetParent(transform(), true);
      smoke->SetActive(true);
      if (auto* particles = smoke->GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
      // Kept as references because the smoke is released only after two more waits, and an object
      // destroyed meanwhile must be skipped.
      smokes.emplace_back(smoke);
    }
  }
  ShowIf(TMask, false);
  // Longer than the 0.2 s shrink, leaving it time to finish before the cover is hidden.
  co_await engine::DelayRealtime(0.3);
  ShowIf(TLock, false);
  co_await engine::DelayRealtime(2.0);
  // Looked up again after the waits instead of keeping the earlier pointer. If the pools are gone
  // by now, the smoke is destroyed through its scene.
  resources::ObjectPoolMgr* pools = resources::ObjectPoolMgr::Instance();
  for (auto it = smokes.rbegin(); it != smokes.rend(); ++it) {
    if (!*it) continue;
    if (pools) {
      pools->Release<resources::EftLGSmoke>(it->Get());
    } else {
      it->Get()->scene()->Destroy(it->Get());
    }
  }
}

}  // namespace game

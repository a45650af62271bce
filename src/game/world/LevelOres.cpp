#include "game/world/LevelOres.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/models/GameModel.h"
#include "game/models/ModelMgr.h"
#include "game/world/Ore.h"
#include "persistence/StorageModel.h"

namespace game {
namespace {

void ShowIf(const engine::Ref<engine::Transform>& node, bool show) {
  if (node) node->gameObject()->SetActive(show);
}

// Euler degrees in [0, 360), rounded like positions.
double Angle2(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  const double rounded = GameModel::Round2(a);
  return rounded >= 360.0 || rounded == 0.0 ? 0.0 : rounded;  // no -0 in the save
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
  origin.clear();
  for (int i = 0; i < rocks->childCount(); ++i) {
    if (Ore* ore = rocks->GetChild(i)->gameObject()->GetComponent<Ore>()) origin.push_back(RecordOf(*ore, id * 1000 + i));
  }

  if (isLock) {
    for (int i = rocks->childCount() - 1; i >= 0; --i) {
      if (Ore* ore = rocks->GetChild(i)->gameObject()->GetComponent<Ore>()) {
        ore->id = id * 1000 + i;
        ore->curTriggerTimes = 0;
      }
    }
    return;
  }
  // A field counts as saved once the list holds any of its numbers, whatever the flag says: a
  // flag lost with a crashed preference write must not save the field twice.
  const auto& saved = storage.OreList();
  const bool fieldSaved = std::any_of(saved.begin(), saved.end(), [this](const persistence::OreInfo& o) {
    return o.Id / 1000 == id;
  });
  if (!storage.firstSaveOre() || fieldSaved) {
    ReleaseOres();
    return;
  }
  storage.SetfirstSaveOre(false);
  SaveOres();
  for (int i = 0; i < rocks->childCount(); ++i) {
    if (Ore* ore = rocks->GetChild(i)->gameObject()->GetComponent<Ore>()) {
      ore->id = id * 1000 + i;
      ore->curTriggerTimes = 0;
      if (std::find(game.Ores.begin(), game.Ores.end(), engine::Ref<Ore>(ore)) == game.Ores.end())
        game.Ores.emplace_back(ore);
    }
  }
}

void LevelOres::SaveOres() {
  auto& storage = Models().Storage();
  std::vector<persistence::OreInfo> list = storage.OreList();
  engine::Transform* rocks = &*oreParent;
  for (int i = 0; i < rocks->childCount(); ++i) {
    Ore* ore = rocks->GetChild(i)->gameObject()->GetComponent<Ore>();
    if (!ore) continue;
    const int32_t number = id * 1000 + i;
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
  for (int i = rocks->childCount() - 1; i >= 0; --i) {
    Ore* ore = rocks->GetChild(i)->gameObject()->GetComponent<Ore>();
    if (ore) {
      Models().Game().ReleaseOre(ore);
    } else {
      rocks->GetChild(i)->gameObject()->SetActive(false);
    }
  }
}

}  // namespace game

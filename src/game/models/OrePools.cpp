// The pooled kinds behind each ore type.
#include "game/models/OrePools.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"
#include "resources/ObjectPoolMgr.h"

namespace game {

namespace {

using engine::Vector3;
using resources::ObjectPoolMgr;

// Rock kinds by ore type; every type without a rock kind of its own is taken from the iron kind.
engine::GameObject* GetRock(ObjectPoolMgr& pools, OreType type) {
  // The pool is chosen at compile time by the template argument, so a new rock type needs a case
  // here and a matching one in ReleaseRock. With only one of them, its rocks would be taken from
  // one kind and returned to another, or destroyed.
  switch (type) {
    case OreType::Copper: return pools.Get<resources::OreCopper>();
    case OreType::Gold: return pools.Get<resources::OreGold>();
    case OreType::Stone4: return pools.Get<resources::Stone4>();
    case OreType::Stone5: return pools.Get<resources::Stone5>();
    case OreType::Stone6: return pools.Get<resources::Stone6>();
    case OreType::Stone7: return pools.Get<resources::Stone7>();
    case OreType::Stone8: return pools.Get<resources::Stone8>();
    case OreType::Stone9: return pools.Get<resources::Stone9>();
    // Iron itself comes through here, and so do the processed types: IronProcess yields an iron
    // rock.
    default: return pools.Get<resources::OreIron>();
  }
}

// Returns false when the type has no rock kind of its own (the object is destroyed instead).
bool ReleaseRock(ObjectPoolMgr& pools, OreType type, engine::GameObject* obj) {
  // Iron is spelled out here although GetRock leaves it to the default, because the default has to
  // mean that nothing was pooled. A rock taken as IronProcess is an iron-kind object, yet
  // returning it under that type reaches the default and gives false.
  switch (type) {
    case OreType::Iron: pools.Release<resources::OreIron>(obj); return true;
    case OreType::Copper: pools.Release<resources::OreCopper>(obj); return true;
    case OreType::Gold: pools.Release<resources::OreGold>(obj); return true;
    case OreType::Stone4: pools.Release<resources::Stone4>(obj); return true;
    case OreType::Stone5: pools.Release<resources::Stone5>(obj); return true;
    case OreType::Stone6: pools.Release<resources::Stone6>(obj); return true;
    case OreType::Stone7: pools.Release<resources::Stone7>(obj); return true;
    case OreType::Stone8: pools.Release<resources::Stone8>(obj); return true;
    case OreType::Stone9: pools.Release<resources::Stone9>(obj); return true;
    // The object has not been touched at this point, so the caller still has to dispose of it.
    default: return false;
  }
}

// Unlike rocks, the three processed types have item kinds of their own, so IronProcess gives an
// IronProcessItem here while GetRock would give an iron rock. Parent and position go to the pool
// unchanged, and an empty position leaves the placing to the pool.
engine::GameObject* GetItem(ObjectPoolMgr& pools, OreType type, engine::Transform* parent, std::optional<Vector3> pos) {
  switch (type) {
    case OreType::Copper: return pools.Get<resources::OreCopperItem>(parent, pos);
    case OreType::Gold: return pools.Get<resources::OreGoldItem>(parent, pos);
    case OreType::Stone4: return pools.Get<resources::Stone4Item>(parent, pos);
    case OreType::Stone5: return pools.Get<resources::Stone5Item>(parent, pos);
    case OreType::Stone6: return pools.Get<resources::Stone6Item>(parent, pos);
    case OreType::Stone7: return pools.Get<resources::Stone7Item>(parent, pos);
    case OreType::Stone8: return pools.Get<resources::Stone8Item>(parent, pos);
    case OreType::Stone9: return pools.Get<resources::Stone9Item>(parent, pos);
    case OreType::IronProcess: return pools.Get<resources::IronProcessItem>(parent, pos);
    case OreType::CopperProcess: return pools.Get<resources::CopperProcessItem>(parent, pos);
    case OreType::GoldProcess: return pools.Get<resources::GoldProcessItem>(parent, pos);
    // Serves Iron as well as any value not listed above.
    default: return pools.Get<resources::OreIronItem>(parent, pos);
  }
}

// The type alone picks the pool and the object is not examined, so callers must pass the type the
// item was taken with. A gold item returned as Copper would be handed to the copper pool.
bool ReleaseItem(ObjectPoolMgr& pools, OreType type, engine::GameObject* obj) {
  switch (type) {
    case OreType::Iron: pools.Release<resources::OreIronItem>(obj); return true;
    case OreType::Copper: pools.Release<resources::OreCopperItem>(obj); return true;
    case OreType::Gold: pools.Release<resources::OreGoldItem>(obj); return true;
    case OreType::Stone4: pools.Release<resources::Stone4Item>(obj); return true;
    case OreType::Stone5: pools.Release<resources::Stone5Item>(obj); return true;
    case OreType::Stone6: pools.Release<resources::Stone6Item>(obj); return true;
    case OreType::Stone7: pools.Release<resources::Stone7Item>(obj); return true;
    case OreType::Stone8: pools.Release<resources::Stone8Item>(obj); return true;
    case OreType::Stone9: pools.Release<resources::Stone9Item>(obj); return true;
    case OreType::IronProcess: pools.Release<resources::IronProcessItem>(obj); return true;
    case OreType::CopperProcess: pools.Release<resources::CopperProcessItem>(obj); return true;
    case OreType::GoldProcess: pools.Release<resources::GoldProcessItem>(obj); return true;
    default: return false;
  }
}

void DestroyObject(engine::GameObject* obj) {
  // Null is accepted, and an object that belongs to no scene is left as it is, since destruction
  // goes through the owning scene.
  if (obj && obj->scene()) obj->scene()->Destroy(obj);
}

}  // namespace

Ore* TakeRock(OreType type) {
  auto* pools = ObjectPoolMgr::Instance();
  // A missing pool manager and a pool that hands out nothing both end as null, so callers have to
  // check the result.
  engine::GameObject* obj = pools ? GetRock(*pools, type) : nullptr;
  return obj ? obj->GetComponent<Ore>() : nullptr;
}

void ReturnRock(OreType type, engine::GameObject* obj) {
  auto* pools = ObjectPoolMgr::Instance();
  // The order of the test matters: ReleaseRock dereferences the manager, so the null check must
  // come first. Destruction runs only when nothing was pooled, which keeps an object from being
  // both pooled and destroyed.
  if (!pools || !ReleaseRock(*pools, type, obj)) DestroyObject(obj);
}

OreItem* TakeOreItem(OreType type, engine::Transform* parent, std::optional<Vector3> pos) {
  auto* pools = ObjectPoolMgr::Instance();
  // Follows the same null path as TakeRock, with parent and position passed through to the pool.
  engine::GameObject* obj = pools ? GetItem(*pools, type, parent, pos) : nullptr;
  return obj ? obj->GetComponent<OreItem>() : nullptr;
}

void ReturnOreItem(OreType type, engine::GameObject* obj) {
  auto* pools = ObjectPoolMgr::Instance();
  // Short-circuits as in ReturnRock; here the processed types do go back to pools, because
  // ReleaseItem has cases for them.
  if (!pools || !ReleaseItem(*pools, type, obj)) DestroyObject(obj);
}

}  // namespace game

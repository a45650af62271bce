/*
 * Lists the pooled kinds in one fixed table that pairs each tag type with its name and template
 * location. ObjectPoolMgr::Init walks it to create the pools and load their templates, so a kind
 * left out gets no pool there and Get throws for it.
 */
#include "resources/PoolKinds.h"

#include <array>

namespace resources {

namespace {
// The views are stored without copying the text, so both texts must outlive the table; string
// literals do.
template <typename T>
PoolKindInfo Kind(std::string_view name, std::string_view location) {
  return PoolKindInfo{typeid(T), name, location};
}
}  // namespace

std::span<const PoolKindInfo> PooledKinds() {
  // Built once on the first call, so the returned span stays valid for later callers. The size
  // must match the list: type_index has no default constructor, so a missing entry does not
  // compile, and neither does an extra one.
  static const std::array<PoolKindInfo, 25> kKinds = {
      Kind<OreGoldItem>("OreGoldItem", "Ore_OreGoldItem"),
      Kind<OreGold>("OreGold", "Ore_OreGold"),
      Kind<OreIronItem>("OreIronItem", "Ore_OreIronItem"),
      Kind<OreIron>("OreIron", "Ore_OreIron"),
      Kind<OreCopperItem>("OreCopperItem", "Ore_OreCopperItem"),
      Kind<OreCopper>("OreCopper", "Ore_OreCopper"),
      Kind<Stone4Item>("Stone4Item", "Ore_Stone4Item"),
      Kind<Stone4>("Stone4", "Ore_Stone4"),
      Kind<Stone5Item>("Stone5Item", "Ore_Stone5Item"),
      Kind<Stone5>("Stone5", "Ore_Stone5"),
      Kind<Stone6Item>("Stone6Item", "Ore_Stone6Item"),
      Kind<Stone6>("Stone6", "Ore_Stone6"),
      Kind<Stone7Item>("Stone7Item", "Ore_Stone7Item"),
      Kind<Stone7>("Stone7", "Ore_Stone7"),
      Kind<Stone8Item>("Stone8Item", "Ore_Stone8Item"),
      Kind<Stone8>("Stone8", "Ore_Stone8"),
      Kind<Stone9Item>("Stone9Item", "Ore_Stone9Item"),
      Kind<Stone9>("Stone9", "Ore_Stone9"),
      Kind<IronProcessItem>("IronProcessItem", "Ore_IronProcessItem"),
      Kind<CopperProcessItem>("CopperProcessItem", "Ore_CopperProcessItem"),
      Kind<GoldProcessItem>("GoldProcessItem", "Ore_GoldProcessItem"),
      Kind<MoneyItem>("MoneyItem", "Item_MoneyItem"),
      Kind<EftLGSmoke>("EftLGSmoke", "Eft_EfLGSmoke"),
      Kind<EftGetMoney>("EftGetMoney", "Eft_EftGetMoney"),
      Kind<EftOreBroken>("EftOreBroken", "Eft_EftOreBroken"),
  };
  return kKinds;
}

}  // namespace resources

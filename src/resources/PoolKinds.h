#pragma once

#include <span>
#include <string_view>
#include <typeindex>

namespace resources {

// The pooled kinds. Each is an empty tag whose type names one pool of ObjectPoolMgr.

struct OreGoldItem {};
struct OreGold {};
struct OreIronItem {};
struct OreIron {};
struct OreCopperItem {};
struct OreCopper {};
struct Stone4Item {};
struct Stone4 {};
struct Stone5Item {};
struct Stone5 {};
struct Stone6Item {};
struct Stone6 {};
struct Stone7Item {};
struct Stone7 {};
struct Stone8Item {};
struct Stone8 {};
struct Stone9Item {};
struct Stone9 {};
struct IronProcessItem {};
struct CopperProcessItem {};
struct GoldProcessItem {};
struct MoneyItem {};
struct EftLGSmoke {};
struct EftGetMoney {};
struct EftOreBroken {};

/// One pooled kind: its tag type, its name and the location of its template in the asset package.
struct PoolKindInfo {
  std::type_index type;
  std::string_view name;
  std::string_view location;
};

/// The twenty-five pooled kinds in the order ObjectPoolMgr::Init makes their pools. Ore kinds live
/// at "Ore_" + name; note "Eft_EfLGSmoke", whose location lacks the "t" of its kind's name.
std::span<const PoolKindInfo> PooledKinds();

}  // namespace resources

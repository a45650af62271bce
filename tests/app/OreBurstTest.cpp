#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ShippedGame.h"
#include "engine/physics/Rigidbody.h"
#include "game/models/GameModel.h"
#include "game/world/GameBoard.h"
#include "game/world/Ore.h"
#include "game/world/OreItem.h"

namespace orefield::test {
namespace {

using engine::Vector3;
using game::Models;

class OreBurstTest : public ShippedGameTest {};

// Each field-1 rock throws one step's burst from its own birth point on the shipped level. The three
// items start at the same point; they must fly as thrown, not blow apart, and settle on the ground.
TEST_F(OreBurstTest, ABurstOnTheShippedLevelFliesAsThrownAndComesToRestOnTheGround) {
  Launch();
  auto& game = Models().Game();
  std::vector<engine::Ref<game::Ore>> rocks;
  for (const auto& r : game.Ores)
    if (r->id / 1000 == 1) rocks.push_back(r);
  ASSERT_FALSE(rocks.empty());
  for (const auto& rock : rocks) {
    SCOPED_TRACE(rock->id);
    const Vector3 from = rock->oreItemBirth->position();
    const size_t before = game.oreItems.size();
    board().spineOreItem(rock->oreType, 3, from);
    ASSERT_EQ(game.oreItems.size(), before + 3);
    std::vector<engine::Ref<game::OreItem>> thrown(game.oreItems.end() - 3, game.oreItems.end());
    float fastest = 0.0f;
    float lowest = 1e9f;
    for (int frame = 0; frame < 300; ++frame) {
      te.Frames(1);
      for (const auto& item : thrown) {
        if (!item || !item->gameObject()->activeSelf() || !item->rb) continue;
        fastest = std::max(fastest, item->rb->velocity().Magnitude());
        lowest = std::min(lowest, item->transform()->position().y);
      }
    }
    // Thrown at about 7 across and 5 up, an item falls back no faster than about 10.
    EXPECT_LT(fastest, 12.0f);
    EXPECT_GT(lowest, -0.05f) << "never through the floor";
    for (const auto& item : thrown) {
      ASSERT_TRUE(item);
      EXPECT_FALSE(item->isCheckingStop) << "came to rest";
      if (!item->gameObject()->activeSelf()) continue;  // rested below the line and left the level
      EXPECT_GT(item->transform()->position().y, -0.05f);
      EXPECT_LT(item->transform()->position().y, 1.0f);
    }
  }
  EXPECT_TRUE(te.Errors().empty()) << te.Errors().front();
}

}  // namespace
}  // namespace orefield::test

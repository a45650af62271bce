#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/world/OreItem.h"

namespace game {

/// The body of an assistant robot: the stack it carries, on a one-column grid under
/// `carryOreParent`, and its capacity. The robot templates set `id`, `carryOreParent` and
/// `maxCarryOreCount`.
class RobotCtrl : public engine::Component {
 public:
  /// Assistant id 1 to 4; for a super robot its number among the super robots.
  int32_t id = 1;
  /// Anchor of the carried stack.
  engine::Ref<engine::Transform> carryOreParent;
  /// Carrying capacity in items.
  int32_t maxCarryOreCount = 5;
  /// The stack holds items.
  bool isCarrying = false;
  /// The carried stack, bottom first.
  std::vector<engine::Ref<OreItem>> carryOre;

  void SetCarrying(bool carrying) { isCarrying = carrying; }

  static void RegisterFields(engine::FieldRegistry<RobotCtrl>& f);
};

}  // namespace game

#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace game {

/// The world guide: a guide line from the worker and arrows over world targets. The line and
/// arrows themselves arrive with the tutorial; until then these calls show nothing.
class GuideCtrl : public engine::Component {
 public:
  virtual void ShowGuideLine(engine::Transform* /*target*/) {}
  virtual void ShowArrow(engine::Transform* /*target*/, const std::string& /*text*/) {}
  /// Hide the guide line.
  virtual void HideGuideLine() {}
  /// Remove the arrow over a target; nothing when it has none.
  virtual void HideArrow(engine::Transform* /*target*/) {}
  /// Remove every arrow.
  virtual void HideAllArrows() {}
};

}  // namespace game

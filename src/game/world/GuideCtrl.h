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
  virtual void HideGuideLine() {}
  virtual void HideArrow(engine::Transform* /*target*/) {}
  virtual void HideAllArrows() {}
};

}  // namespace game

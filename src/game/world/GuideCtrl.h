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
  virtual void HideGuideLine() {}
  virtual void ShowArrow(engine::Transform* /*target*/, const std::string& /*text*/) {}
  /// One arrow on `target`, every other arrow removed.
  virtual void ShowSingleArrow(engine::Transform* /*target*/, const std::string& /*text*/) {}
  virtual void HideArrow(engine::Transform* /*target*/) {}
  /// Remove the arrows that point at rocks; the others stay.
  virtual void HideOreArrow() {}
  virtual void HideAllArrows() {}
};

}  // namespace game

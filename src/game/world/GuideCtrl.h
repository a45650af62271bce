#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"

namespace game {

/// The world guide: one guide line from the worker to a target, and floating arrows that bob above
/// their targets, each optionally labelled. Driven by the tutorial's steps; it keeps no game state.
class GuideCtrl : public engine::Component {
 public:
  /// The guide line: two points, its material's texture flowing along it.
  engine::Ref<engine::LineRenderer> guideLine;
  /// Target of the shown line.
  engine::Ref<engine::Transform> curLineTarget;
  /// The arrow cloned per target; may carry a child "text" with a 3D text label.
  engine::Ref<engine::GameObject> arrowGo;
  /// At most one arrow per target.
  std::unordered_map<engine::Ref<engine::Transform>, engine::Ref<engine::GameObject>> activeArrows;
  /// Target of the last single-arrow request.
  engine::Ref<engine::Transform> curArrowTarget;
  /// Height of an arrow above its target at the middle of its bob.
  float baseHeight = 0.6f;
  /// Bob speed, radians per second.
  float floatSpeed = 4.0f;
  /// Bob amplitude.
  float floatRange = 0.4f;

  static void RegisterFields(engine::FieldRegistry<GuideCtrl>& f);

  /// The line from the worker to `target`; asking again for the shown target changes nothing.
  virtual void ShowGuideLine(engine::Ref<engine::Transform> target);
  virtual void HideGuideLine();
  /// An arrow on `target` with the label `msg` (none hides the label, an empty text shows it
  /// empty); a target that already has an arrow keeps it and its text.
  virtual void ShowArrow(engine::Ref<engine::Transform> target, std::optional<std::string> msg);
  /// `target`'s arrow alone; when it already is the only one, nothing changes, not even the text.
  virtual void ShowSingleArrow(engine::Ref<engine::Transform> target, const std::string& msg);
  virtual void HideArrow(engine::Ref<engine::Transform> target);
  /// Removes the arrows on rocks; arrows on buildings and zones stay.
  virtual void HideOreArrow();
  /// Removes every arrow (the last single-arrow target is kept).
  virtual void HideAllArrows();
  engine::Ref<engine::Transform> GetCurLineTarget() const { return curLineTarget; }
  engine::Ref<engine::Transform> GetCurArrowTarget() const { return curArrowTarget; }

  /// Whether the line is shown, and whether the arrow update runs (for tests and the screenshot).
  bool IsLineShown() const;
  bool IsArrowUpdateRunning() const { return arrowRoutine_.IsRunning(); }

 private:
  engine::Task<> LineUpdate(engine::Ref<engine::Transform> target);
  engine::Task<> ArrowUpdate();
  engine::Routine lineRoutine_;
  engine::Routine arrowRoutine_;
  /// Reused every frame by the arrow update.
  std::vector<engine::Ref<engine::Transform>> gone_;
};

}  // namespace game

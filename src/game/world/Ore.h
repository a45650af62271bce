#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "game/models/OreType.h"

namespace game {

/// One minable rock of the level, handed out by the rock pools. The vehicle drills it through its
/// trigger collider; each step of lost hit points hides one part of its model and throws items.
///
/// The rock templates set `oreType`, `isCrystal`, `hp`, `maxTriggerTimes`, `triggerStayTime`,
/// `oreItemBirth` and `modelParent`; the rest is the rock's state in play.
class Ore : public engine::Component {
 public:
  /// Field number x 1000 + the rock's index in its field; the key of its saved record.
  int32_t id = 0;
  OreType oreType = OreType::None;
  /// Only the crystal head drills a crystal rock; only the drill head any other.
  bool isCrystal = false;
  /// Where each step's items are thrown from.
  engine::Ref<engine::Transform> oreItemBirth;
  /// Parent of the model parts: child k disappears at step k + 1. Also the node that shakes.
  engine::Ref<engine::Transform> modelParent;
  /// Seconds of one drilling period.
  float triggerStayTime = 1.0f;
  /// Steps until the rock breaks.
  int32_t maxTriggerTimes = 4;
  /// Hit points of a whole rock.
  float hp = 100.0f;
  /// Tag the touching collider must carry.
  std::string drillTag = "Drill";
  bool showDebugInfo = false;
  /// Drilling time gathered in the running period.
  float currentStayTime = 0.0f;
  /// Steps reached so far; saved as the record's step.
  int32_t curTriggerTimes = 0;
  bool isPlayerInside = false;
  engine::Ref<engine::Collider> playerCollider;
  /// Hit points left; not saved.
  float curHp = 100.0f;

  static void RegisterFields(engine::FieldRegistry<Ore>& f);

  // ---- Buffs, boosters, boarding and buildings ----
  /// Show every part of the model, then hide the first curTriggerTimes parts.
  void ResetModel();

  // ---- Tutorial ----
  /// The tutorial's rock counters, called right after the rock breaks (after its task and quest
  /// progress): steps 10002 and 10014, side steps 19003 and 18001.
  void CheckGuide1();
  /// Called on every drill contact entry, before the head is tested: from step 10031 the first
  /// contact with a crystal rock unlocks the crystal head.
  void CheckGuide2();
};

}  // namespace game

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

class PlayerCar;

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

  /// Set up a rock taken from its pool or standing in a field: its number and saved step, the model
  /// for that step, no contact and full hit points.
  void init(int32_t oreId, int32_t triggerTimes);
  /// Show every part of the model, then hide the first curTriggerTimes parts.
  void ResetModel();
  /// The vehicle's mounted head drills this rock: the crystal head a crystal rock, the drill head
  /// any other; the collector and no head never.
  bool checkDrillType(const PlayerCar& car) const;

  /// The drilling timer: every full period takes the vehicle's damage off, every step passed runs
  /// OnStepReached.
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // ---- Tutorial ----
  /// The tutorial's rock counters, called right after the rock breaks (after its task and quest
  /// progress): steps 10002 and 10014, side steps 19003 and 18001.
  virtual void CheckGuide1();
  /// Called on every drill contact entry, before the head is tested: from step 10031 the first
  /// contact with a crystal rock unlocks the crystal head.
  virtual void CheckGuide2();

 protected:
  /// One drilling period completed: the model shakes and the device buzzes.
  virtual void OnStayTimeReached();
  /// A step was reached (curTriggerTimes already raised): items are thrown, and the step is saved
  /// or the rock breaks.
  virtual void OnStepReached();
  virtual void OnDrillEnter(engine::Collider* /*other*/) {}
  virtual void OnDrillExit(engine::Collider* /*other*/) {}
  virtual void OnDrillStay(engine::Collider* /*other*/) {}

 private:
  /// The vehicle a drilling collider belongs to: one tagged `drillTag` whose own parent holds the
  /// vehicle; null for anything else.
  PlayerCar* DrillingCar(engine::Collider* other) const;
  /// The contact ends: no timer, not inside, the sparks off.
  void EndContact(PlayerCar& car);
  void Break();
  void Debug(const std::string& line) const;
};

}  // namespace game

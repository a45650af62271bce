#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "framework/message/MessageBody.h"
#include "game/models/GameEnums.h"

namespace game {

/// The visual of one building: child i of its node is the look of state i + 1 (hidden, locked,
/// buyable, finished) and shows exactly while the building's stored state is i + 1.
class BuildingItem : public engine::Component {
 public:
  /// The building; set on the visual in the level template.
  BuildType buildType = BuildType::None;
  /// The state last shown.
  BuildState curSate = BuildState::None;

  static void RegisterFields(engine::FieldRegistry<BuildingItem>& f);

  /// Listen to "Update_Build_State", then show the stored state.
  void Start() override;
  void OnDestroy() override;

  /// Read the stored state (None without an entry) and show its look alone.
  void UpdateState();
  /// The look of a state (child state - 1), hidden or not; null when there is no such child.
  engine::Transform* GetStateTransform(int32_t state) const;
  void AddEvent();
  void RemoveEvent();
  /// UpdateState when the announced building is this one.
  void onUpdateState(const framework::MessageBody& body);

 private:
  bool listening_ = false;
};

}  // namespace game

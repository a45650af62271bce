#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/template/FieldRegistry.h"
#include "framework/message/MessageBody.h"

namespace game {

/// A price board of the level: a row of 3D labels with fixed sale prices. A depth board shows once
/// the dig depth reaches `OreDepthUnlock`; the converter's board (`isConvert`) once the converter
/// is built.
class OreBoardItem : public engine::Component {
 public:
  /// Dig depth ("ores_level") from which the board shows.
  int32_t OreDepthUnlock = 1;
  /// The prices, one per label; at least as many as `salesParent` has children.
  std::vector<int32_t> sales;
  /// The node shown or hidden.
  engine::Ref<engine::Transform> root;
  /// Child i is the 3D text label of price i.
  engine::Ref<engine::Transform> salesParent;
  /// The board belongs to the converter.
  bool isConvert = false;

  static void RegisterFields(engine::FieldRegistry<OreBoardItem>& f);

  /// Listen, write the prices, then show or hide the board.
  void Start() override;
  void OnDestroy() override;

  /// Label i reads "$  " and price i.
  void UpdatePrice();
  /// Show `root` when the board is open.
  void UpdateUnlock();
  void AddEvent();
  void RemoveEvent();
  void onUpdateUnlock(const framework::MessageBody& body);
  /// UpdateUnlock when the converter (8006) was built and this is its board.
  void onBuildFinish(const framework::MessageBody& body);

 private:
  bool listening_ = false;
};

}  // namespace game

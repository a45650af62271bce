#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Names of the 32 render and physics layers. Built in: "Default" 0, "TransparentFX" 1,
/// "Ignore Raycast" 2, "Water" 4, "UI" 5; a game names the others at start-up. Main thread only.
class LayerMask {
 public:
  LayerMask() = delete;

  /// The layer of a name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  /// The name of a layer; empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  /// Name a layer (8 to 31); false for a built-in or out-of-range layer.
  static bool SetLayerName(int layer, std::string name);
};

}  // namespace engine

/*
 * Maps layer numbers to names and back through one shared table of 32 strings, built on first use.
 */
#include "engine/scene/LayerMask.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Preview";  // the screens' 3D previews: only their own cameras see it
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this test an empty name would match slot 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  // Slots 0 to 7 are refused even when unnamed, such as 3; slot 8 can be renamed.
  if (layer < 8 || layer >= 32) return false;
  Names()[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

}  // namespace engine

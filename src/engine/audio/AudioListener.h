#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

/// Where positional sound is heard from; usually on the camera. The first listener that became
/// active and enabled (and still is) is the one in use.
class AudioListener final : public Component {
 public:
  std::string_view TypeName() const override { return "AudioListener"; }

  /// The listener in use, or null.
  static AudioListener* Active();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

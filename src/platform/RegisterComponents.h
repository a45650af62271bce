#pragma once

namespace platform {

/// Register the components of the platform tier with the template registry ("PlatformMsg"). Call
/// once at start-up, before templates are parsed; calling again is harmless.
void RegisterComponentTypes();

}  // namespace platform

#pragma once

namespace localization {

/// Register the components of localization with the template registry ("UILocalize" with its
/// field "key"). Call once at start-up, before templates are parsed; calling again is harmless.
void RegisterComponentTypes();

}  // namespace localization

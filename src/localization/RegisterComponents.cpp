/*
 * Ties the template name "UILocalize" to its component class in the engine's registry.
 */
#include "localization/RegisterComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "localization/UILocalize.h"

namespace localization {

void RegisterComponentTypes() { engine::ComponentRegistry::Register<UILocalize>("UILocalize"); }

}  // namespace localization

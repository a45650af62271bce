#include "platform/RegisterComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "platform/PlatformMsg.h"

namespace platform {

void RegisterComponentTypes() { engine::ComponentRegistry::Register<PlatformMsg>("PlatformMsg"); }

}  // namespace platform

/*
 * Ties the name "ObjectPoolMgr" to its component class so that templates can hold it.
 */
#include "resources/RegisterComponents.h"

#include "engine/template/ComponentRegistry.h"
#include "resources/ObjectPoolMgr.h"

namespace resources {

void RegisterComponentTypes() { engine::ComponentRegistry::Register<ObjectPoolMgr>("ObjectPoolMgr"); }

}  // namespace resources

#pragma once

namespace resources {

/// Register the components of the resources layer with the template registry ("ObjectPoolMgr"
/// with its field "initSize"), so the play scene template can hold the pool manager. Call once at
/// start-up, before templates are parsed; calling again is harmless.
void RegisterComponentTypes();

}  // namespace resources

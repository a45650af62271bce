#pragma once

#include <string>
#include <typeinfo>

namespace engine {

/// The demangled class name of a type without its namespaces ("engine::BoxCollider" ->
/// "BoxCollider"); the mangled name when it cannot be demangled. For error lines and registries.
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine

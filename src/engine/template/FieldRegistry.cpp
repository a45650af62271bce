/*
 * Turns field kinds and registered fields into the readable type names used in messages.
 */
#include "engine/template/FieldRegistry.h"

#include "engine/template/ComponentRegistry.h"

namespace engine {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32: return "int32";
    case FieldKind::Int64: return "int64";
    case FieldKind::Float: return "float";
    case FieldKind::Double: return "double";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Color: return "Color";
    case FieldKind::Enum: return "enum";
    case FieldKind::ObjectRef: return "GameObject reference";
    case FieldKind::TransformRef: return "Transform reference";
    case FieldKind::ComponentRef: return "component reference";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "?";
}

std::string FieldInfo::TypeDescription() const {
  // A component reference names its wanted type when refType is set, so a vector of Ref<Spinner>
  // can read "list of reference to Spinner".
  std::string element = kind == FieldKind::ComponentRef && refType
                            ? "reference to " + ComponentRegistry::NameOf(*refType)
                            : std::string(FieldKindName(kind));
  return list ? "list of " + element : element;
}

}  // namespace engine

// Reading a template from JSON: every value checked against its field, every error placed by
// node, component and field.

#include <fmt/format.h>

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInternal.h"

namespace engine {

using template_detail::BuildChildren;
using template_detail::ChildLists;
using template_detail::ResolvePath;
using template_detail::Where;

namespace {

using json = nlohmann::json;

/// A JSON value that does not fit where it stands; the caller says where that is.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Words a value for the "got ..." part of error messages.
std::string Describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case json::value_t::string: {
      // The replace handler matters here: with the default one, dump throws on invalid UTF-8, and
      // the real error would be lost.
      std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
      // The length includes the quotes. A longer string keeps its first 40 characters, opening
      // quote included, and gets a new closing quote after the dots.
      if (s.size() > 42) s = s.substr(0, 40) + "...\"";
      return "a string (" + s + ")";
    }
    case json::value_t::array: return "an array of " + std::to_string(j.size());
    case json::value_t::object: return "an object";
    default: return j.dump();  // a number
  }
}

int64_t ReadInteger(const json& j, int64_t lo, int64_t hi, const char* typeName) {
  // The test is on how the number was written: 2.0 is stored as a floating-point value and refused
  // even though it is whole.
  if (!j.is_number_integer()) throw ValueError(fmt::format("expected an integer ({}), got {}", typeName, Describe(j)));
  bool fits;
  int64_t v = 0;
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    // Compared as unsigned, because a value above the int64 range would wrap if read as signed:
    // 18446744073709551615 would turn into -1. The test hi >= 0 comes first since a negative hi
    // would become a huge limit in the cast.
    fits = hi >= 0 && u <= static_cast<uint64_t>(hi);
    v = fits ? static_cast<int64_t>(u) : 0;
  } else {
    v = j.get<int64_t>();
    fits = v >= lo && v <= hi;
  }
  if (!fits) throw ValueError(fmt::format("{} is out of range for {} [{}, {}]", Describe(j), typeName, lo, hi));
  return v;
}

double ReadNumber(const json& j, const char* typeName) {
  // Integers pass too, so 3 is read as 3.0.
  if (!j.is_number()) throw ValueError(fmt::format("expected a number ({}), got {}", typeName, Describe(j)));
  return j.get<double>();
}

float ReadFloat(const json& j) {
  double d = ReadNumber(j, "float");
  // Checked before the cast, because converting a double outside float's range is undefined. 1e39
  // is refused here; a value that merely has too many digits is rounded.
  if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
    throw ValueError(fmt::format("{} is out of range for a float", Describe(j)));
  }
  return static_cast<float>(d);
}

template <size_t N>
std::array<float, N> ReadFloats(const json& j, const char* shape) {
  // The length must match exactly: [1, 2] is no Vector3, and extra elements are not ignored.
  if (!j.is_array() || j.size() != N) throw ValueError(fmt::format("expected {}, got {}", shape, Describe(j)));
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    try {
      out[i] = ReadFloat(j[i]);
    } catch (const ValueError& e) {
      // Each level puts its position in front of the message, so a bad value in a list of Vector2
      // reads "element 2: [x, y]: element 1: expected a number (float), got null".
      throw ValueError(fmt::format("{}: element {}: {}", shape, i, e.what()));
    }
  }
  return out;
}

Vector2 ReadVector2(const json& j) {
  auto a = ReadFloats<2>(j, "[x, y]");
  return {a[0], a[1]};
}
Vector3 ReadVector3(const json& j) {
  auto a = ReadFloats<3>(j, "[x, y, z]");
  return {a[0], a[1], a[2]};
}
Color ReadColor(const json& j) {
  auto a = ReadFloats<4>(j, "[r, g, b, a]");
  return {a[0], a[1], a[2], a[3]};
}

/// The path of a reference, or nullopt for null (an empty handle).
std::optional<std::string> ReadRefPath(const json& j) {
  // Null differs from the path "": null leaves the handle empty, while "" refers to the template
  // root.
  if (j.is_null()) return std::nullopt;
  if (j.is_object()) {
    auto ref = j.find("ref");
    // An object without "ref", or with one that is not a string, falls through to the error below.
    if (ref != j.end() && ref->is_string()) return ref->get<std::string>();
  }
  throw ValueError(fmt::format("expected a reference {{\"ref\": \"path\"}} or null, got {}", Describe(j)));
}

/// A reference path met while reading, resolved once the whole tree is known.
struct RefPath {
  int32_t element;  // -1 for a single reference
  std::string path;
};

// Reads one value or a list, as the field demands; a bare value is not taken as a list of one. S
// names the stored type outright, so the value's form does not depend on conversions. readOne gets
// the element index, or -1 for a single value, which references need to find their slot later.
template <typename S, typename F>
FieldValue ReadScalarOrList(const FieldInfo& f, const json& j, F&& readOne) {
  if (!f.list) return FieldValue(std::in_place_type<S>, readOne(j, -1));
  if (!j.is_array()) throw ValueError(fmt::format("expected an array ({}), got {}", f.TypeDescription(), Describe(j)));
  std::vector<S> out;
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      out.push_back(readOne(j[i], static_cast<int32_t>(i)));
    } catch (const ValueError& e) {
      throw ValueError(fmt::format("element {}: {}", i, e.what()));
    }
  }
  return FieldValue(std::in_place_type<std::vector<S>>, std::move(out));
}

// Picks the stored type and the check by field kind. References are the exception: their paths go
// into refs and the value returned holds empty handles in their place.
FieldValue ReadValue(const FieldInfo& f, const json& j, std::vector<RefPath>& refs) {
  switch (f.kind) {
    case FieldKind::Int32:
      // The bounds come from the field itself, so a field may allow less than its type could hold.
      return ReadScalarOrList<int32_t>(f, j, [&](const json& e, int32_t) {
        return static_cast<int32_t>(ReadInteger(e, f.minInt, f.maxInt, "int32"));
      });
    case FieldKind::Int64:
      return ReadScalarOrList<int64_t>(
          f, j, [&](const json& e, int32_t) { return ReadInteger(e, f.minInt, f.maxInt, "int64"); });
    case FieldKind::Enum:
      // Enums share the int64 form, so an enum is written as its number, not as a name.
      return ReadScalarOrList<int64_t>(
          f, j, [&](const json& e, int32_t) { return ReadInteger(e, f.minInt, f.maxInt, "an enum"); });
    case FieldKind::Float: return ReadScalarOrList<float>(f, j, [](const json& e, int32_t) { return ReadFloat(e); });
    case FieldKind::Double:
      return ReadScalarOrList<double>(f, j, [](const json& e, int32_t) { return ReadNumber(e, "double"); });
    case FieldKind::Bool:
      return ReadScalarOrList<bool>(f, j, [](const json& e, int32_t) {
        if (!e.is_boolean()) throw ValueError(fmt::format("expected true or false, got {}", Describe(e)));
        return e.get<bool>();
      });
    case FieldKind::String:
      return ReadScalarOrList<std::string>(f, j, [](const json& e, int32_t) {
        if (!e.is_string()) throw ValueError(fmt::format("expected a string, got {}", Describe(e)));
        return e.get<std::string>();
      });
    case FieldKind::Vector2:
      return ReadScalarOrList<Vector2>(f, j, [](const json& e, int32_t) { return ReadVector2(e); });
    case FieldKind::Vector3:
      return ReadScalarOrList<Vector3>(f, j, [](const json& e, int32_t) { return ReadVector3(e); });
    case FieldKind::Color: return ReadScalarOrList<Color>(f, j, [](const json& e, int32_t) { return ReadColor(e); });
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef:
    case FieldKind::ComponentRef:
      return ReadScalarOrList<RefValue>(f, j, [&](const json& e, int32_t element) {
        // The path may lead to a node not read yet, so an empty handle holds the slot. In a list
        // of a path, a null and a path, elements 0 and 2 are queued and element 1 stays empty.
        if (auto path = ReadRefPath(e)) refs.push_back({element, std::move(*path)});
        return RefValue{};
      });
  }
  throw ValueError("unsupported field kind");
}

}  // namespace

// Turns parsed JSON into a template in steps: ReadNode fills the nodes and queues reference paths,
// ResolveRefs replaces the queued paths with numbers, and DropDefaults trims and sorts the fields.
// A reader serves for one Read, which moves the template out. Helpers outside the class throw
// ValueError, which knows no location; the methods here catch it and add node, component and
// field.
class TemplateReader {
 public:
  explicit TemplateReader(std::string source) { t_.source_ = std::move(source); }

  Template Read(const json& root) {
    if (!root.is_object()) {
      throw TemplateError(
          fmt::format("{}: the template must be a JSON object (the root node), got {}", t_.source_, Describe(root)));
    }
    ReadNode(root, -1, 0, 1);
    children_ = BuildChildren(t_.nodes_);
    t_.Finish();  // component offsets, needed to resolve component references
    ResolveRefs();
    // Must follow ResolveRefs. The queued references hold field positions as read, and until they
    // are resolved a reference looks like an empty handle and would be dropped as a default.
    DropDefaults();
    // Dropping and sorting moved the fields, so the reference sites from the first Finish no
    // longer fit.
    t_.Finish();
    return std::move(t_);
  }

 private:
  struct PendingRef {
    int32_t node;
    int32_t component;
    int32_t field;  // index into the component's fields as read
    RefPath ref;
  };

  [[noreturn]] void Fail(int32_t node, std::string_view component, std::string_view field,
                         std::string_view message) const {
    throw TemplateError(fmt::format("{}: {}", Where(t_, node, component, field), message));
  }

  // Adds the node, then its components, then its children, which gives the pre-order that the
  // indices and Build depend on.
  void ReadNode(const json& j, int32_t parent, size_t childIndex, int depth) {
    // Reading and instantiating recurse per level: a hostile template must not exhaust the stack.
    if (depth > Template::kMaxNodeDepth) {
      Fail(parent, "", "", fmt::format("nodes nest deeper than {} levels", Template::kMaxNodeDepth));
    }
    // Checked before the node is added, so a template of exactly kMaxNodeCount nodes passes.
    if (t_.nodes_.size() >= Template::kMaxNodeCount) {
      throw TemplateError(fmt::format("{}: more than {} nodes", t_.source_, Template::kMaxNodeCount));
    }
    // Read has already checked the root, which leaves the children to test here.
    if (parent >= 0 && !j.is_object()) {
      Fail(parent, "", "",
           fmt::format("\"children\": element {}: expected a node object, got {}", childIndex, Describe(j)));
    }
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
      // Without a name the node has no path of its own, so the message uses the parent's path and
      // the child's position, such as 'Root/<child 2>', counted from 0.
      std::string where = parent >= 0
                              ? fmt::format("{}/<child {}>", t_.NodePath(static_cast<size_t>(parent)), childIndex)
                              : std::string("<root>");
      throw TemplateError(fmt::format("{}: node '{}': \"name\": expected a string, got {}", t_.source_, where,
                                      name == j.end() ? std::string("nothing") : Describe(*name)));
    }
    const auto index = static_cast<int32_t>(t_.nodes_.size());
    t_.nodes_.emplace_back();
    // Valid until the children are read (they grow nodes_).
    TemplateNode& node = t_.nodes_.back();
    node.name = name->get<std::string>();
    node.parent = parent;
    // An absent member leaves the node's default in place. A member that is present must fit, so
    // "tag": null is an error and not a way to ask for the default.
    auto member = [&](const char* key, auto&& read) {
      auto it = j.find(key);
      if (it == j.end()) return;
      try {
        read(*it);
      } catch (const ValueError& e) {
        Fail(index, "", "", fmt::format("\"{}\": {}", key, e.what()));
      }
    };
    member("tag", [&](const json& v) {
      if (!v.is_string()) throw ValueError(fmt::format("expected a string, got {}", Describe(v)));
      node.tag = v.get<std::string>();
    });
    member("layer", [&](const json& v) {
      node.layer =
          static_cast<int>(ReadInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "int"));
    });
    member("active", [&](const json& v) {
      if (!v.is_boolean()) throw ValueError(fmt::format("expected true or false, got {}", Describe(v)));
      node.active = v.get<bool>();
    });
    member("position", [&](const json& v) { node.position = ReadVector3(v); });
    member("rotation", [&](const json& v) {
      // Both forms are kept: the angles as written, and the quaternion that Build applies.
      node.eulerAngles = ReadVector3(v);
      node.rotation = Quaternion::Euler(node.eulerAngles);
    });
    member("scale", [&](const json& v) { node.scale = ReadVector3(v); });

    if (auto components = j.find("components"); components != j.end()) {
      if (!components->is_array()) {
        Fail(index, "", "", fmt::format("\"components\": expected an array, got {}", Describe(*components)));
      }
      for (size_t i = 0; i < components->size(); ++i) ReadComponent((*components)[i], index, i);
    }
    if (auto children = j.find("children"); children != j.end()) {
      if (!children->is_array()) {
        Fail(index, "", "", fmt::format("\"children\": expected an array, got {}", Describe(*children)));
      }
      // This can reallocate nodes_ and leave the reference node dangling, so only index and the
      // JSON are used from here on.
      for (size_t i = 0; i < children->size(); ++i) ReadNode((*children)[i], index, i, depth + 1);
    }
  }

  // The component is filled in a local and appended at the end, once all its values have been
  // read.
  void ReadComponent(const json& j, int32_t node, size_t position) {
    // Names the component by position, as "#0", until its type name is known.
    std::string label = fmt::format("#{}", position);
    if (!j.is_object()) Fail(node, label, "", fmt::format("expected a component object, got {}", Describe(j)));
    auto typeName = j.find("type");
    if (typeName == j.end() || !typeName->is_string()) {
      Fail(node, label, "",
           fmt::format("\"type\": expected a string, got {}",
                       typeName == j.end() ? std::string("nothing") : Describe(*typeName)));
    }
    const auto& name = typeName->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Find(name);
    if (!type) Fail(node, name, "", "unknown component type");

    TemplateComponent component;
    component.type = type;
    if (auto enabled = j.find("enabled"); enabled != j.end()) {
      if (!enabled->is_boolean()) {
        Fail(node, name, "", fmt::format("\"enabled\": expected true or false, got {}", Describe(*enabled)));
      }
      component.enabled = enabled->get<bool>();
    }
    // The size before the append is the index this component will get, so queued references can
    // already carry it.
    const auto componentIndex = static_cast<int32_t>(t_.nodes_[static_cast<size_t>(node)].components.size());
    if (auto fields = j.find("fields"); fields != j.end()) {
      if (!fields->is_object()) {
        Fail(node, name, "", fmt::format("\"fields\": expected an object, got {}", Describe(*fields)));
      }
      // The JSON library iterates an object by sorted key, not as written, so the fields arrive
      // out of registration order; DropDefaults sorts them.
      for (const auto& [key, value] : fields->items()) {
        const FieldInfo* field = type->FindField(key);
        if (!field) Fail(node, name, key, "unknown field" + KnownFields(*type));
        std::vector<RefPath> refs;
        try {
          component.fields.push_back({field, ReadValue(*field, value, refs)});
        } catch (const ValueError& e) {
          Fail(node, name, key, e.what());
        }
        for (RefPath& r : refs) {
          // ReadValue knows just the element and the path; node, component and field are added
          // here. The field was appended just above, hence size - 1.
          pending_.push_back({node, componentIndex, static_cast<int32_t>(component.fields.size() - 1), std::move(r)});
        }
      }
    }
    t_.nodes_[static_cast<size_t>(node)].components.push_back(std::move(component));
  }

  static std::string KnownFields(const ComponentType& type) {
    // The text starts with a space because it is appended to "unknown field", giving for example
    // "unknown field (Spinner has: speed, target)".
    if (type.fields().empty()) return fmt::format(" ({} has no fields)", type.name());
    std::string list;
    for (const FieldInfo& f : type.fields()) list += (list.empty() ? "" : ", ") + f.name;
    return fmt::format(" ({} has: {})", type.name(), list);
  }

  // Runs once all nodes are known, so a path may lead to a node that comes later in the text. Null
  // references were never queued and keep their empty handles.
  void ResolveRefs() {
    for (const PendingRef& p : pending_) {
      TemplateNode& node = t_.nodes_[static_cast<size_t>(p.node)];
      TemplateComponent& component = node.components[static_cast<size_t>(p.component)];
      TemplateField& setting = component.fields[static_cast<size_t>(p.field)];
      const FieldInfo& field = *setting.field;
      std::string element = p.ref.element >= 0 ? fmt::format("element {}: ", p.ref.element) : std::string();
      int32_t target = ResolvePath(t_.nodes_, children_, p.ref.path);
      if (target < 0) {
        Fail(
            p.node, component.type->name(), field.name,
            fmt::format("{}no object at \"{}\" in the template (a path is relative to the root)", element, p.ref.path));
      }
      // Object and transform references need just the node, so their component stays -1.
      RefValue value{target, -1, {}};
      if (field.kind == FieldKind::ComponentRef) {
        const TemplateNode& targetNode = t_.nodes_[static_cast<size_t>(target)];
        for (size_t i = 0; i < targetNode.components.size(); ++i) {
          // No live components exist while reading, so the type's prototype is tested instead. The
          // first accepted component wins.
          if (field.accepts(&targetNode.components[i].type->prototype())) {
            // Stored as a template-wide number: the second component of a node whose offset is 3
            // becomes 4.
            value.component = targetNode.firstComponent + static_cast<int32_t>(i);
            break;
          }
        }
        if (value.component < 0) {
          Fail(p.node, component.type->name(), field.name,
               fmt::format("{}the object at \"{}\" has no {} component", element, p.ref.path,
                           ComponentRegistry::NameOf(*field.refType)));
        }
      }
      // The element index tells which form the value has: -1 was queued for a single reference, an
      // index for a list, so each std::get matches the stored type.
      if (p.ref.element < 0) {
        std::get<RefValue>(setting.value) = value;
      } else {
        std::get<std::vector<RefValue>>(setting.value)[static_cast<size_t>(p.ref.element)] = value;
      }
    }
  }

  /// Keep only what differs from the defaults, in registration order: less to apply, and equal
  /// trees compare equal however they were written.
  void DropDefaults() {
    for (TemplateNode& node : t_.nodes_) {
      for (TemplateComponent& c : node.components) {
        const Component& prototype = c.type->prototype();
        // Writing a field with its default value thus has the same result as leaving it out.
        std::erase_if(c.fields,
                      [&](const TemplateField& f) { return f.field->accessor->Get(prototype, nullptr) == f.value; });
        std::sort(c.fields.begin(), c.fields.end(),
                  [](const TemplateField& a, const TemplateField& b) { return a.field->index < b.field->index; });
      }
    }
  }

  Template t_;
  std::vector<PendingRef> pending_;
  ChildLists children_;
};

Template Template::Parse(std::string_view text, std::string sourceName) {
  json root;
  try {
    root = ParseJsonText(text);
  } catch (const JsonDepthError& e) {
    throw TemplateError(fmt::format("{}: malformed JSON: {}", sourceName, e.what()));
  } catch (const json::exception& e) {  // syntax errors, and numbers too large for a double
    std::string_view what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without the tag.
    if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string_view::npos) {
      what.remove_prefix(close + 2);
    }
    throw TemplateError(fmt::format("{}: malformed JSON: {}", sourceName, what));
  }
  // sourceName is moved here, after its last use in the error paths above.
  return TemplateReader(std::move(sourceName)).Read(root);
}

Template Template::Load(const std::filesystem::path& path) {
  FileReadResult read = FileRead::Read(path.string());
  // A file that cannot be read gives the same exception type as bad content, so a caller can
  // handle both in one place.
  if (!read.ok()) throw TemplateError(fmt::format("{}: {}", path.string(), read.error));
  return Parse(read.bytes, path.string());
}

}  // namespace engine

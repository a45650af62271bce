#include "engine/template/Template.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

/// A JSON value that does not fit where it stands; the caller says where that is.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case json::value_t::string: {
      std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
      if (s.size() > 42) s = s.substr(0, 40) + "...\"";
      return "a string (" + s + ")";
    }
    case json::value_t::array:
      return "an array of " + std::to_string(j.size());
    case json::value_t::object:
      return "an object";
    default:
      return j.dump();  // a number
  }
}

int64_t ReadInteger(const json& j, int64_t lo, int64_t hi, const char* typeName) {
  if (!j.is_number_integer()) throw ValueError(fmt::format("expected an integer ({}), got {}", typeName, Describe(j)));
  bool fits;
  int64_t v = 0;
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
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
  if (!j.is_number()) throw ValueError(fmt::format("expected a number ({}), got {}", typeName, Describe(j)));
  return j.get<double>();
}

float ReadFloat(const json& j) {
  double d = ReadNumber(j, "float");
  if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
    throw ValueError(fmt::format("{} is out of range for a float", Describe(j)));
  }
  return static_cast<float>(d);
}

template <size_t N>
std::array<float, N> ReadFloats(const json& j, const char* shape) {
  if (!j.is_array() || j.size() != N) throw ValueError(fmt::format("expected {}, got {}", shape, Describe(j)));
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    try {
      out[i] = ReadFloat(j[i]);
    } catch (const ValueError& e) {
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
  if (j.is_null()) return std::nullopt;
  if (j.is_object()) {
    auto ref = j.find("ref");
    if (ref != j.end() && ref->is_string()) return ref->get<std::string>();
  }
  throw ValueError(fmt::format("expected a reference {{\"ref\": \"path\"}} or null, got {}", Describe(j)));
}

/// A reference path met while reading, resolved once the whole tree is known.
struct RefPath {
  int32_t element;  // -1 for a single reference
  std::string path;
};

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

FieldValue ReadValue(const FieldInfo& f, const json& j, std::vector<RefPath>& refs) {
  switch (f.kind) {
    case FieldKind::Int32:
      return ReadScalarOrList<int32_t>(f, j, [&](const json& e, int32_t) {
        return static_cast<int32_t>(ReadInteger(e, f.minInt, f.maxInt, "int32"));
      });
    case FieldKind::Int64:
      return ReadScalarOrList<int64_t>(
          f, j, [&](const json& e, int32_t) { return ReadInteger(e, f.minInt, f.maxInt, "int64"); });
    case FieldKind::Enum:
      return ReadScalarOrList<int64_t>(
          f, j, [&](const json& e, int32_t) { return ReadInteger(e, f.minInt, f.maxInt, "an enum"); });
    case FieldKind::Float:
      return ReadScalarOrList<float>(f, j, [](const json& e, int32_t) { return ReadFloat(e); });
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
    case FieldKind::Color:
      return ReadScalarOrList<Color>(f, j, [](const json& e, int32_t) { return ReadColor(e); });
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef:
    case FieldKind::ComponentRef:
      return ReadScalarOrList<RefValue>(f, j, [&](const json& e, int32_t element) {
        if (auto path = ReadRefPath(e)) refs.push_back({element, std::move(*path)});
        return RefValue{};
      });
  }
  throw ValueError("unsupported field kind");
}

using ChildLists = std::vector<std::vector<int32_t>>;

ChildLists BuildChildren(const std::vector<TemplateNode>& nodes) {
  ChildLists children(nodes.size());
  for (size_t i = 1; i < nodes.size(); ++i)
    children[static_cast<size_t>(nodes[i].parent)].push_back(static_cast<int32_t>(i));
  return children;
}

/// The node a path relative to the root names (first child of each name, as Transform::Find), or -1.
int32_t ResolvePath(const std::vector<TemplateNode>& nodes, const ChildLists& children, std::string_view path) {
  if (nodes.empty()) return -1;
  if (path == ".") return 0;
  int32_t current = 0;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (segment.empty()) continue;
    int32_t next = -1;
    for (int32_t child : children[static_cast<size_t>(current)]) {
      if (nodes[static_cast<size_t>(child)].name == segment) {
        next = child;
        break;
      }
    }
    if (next < 0) return -1;
    current = next;
  }
  return current;
}

/// "src.json: node 'Root/Child', component 'Spinner', field 'speed'"
std::string Where(const Template& t, int32_t node, std::string_view component, std::string_view field) {
  std::string s = fmt::format("{}: node '{}'", t.sourceName(), node >= 0 ? t.NodePath(static_cast<size_t>(node)) : "");
  if (!component.empty()) s += fmt::format(", component '{}'", component);
  if (!field.empty()) s += fmt::format(", field '{}'", field);
  return s;
}

/// The value whose shortest decimal form is the float's, so 0.1f is written as 0.1.
double ShortestDouble(float f) {
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), f);
  double d = static_cast<double>(f);
  if (ec == std::errc()) std::from_chars(buf.data(), end, d);
  return d;
}

/// Euler angles as a template writes them: rounded to 1e-3 degrees (a float quaternion read back
/// carries errors of about 1e-4 degrees), in [0, 360).
Vector3 RoundEuler(Vector3 e) {
  auto round = [](float v) {
    float r = static_cast<float>(std::round(static_cast<double>(v) * 1e3) / 1e3);
    r = Mathf::Repeat360(r);
    return r == 0.0f ? 0.0f : r;  // no negative zero
  };
  return {round(e.x), round(e.y), round(e.z)};
}

bool SameRotation(Quaternion a, Quaternion b) {
  float sign = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;  // q and -q are the same rotation
  constexpr float kTolerance = 1e-4f;                        // about 0.01 degrees
  return std::fabs(a.x - sign * b.x) <= kTolerance && std::fabs(a.y - sign * b.y) <= kTolerance &&
         std::fabs(a.z - sign * b.z) <= kTolerance && std::fabs(a.w - sign * b.w) <= kTolerance;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading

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
    DropDefaults();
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

  void ReadNode(const json& j, int32_t parent, size_t childIndex, int depth) {
    // Reading and instantiating recurse per level: a hostile template must not exhaust the stack.
    if (depth > Template::kMaxNodeDepth) {
      Fail(parent, "", "", fmt::format("nodes nest deeper than {} levels", Template::kMaxNodeDepth));
    }
    if (t_.nodes_.size() >= Template::kMaxNodeCount) {
      throw TemplateError(fmt::format("{}: more than {} nodes", t_.source_, Template::kMaxNodeCount));
    }
    if (parent >= 0 && !j.is_object()) {
      Fail(parent, "", "",
           fmt::format("\"children\": element {}: expected a node object, got {}", childIndex, Describe(j)));
    }
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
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
      for (size_t i = 0; i < children->size(); ++i) ReadNode((*children)[i], index, i, depth + 1);
    }
  }

  void ReadComponent(const json& j, int32_t node, size_t position) {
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
    const auto componentIndex = static_cast<int32_t>(t_.nodes_[static_cast<size_t>(node)].components.size());
    if (auto fields = j.find("fields"); fields != j.end()) {
      if (!fields->is_object()) {
        Fail(node, name, "", fmt::format("\"fields\": expected an object, got {}", Describe(*fields)));
      }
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
          pending_.push_back({node, componentIndex, static_cast<int32_t>(component.fields.size() - 1), std::move(r)});
        }
      }
    }
    t_.nodes_[static_cast<size_t>(node)].components.push_back(std::move(component));
  }

  static std::string KnownFields(const ComponentType& type) {
    if (type.fields().empty()) return fmt::format(" ({} has no fields)", type.name());
    std::string list;
    for (const FieldInfo& f : type.fields()) list += (list.empty() ? "" : ", ") + f.name;
    return fmt::format(" ({} has: {})", type.name(), list);
  }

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
      RefValue value{target, -1, {}};
      if (field.kind == FieldKind::ComponentRef) {
        const TemplateNode& targetNode = t_.nodes_[static_cast<size_t>(target)];
        for (size_t i = 0; i < targetNode.components.size(); ++i) {
          if (field.accepts(&targetNode.components[i].type->prototype())) {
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
  return TemplateReader(std::move(sourceName)).Read(root);
}

Template Template::Load(const std::filesystem::path& path) {
  FileReadResult read = FileRead::Read(path.string());
  if (!read.ok()) throw TemplateError(fmt::format("{}: {}", path.string(), read.error));
  return Parse(read.bytes, path.string());
}

void Template::Finish() {
  componentCount_ = 0;
  refSites_.clear();
  for (size_t n = 0; n < nodes_.size(); ++n) {
    TemplateNode& node = nodes_[n];
    node.firstComponent = static_cast<int32_t>(componentCount_);
    componentCount_ += node.components.size();
    for (size_t c = 0; c < node.components.size(); ++c) {
      const auto& fields = node.components[c].fields;
      for (size_t f = 0; f < fields.size(); ++f) {
        if (IsReferenceKind(fields[f].field->kind)) {
          refSites_.push_back({static_cast<int32_t>(n), static_cast<int32_t>(c), static_cast<int32_t>(f)});
        }
      }
    }
  }
}

std::string Template::RelativePath(size_t node) const {
  std::vector<const std::string*> names;
  for (size_t n = node; n < nodes_.size() && nodes_[n].parent >= 0; n = static_cast<size_t>(nodes_[n].parent)) {
    names.push_back(&nodes_[n].name);
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

std::string Template::NodePath(size_t node) const {
  if (node >= nodes_.size()) return {};
  std::string relative = RelativePath(node);
  return relative.empty() ? nodes_[0].name : nodes_[0].name + "/" + relative;
}

// ---------------------------------------------------------------------------------------------
// Instantiating

namespace {

class InstanceRefs final : public RefResolver {
 public:
  InstanceRefs(const std::vector<GameObject*>& objects, const std::vector<Component*>& components)
      : objects_(objects), components_(components) {}

  Object* Resolve(const RefValue& ref, FieldKind kind) const override {
    if (!ref.external.IsNull()) return ObjectTable::Resolve(ref.external);
    if (ref.node < 0) return nullptr;
    GameObject* go = objects_[static_cast<size_t>(ref.node)];
    if (!go) return nullptr;  // the root of a scene template
    switch (kind) {
      case FieldKind::ObjectRef:
        return go;
      case FieldKind::TransformRef:
        return go->transform();
      default:
        return ref.component >= 0 ? components_[static_cast<size_t>(ref.component)] : nullptr;
    }
  }

 private:
  const std::vector<GameObject*>& objects_;
  const std::vector<Component*>& components_;
};

}  // namespace

GameObject* Template::Instantiate(Scene& scene, Transform* parent) const {
  if (nodes_.empty()) throw std::invalid_argument("Instantiate: the template is empty");
  if (parent) {
    GameObject* p = parent->gameObject();
    if (parent->IsDestroyed() || !p || p->IsDestroyed()) {
      throw std::invalid_argument(fmt::format("Instantiate '{}': the parent is destroyed", source_));
    }
    if (p->scene() != &scene) {
      throw std::invalid_argument(
          fmt::format("Instantiate '{}': the parent '{}' is in another scene", source_, p->GetPath()));
    }
  }
  std::vector<GameObject*> objects = Build(scene, false);
  scene.ActivateTree(objects[0], parent);
  return objects[0];
}

std::vector<GameObject*> Template::InstantiateScene(Scene& scene) const {
  if (nodes_.empty()) throw std::invalid_argument("InstantiateScene: the template is empty");
  if (!nodes_[0].components.empty()) {
    throw std::invalid_argument(
        fmt::format("InstantiateScene '{}': the root stands for the scene and carries no components", source_));
  }
  std::vector<GameObject*> objects = Build(scene, true);
  std::vector<GameObject*> roots;
  for (size_t i = 1; i < nodes_.size(); ++i) {
    if (nodes_[i].parent == 0) roots.push_back(objects[i]);
  }
  // One root after the other: each one's hooks see the roots before it in place and active.
  for (GameObject* root : roots) scene.ActivateTree(root, nullptr);
  return roots;
}

std::vector<GameObject*> Template::Build(Scene& scene, bool sceneRoots) const {
  std::vector<GameObject*> objects(nodes_.size(), nullptr);
  std::vector<Component*> components(componentCount_, nullptr);
  try {
    for (size_t i = sceneRoots ? 1 : 0; i < nodes_.size(); ++i) {
      const TemplateNode& node = nodes_[i];
      GameObject* go = scene.CreateDetached(node.name);
      objects[i] = go;
      Transform* t = go->transform();
      // Parented at once, so that a failure further on leaves nothing outside the tree.
      const bool underParent = node.parent >= 0 && !(sceneRoots && node.parent == 0);
      if (underParent) t->SetParent(objects[static_cast<size_t>(node.parent)]->transform(), false);
      if (node.tag != "Untagged") go->SetTag(node.tag);
      if (node.layer != 0) go->SetLayer(node.layer);
      if (!node.active) go->SetActive(false);
      t->SetLocalPose(node.position, node.rotation, node.scale);
      for (size_t c = 0; c < node.components.size(); ++c) {
        const TemplateComponent& tc = node.components[c];
        std::unique_ptr<Component> component = tc.type->Create();
        if (!tc.enabled) component->SetEnabled(false);
        for (const TemplateField& f : tc.fields) {
          if (!IsReferenceKind(f.field->kind)) f.field->accessor->Set(*component, f.value, nullptr);
        }
        components[static_cast<size_t>(node.firstComponent) + c] =
            go->AddComponent(std::move(component), tc.type->hooks());
      }
    }
    // References once every object and component exists (a reference to a scene template's own
    // root reads as empty: that node is no object).
    InstanceRefs refs(objects, components);
    for (const RefSite& site : refSites_) {
      const TemplateNode& node = nodes_[static_cast<size_t>(site.node)];
      const TemplateField& f =
          node.components[static_cast<size_t>(site.component)].fields[static_cast<size_t>(site.field)];
      Component* target =
          components[static_cast<size_t>(node.firstComponent) + static_cast<size_t>(site.component)];
      f.field->accessor->Set(*target, f.value, &refs);
    }
  } catch (...) {
    // The partial trees were never activated: they go at the end of the frame without hooks.
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const bool top = sceneRoots ? nodes_[i].parent == 0 : i == 0;
      if (top && objects[i]) scene.Destroy(objects[i]);
    }
    throw;
  }
  return objects;
}

// ---------------------------------------------------------------------------------------------
// Capturing

class TemplateCapture final : public RefCapturer {
 public:
  /// keepExternal: references to objects outside the tree are kept as they are (clones) instead
  /// of failing (templates that must be written as JSON).
  TemplateCapture(const GameObject& root, bool keepExternal) : root_(root), keepExternal_(keepExternal) {
    t_.source_ = fmt::format("capture of '{}'", root.GetPath());
  }

  /// A clone's template; without a parent the root takes the original's world position and rotation.
  static Template ForClone(const GameObject& original, bool atSceneRoot) {
    Template t = TemplateCapture(original, true).Run();
    if (atSceneRoot) {
      TemplateNode& root = t.nodes_[0];
      root.position = original.transform()->position();
      root.rotation = original.transform()->rotation();
    }
    return t;
  }

  Template Run() {
    if (root_.IsDestroyed()) throw TemplateError(fmt::format("{}: the object is destroyed", t_.source_));
    Walk(root_, -1);
    children_ = BuildChildren(t_.nodes_);
    t_.Finish();
    ReadFields();
    t_.Finish();
    return std::move(t_);
  }

  RefValue Capture(const Object* target, FieldKind kind) override {
    int32_t node = -1;
    int32_t component = -1;
    const GameObject* go = nullptr;
    if (kind == FieldKind::ObjectRef) {
      go = dynamic_cast<const GameObject*>(target);
    } else if (const auto* c = dynamic_cast<const Component*>(target)) {
      go = c->gameObject();
      if (kind == FieldKind::ComponentRef) {
        auto it = componentOf_.find(c);
        if (it != componentOf_.end()) component = it->second;
      }
    }
    if (auto it = nodeOf_.find(go); it != nodeOf_.end()) node = it->second;
    if (node < 0 || (kind == FieldKind::ComponentRef && component < 0)) {
      if (keepExternal_) return RefValue{-1, -1, target->Id()};
      std::string what = go ? fmt::format("'{}'", go->GetPath()) : std::string("an object");
      if (node >= 0) what = fmt::format("a component the template does not hold on {}", what);
      Fail(fmt::format("refers to {}, outside the captured tree", what));
    }
    if (!keepExternal_) CheckNameable(node, component);
    return RefValue{node, component, {}};
  }

 private:
  [[noreturn]] void Fail(int32_t node, std::string_view component, std::string_view field,
                         std::string_view message) const {
    throw TemplateError(fmt::format("{}: {}", Where(t_, node, component, field), message));
  }
  [[noreturn]] void Fail(std::string_view message) const {
    Fail(current_.node, current_.component, current_.field ? std::string_view(current_.field->name) : "", message);
  }

  void Walk(const GameObject& go, int32_t parent) {
    const auto index = static_cast<int32_t>(t_.nodes_.size());
    nodeOf_[&go] = index;
    const Transform* t = go.transform();
    TemplateNode node;
    node.name = go.name();
    node.tag = go.tag();
    node.layer = go.layer();
    node.active = go.activeSelf();
    node.position = t->localPosition();
    node.rotation = t->localRotation();
    node.eulerAngles = RoundEuler(t->localEulerAngles());
    node.scale = t->localScale();
    node.parent = parent;
    t_.nodes_.push_back(std::move(node));
    for (const auto& c : go.components()) {
      if (c.get() == t || c->IsDestroyed()) continue;
      const ComponentType* type = ComponentRegistry::Of(*c);
      if (!type) {
        Fail(index, c->TypeName(), "", "not a registered component type; only registered components can be captured");
      }
      componentOf_[c.get()] = static_cast<int32_t>(live_.size());
      live_.push_back(c.get());
      t_.nodes_[static_cast<size_t>(index)].components.push_back({type, c->enabled(), {}});
    }
    for (const Transform* child : t->children()) {
      if (!child->gameObject()->IsDestroyed()) Walk(*child->gameObject(), index);
    }
  }

  void ReadFields() {
    for (size_t n = 0; n < t_.nodes_.size(); ++n) {
      TemplateNode& node = t_.nodes_[n];
      for (size_t c = 0; c < node.components.size(); ++c) {
        TemplateComponent& tc = node.components[c];
        const Component& live = *live_[static_cast<size_t>(node.firstComponent) + c];
        for (const FieldInfo& field : tc.type->fields()) {
          current_ = {static_cast<int32_t>(n), tc.type->name(), &field};
          FieldValue value = field.accessor->Get(live, this);
          if (value != field.accessor->Get(tc.type->prototype(), nullptr))
            tc.fields.push_back({&field, std::move(value)});
        }
      }
    }
  }

  /// A reference written as a path must lead back to its target when the JSON is read again.
  void CheckNameable(int32_t node, int32_t component) const {
    std::string path = t_.RelativePath(static_cast<size_t>(node));
    if (ResolvePath(t_.nodes_, children_, path) != node) {
      Fail(
          fmt::format("refers to '{}', which no path can name (an earlier sibling has the same name, or a name holds "
                      "'/')",
                      t_.NodePath(static_cast<size_t>(node))));
    }
    if (component < 0) return;
    const TemplateNode& target = t_.nodes_[static_cast<size_t>(node)];
    for (size_t i = 0; i < target.components.size(); ++i) {
      if (current_.field->accepts(&target.components[i].type->prototype())) {
        if (target.firstComponent + static_cast<int32_t>(i) == component) return;
        break;
      }
    }
    Fail(fmt::format("refers to a later {} on '{}'; a reference names the first of its type",
                     ComponentRegistry::NameOf(*current_.field->refType), t_.NodePath(static_cast<size_t>(node))));
  }

  struct Context {
    int32_t node = -1;
    std::string_view component;
    const FieldInfo* field = nullptr;
  };

  const GameObject& root_;
  bool keepExternal_;
  Template t_;
  ChildLists children_;
  std::unordered_map<const GameObject*, int32_t> nodeOf_;
  std::unordered_map<const Component*, int32_t> componentOf_;
  std::vector<const Component*> live_;
  Context current_;
};

Template Template::Capture(const GameObject& root) { return TemplateCapture(root, false).Run(); }

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return TemplateCapture::ForClone(original, parent == nullptr).Instantiate(*original.scene(), parent);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

class TemplateWriter {
 public:
  explicit TemplateWriter(const Template& t) : t_(t), children_(BuildChildren(t.nodes())) {}

  ordered_json Node(size_t index) const {
    const TemplateNode& node = t_.nodes()[index];
    ordered_json j;
    j["name"] = node.name;
    if (node.tag != "Untagged") j["tag"] = node.tag;
    if (node.layer != 0) j["layer"] = node.layer;
    if (!node.active) j["active"] = false;
    if (node.position != Vector3{}) j["position"] = Floats(node.position);
    if (!SameRotation(node.rotation, Quaternion::Identity())) j["rotation"] = Floats(node.eulerAngles);
    if (node.scale != Vector3::One()) j["scale"] = Floats(node.scale);
    if (!node.components.empty()) {
      ordered_json components = ordered_json::array();
      for (const TemplateComponent& c : node.components) {
        ordered_json jc;
        jc["type"] = c.type->name();
        if (!c.enabled) jc["enabled"] = false;
        if (!c.fields.empty()) {
          ordered_json fields = ordered_json::object();
          for (const TemplateField& f : c.fields) fields[f.field->name] = Value(f.value);
          jc["fields"] = std::move(fields);
        }
        components.push_back(std::move(jc));
      }
      j["components"] = std::move(components);
    }
    if (!children_[index].empty()) {
      ordered_json children = ordered_json::array();
      for (int32_t child : children_[index]) children.push_back(Node(static_cast<size_t>(child)));
      j["children"] = std::move(children);
    }
    return j;
  }

 private:
  static ordered_json Floats(Vector2 v) { return {ShortestDouble(v.x), ShortestDouble(v.y)}; }
  static ordered_json Floats(Vector3 v) { return {ShortestDouble(v.x), ShortestDouble(v.y), ShortestDouble(v.z)}; }
  static ordered_json Floats(Color c) {
    return {ShortestDouble(c.r), ShortestDouble(c.g), ShortestDouble(c.b), ShortestDouble(c.a)};
  }

  ordered_json Element(int32_t v) const { return v; }
  ordered_json Element(int64_t v) const { return v; }
  ordered_json Element(float v) const { return ShortestDouble(v); }
  ordered_json Element(double v) const { return v; }
  ordered_json Element(bool v) const { return v; }
  ordered_json Element(const std::string& v) const { return v; }
  ordered_json Element(Vector2 v) const { return Floats(v); }
  ordered_json Element(Vector3 v) const { return Floats(v); }
  ordered_json Element(Color v) const { return Floats(v); }
  ordered_json Element(const RefValue& r) const {
    if (!r.external.IsNull()) {
      throw TemplateError(
          fmt::format("{}: a reference to an object outside the template cannot be written", t_.sourceName()));
    }
    if (r.node < 0) return nullptr;
    std::string path = t_.RelativePath(static_cast<size_t>(r.node));
    return ordered_json{{"ref", path.empty() ? std::string(".") : path}};
  }

  ordered_json Value(const FieldValue& value) const {
    return std::visit(
        [this](const auto& v) -> ordered_json {
          using V = std::decay_t<decltype(v)>;
          if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
            ordered_json a = ordered_json::array();
            for (const auto& e : v) a.push_back(Element(static_cast<typename V::value_type>(e)));
            return a;
          } else {
            return Element(v);
          }
        },
        value);
  }

  const Template& t_;
  ChildLists children_;
};

}  // namespace

std::string Template::ToJson(int indent) const {
  if (nodes_.empty()) throw std::logic_error("ToJson: the template is empty");
  return TemplateWriter(*this).Node(0).dump(indent);
}

bool Template::operator==(const Template& other) const {
  if (nodes_.size() != other.nodes_.size()) return false;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const TemplateNode& a = nodes_[i];
    const TemplateNode& b = other.nodes_[i];
    if (a.name != b.name || a.tag != b.tag || a.layer != b.layer || a.active != b.active || a.position != b.position ||
        a.scale != b.scale || a.parent != b.parent || !SameRotation(a.rotation, b.rotation) ||
        a.components != b.components) {
      return false;
    }
  }
  return true;
}

}  // namespace engine

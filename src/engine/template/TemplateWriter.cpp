// Writing a template as JSON, floats in their shortest form and defaults left out.

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInternal.h"

namespace engine {

using template_detail::BuildChildren;
using template_detail::ChildLists;
using template_detail::SameRotation;

namespace {

using ordered_json = nlohmann::ordered_json;

/// The value whose shortest decimal form is the float's, so 0.1f is written as 0.1.
double ShortestDouble(float f) {
  // Without a precision, std::to_chars writes the shortest text that reads back as the same float;
  // that text is then parsed as a double. A plain cast of 0.1f would be dumped as
  // 0.10000000149011612, and it is the result only if the first conversion fails.
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), f);
  double d = static_cast<double>(f);
  if (ec == std::errc()) std::from_chars(buf.data(), end, d);
  return d;
}

// Keeps a reference to the template, so a writer must not outlive it. The child lists are built
// once, which spares Node a search at each level.
class TemplateWriter {
 public:
  explicit TemplateWriter(const Template& t) : t_(t), children_(BuildChildren(t.nodes())) {}

  // Turns one node and, by recursion, everything below it into an object. The key order in the
  // output is the order of the assignments, since ordered_json keeps insertion order.
  ordered_json Node(size_t index) const {
    const TemplateNode& node = t_.nodes()[index];
    ordered_json j;
    j["name"] = node.name;
    if (node.tag != "Untagged") j["tag"] = node.tag;
    if (node.layer != 0) j["layer"] = node.layer;
    if (!node.active) j["active"] = false;
    if (node.position != Vector3{}) j["position"] = Floats(node.position);
    // Compared as a quaternion but written as Euler angles, so the node's two rotation fields have
    // to agree.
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
  // An external object throws and so abandons the whole ToJson call, a negative node index becomes
  // null, and an empty path is written as a dot.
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
          // std::string has a value_type too and must be excluded, or it would be written as an
          // array of characters.
          if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
            ordered_json a = ordered_json::array();
            // The cast gives Element the exact element type, which matters for containers such as
            // a std::vector of bool, whose iteration yields proxies.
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

// Starts at node 0, so only that node and its descendants are written. A negative indent gives one
// compact line, and dump throws if a string is not valid UTF-8.
std::string Template::ToJson(int indent) const {
  if (nodes_.empty()) throw std::logic_error("ToJson: the template is empty");
  return TemplateWriter(*this).Node(0).dump(indent);
}

}  // namespace engine

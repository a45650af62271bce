/*
 * Keeps the parts of a template that reading, capturing and instantiating share. Nodes lie in one
 * flat array linked by parent index; BuildChildren inverts those links, and ResolvePath follows
 * names down the result. RelativePath goes the other way, from a node up to the root, and error
 * messages take their location from it through NodePath and Where. Finish derives component
 * offsets and reference sites from the nodes, so it must run again after components or fields
 * change.
 */
#include "engine/template/Template.h"

#include <fmt/format.h>

#include "engine/template/TemplateInternal.h"

namespace engine {
namespace template_detail {

ChildLists BuildChildren(const std::vector<TemplateNode>& nodes) {
  ChildLists children(nodes.size());
  // Starts at 1 because the root's parent is -1, which would become a huge index. Going up by
  // index keeps siblings in order, which the first-match rule of ResolvePath depends on.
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
    // Empty segments are skipped, so "A//B/" means "A/B". The path "" never enters the loop and
    // gives the root, 0.
    if (segment.empty()) continue;
    int32_t next = -1;
    for (int32_t child : children[static_cast<size_t>(current)]) {
      if (nodes[static_cast<size_t>(child)].name == segment) {
        next = child;
        // The first match is final, with no backtracking: if two siblings are named A and only the
        // second holds B, "A/B" gives -1.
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

bool SameRotation(Quaternion a, Quaternion b) {
  float sign = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;  // q and -q are the same rotation
  constexpr float kTolerance = 1e-4f;                        // about 0.01 degrees
  return std::fabs(a.x - sign * b.x) <= kTolerance && std::fabs(a.y - sign * b.y) <= kTolerance &&
         std::fabs(a.z - sign * b.z) <= kTolerance && std::fabs(a.w - sign * b.w) <= kTolerance;
}

}  // namespace template_detail

using template_detail::SameRotation;

void Template::Finish() {
  componentCount_ = 0;
  refSites_.clear();
  for (size_t n = 0; n < nodes_.size(); ++n) {
    TemplateNode& node = nodes_[n];
    // A running total: nodes with 2, 0 and 3 components get offsets 0, 2 and 2, and
    // componentCount_ ends at 5.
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
  // Stops at the root without adding its name, since paths are relative to it; an index out of
  // range gives "".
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

bool Template::operator==(const Template& other) const {
  if (nodes_.size() != other.nodes_.size()) return false;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const TemplateNode& a = nodes_[i];
    const TemplateNode& b = other.nodes_[i];
    // eulerAngles is left out because different angles can give the same rotation, and
    // firstComponent because it follows from the component counts.
    if (a.name != b.name || a.tag != b.tag || a.layer != b.layer || a.active != b.active || a.position != b.position ||
        a.scale != b.scale || a.parent != b.parent || !SameRotation(a.rotation, b.rotation) ||
        a.components != b.components) {
      return false;
    }
  }
  return true;
}

}  // namespace engine

#pragma once

// What the template sources share: the node tree's child lists and paths, and where an error lies.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/template/Template.h"

namespace engine {
namespace template_detail {

using ChildLists = std::vector<std::vector<int32_t>>;

/// Each node's children, by index.
ChildLists BuildChildren(const std::vector<TemplateNode>& nodes);

/// The node a path relative to the root names (first child of each name, as Transform::Find), or -1.
int32_t ResolvePath(const std::vector<TemplateNode>& nodes, const ChildLists& children, std::string_view path);

/// "src.json: node 'Root/Child', component 'Spinner', field 'speed'"
std::string Where(const Template& t, int32_t node, std::string_view component, std::string_view field);

/// Equal rotations up to rounding (q and -q alike).
bool SameRotation(Quaternion a, Quaternion b);

}  // namespace template_detail
}  // namespace engine

// Capturing live objects as a template, and cloning them through one.

#include <fmt/format.h>

#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInternal.h"

namespace engine {

using template_detail::BuildChildren;
using template_detail::ChildLists;
using template_detail::ResolvePath;
using template_detail::Where;

namespace {

/// Euler angles as a template writes them: rounded to 1e-3 degrees (a float quaternion read back
/// carries errors of about 1e-4 degrees), in [0, 360).
Vector3 RoundEuler(Vector3 e) {
  auto round = [](float v) {
    // Rounds before wrapping: 359.9996 becomes 360 here, which the next step must still bring back
    // into range.
    float r = static_cast<float>(std::round(static_cast<double>(v) * 1e3) / 1e3);
    r = Mathf::Repeat360(r);
    // -0.0f == 0.0f holds, so a negative zero takes the branch that returns the positive one.
    return r == 0.0f ? 0.0f : r;  // no negative zero
  };
  return {round(e.x), round(e.y), round(e.z)};
}

}  // namespace

// Works in two passes, because a reference may point to an object that comes later in the tree.
// Walk first numbers the nodes and components; ReadFields then reads the values, and the field
// accessors call back into Capture to turn pointers into those numbers. An instance serves for one
// Run, which moves the template out.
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
      // A root without a parent has a local pose equal to its world pose, so the world values can
      // stand in the local fields. The scale stays the original's local scale.
      root.position = original.transform()->position();
      root.rotation = original.transform()->rotation();
    }
    return t;
  }

  Template Run() {
    if (root_.IsDestroyed()) throw TemplateError(fmt::format("{}: the object is destroyed", t_.source_));
    Walk(root_, -1);
    children_ = BuildChildren(t_.nodes_);
    // Sets firstComponent, which ReadFields needs to find the live components. No fields exist
    // yet, so this pass finds no reference sites; the second Finish collects them.
    t_.Finish();
    ReadFields();
    t_.Finish();
    return std::move(t_);
  }

  // Finds the game object behind the target, then looks up its node number. An object reference
  // casts to GameObject; transform and component references go through the component's owner. Only
  // a component reference also needs a component number; for the other kinds it stays -1.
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
      // A clone keeps the target's own handle, with node and component at -1; InstanceRefs looks
      // at that handle before the node.
      if (keepExternal_) return RefValue{-1, -1, target->Id()};
      std::string what = go ? fmt::format("'{}'", go->GetPath()) : std::string("an object");
      if (node >= 0) what = fmt::format("a component the template does not hold on {}", what);
      Fail(fmt::format("refers to {}, outside the captured tree", what));
    }
    // A clone resolves by number and never goes through a path, so duplicate names do not matter
    // there.
    if (!keepExternal_) CheckNameable(node, component);
    return RefValue{node, component, {}};
  }

 private:
  [[noreturn]] void Fail(int32_t node, std::string_view component, std::string_view field,
                         std::string_view message) const {
    throw TemplateError(fmt::format("{}: {}", Where(t_, node, component, field), message));
  }
  // Capture is not told which field it serves, so the location comes from current_, which
  // ReadFields sets before each read.
  [[noreturn]] void Fail(std::string_view message) const {
    Fail(current_.node, current_.component, current_.field ? std::string_view(current_.field->name) : "", message);
  }

  void Walk(const GameObject& go, int32_t parent) {
    // A node is numbered before its children, so a parent's index is lower than theirs. Build
    // relies on this to find the parent already created.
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
      // The transform is skipped because the node itself holds its pose.
      if (c.get() == t || c->IsDestroyed()) continue;
      const ComponentType* type = ComponentRegistry::Of(*c);
      if (!type) {
        Fail(index, c->TypeName(), "", "not a registered component type; only registered components can be captured");
      }
      // Numbers components across the whole tree: if the root has two, the first one on the next
      // node that has any gets 2. A node's components are added before its children are walked, so
      // these numbers agree with the offsets Finish computes.
      componentOf_[c.get()] = static_cast<int32_t>(live_.size());
      live_.push_back(c.get());
      // The local node has been moved from, so the component goes into the stored one.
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
          // Must be set before Get, which may call Capture and fail there.
          current_ = {static_cast<int32_t>(n), tc.type->name(), &field};
          FieldValue value = field.accessor->Get(live, this);
          // Compares with the same field of the type's prototype, so a field at its default is not
          // stored. A reference with a value differs from an empty one and is kept.
          if (value != field.accessor->Get(tc.type->prototype(), nullptr))
            tc.fields.push_back({&field, std::move(value)});
        }
      }
    }
  }

  /// A reference written as a path must lead back to its target when the JSON is read again.
  void CheckNameable(int32_t node, int32_t component) const {
    std::string path = t_.RelativePath(static_cast<size_t>(node));
    // With two children named A under the root, the second one's path is "A", which leads to the
    // first, so a reference to the second is refused. A name such as "x/y" would be split in two.
    if (ResolvePath(t_.nodes_, children_, path) != node) {
      Fail(
          fmt::format("refers to '{}', which no path can name (an earlier sibling has the same name, or a name holds "
                      "'/')",
                      t_.NodePath(static_cast<size_t>(node))));
    }
    if (component < 0) return;
    const TemplateNode& target = t_.nodes_[static_cast<size_t>(node)];
    for (size_t i = 0; i < target.components.size(); ++i) {
      // Applies the reader's rule: the first component the field accepts is the one a path names.
      // If the target node starts at 4 and its second component is the first accepted, only number
      // 5 passes; a reference to 6 fails.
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
  // Indexed by the tree-wide component number, the same number componentOf_ maps to.
  std::vector<const Component*> live_;
  Context current_;
};

Template Template::Capture(const GameObject& root) { return TemplateCapture(root, false).Run(); }

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // The scene is the original's, so a parent in another scene makes Instantiate throw.
  return TemplateCapture::ForClone(original, parent == nullptr).Instantiate(*original.scene(), parent);
}

}  // namespace engine

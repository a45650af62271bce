#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/FieldValue.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

/// A template that cannot be read or captured. The message names the source file, the node path,
/// the component and the field.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One field value a template sets on a component.
struct TemplateField {
  const FieldInfo* field = nullptr;
  FieldValue value;
  bool operator==(const TemplateField&) const = default;
};

/// One component of a template node.
struct TemplateComponent {
  const ComponentType* type = nullptr;
  bool enabled = true;
  /// Only the fields that differ from the type's defaults, in field registration order.
  std::vector<TemplateField> fields;
  bool operator==(const TemplateComponent&) const = default;
};

/// One object of a template.
struct TemplateNode {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{};
  /// Local rotation as written (Euler degrees, order Z, X, Y) and as applied.
  Vector3 eulerAngles{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  /// Index of the parent node; -1 for the root.
  int32_t parent = -1;
  /// Index of this node's first component among all components of the template.
  int32_t firstComponent = 0;
  std::vector<TemplateComponent> components;
};

/// A description of an object tree, read once and instantiated many times.
///
/// JSON form (every member but "name" optional; unknown members are skipped):
///
///   {"name": "Root", "tag": "Untagged", "layer": 0, "active": true,
///    "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
///    "components": [{"type": "Spinner", "enabled": true,
///                    "fields": {"speed": 2.5, "target": {"ref": "Child/Grandchild"},
///                               "ids": [1, 2], "tint": [r, g, b, a]}}],
///    "children": [ ...nodes of the same shape... ]}
///
/// Rotation is local Euler degrees (order Z, X, Y, as Quaternion::Euler). Field values: integers for
/// int32, int64 and enum fields (an enum by its number), any number for float and double, true or
/// false, strings, [x, y] for Vector2, [x, y, z] for Vector3, [r, g, b, a] for Color, arrays for lists.
/// A reference is {"ref": "path"} or null (an empty handle). The path is relative to the template
/// root ("" or "." is the root itself, "Child/Grandchild" a descendant, first child of each name),
/// resolved inside the template only. A component reference names the first component of the
/// field's type on the object at the path.
///
/// Everything is checked when the template is read, so instantiating cannot fail on content.
class Template {
 public:
  /// Limits on what a template may hold; reading refuses more with one error naming the file.
  static constexpr int kMaxNodeDepth = 48;
  static constexpr size_t kMaxNodeCount = 100000;

  Template() = default;

  /// Read a template from JSON text; sourceName names it in error messages.
  static Template Parse(std::string_view text, std::string sourceName = "<text>");
  /// Read a template from a JSON file.
  static Template Load(const std::filesystem::path& path);
  /// Describe a live tree: names, tags, layers, own active flags, local poses, registered
  /// components with their enabled flags and the fields that differ from their defaults.
  /// References must point inside the tree (as paths); anything else is a TemplateError naming
  /// the field, as is a component of an unregistered type.
  static Template Capture(const GameObject& root);

  /// The template as JSON text (only what differs from the defaults is written).
  std::string ToJson(int indent = 2) const;

  /// Build the tree detached, set every field and reference, then attach it under parent (or at
  /// the scene root) and activate it: when the tree ends up active, Awake and OnEnable run before
  /// this returns, in pre-order. Throws std::invalid_argument for an empty template or a parent
  /// that is destroyed or in another scene.
  GameObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;
  /// A scene template: the root node stands for the scene itself (a name, no components) and each
  /// of its children becomes an object at the scene root, in order. The trees are built and their
  /// references set first, then activated root by root, so each root's Awake and OnEnable find
  /// the roots before it in place. Returns the new roots.
  std::vector<GameObject*> InstantiateScene(Scene& scene) const;

  const std::string& sourceName() const { return source_; }
  /// The nodes in pre-order; nodes()[0] is the root. Empty for a default-made template.
  const std::vector<TemplateNode>& nodes() const { return nodes_; }
  bool empty() const { return nodes_.empty(); }
  /// The path of a node relative to the root, as references write it ("" for the root).
  std::string RelativePath(size_t node) const;
  /// The path of a node from the root's name, as error messages write it ("Root/Child").
  std::string NodePath(size_t node) const;

  /// Same trees: source names are ignored, rotations compare as rotations.
  bool operator==(const Template& other) const;

 private:
  friend class TemplateReader;
  friend class TemplateCapture;

  // Where a reference field is set: node, component within the node, field within the component.
  struct RefSite {
    int32_t node;
    int32_t component;
    int32_t field;
  };
  /// Create every object and component and set every field; nothing is activated. sceneRoots:
  /// the root node makes no object and its children are built as scene roots.
  std::vector<GameObject*> Build(Scene& scene, bool sceneRoots) const;
  /// Recompute the component offsets and the reference sites after nodes_ changed.
  void Finish();

  std::string source_;
  std::vector<TemplateNode> nodes_;
  size_t componentCount_ = 0;
  std::vector<RefSite> refSites_;
};

/// Clone a live object tree through Capture and Instantiate, under parent in the original's scene.
/// Registered components and fields are copied (an unregistered component is a TemplateError);
/// objects and components destroyed this frame are left out. References inside the tree point into
/// the clone; references to objects outside it are kept. Without a parent the clone sits at the
/// scene root with the original's world position and rotation.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine

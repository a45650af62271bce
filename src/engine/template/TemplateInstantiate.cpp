// Instantiating a template: its nodes made into game objects, references resolved among them.

#include <fmt/format.h>

#include <unordered_map>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/template/Template.h"

namespace engine {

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
      case FieldKind::ObjectRef: return go;
      case FieldKind::TransformRef: return go->transform();
      default: return ref.component >= 0 ? components_[static_cast<size_t>(ref.component)] : nullptr;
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
      Component* target = components[static_cast<size_t>(node.firstComponent) + static_cast<size_t>(site.component)];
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

}  // namespace engine

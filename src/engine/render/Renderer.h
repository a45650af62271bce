#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace engine {

/// What every drawn component shares: a material, shared until code asks for its own.
///
/// Templates name the material by location ("material": "Materials/Copper"), or give a colour and a
/// shader ("color", "shader") for a material shared by every renderer of that colour. The location
/// wins when both are given.
class Renderer : public Component {
 public:
  /// The material drawn with; shared with other renderers. Never null.
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own material: made once, on first call, as a copy of the shared one, so a
  /// write changes only this renderer.
  const std::shared_ptr<Material>& material();
  /// True once material() has made this renderer's own copy.
  bool hasOwnMaterial() const { return ownMaterial_; }

  /// Blob shadow under the object: its radius in world units, 0 for none.
  float shadowRadius() const { return shadowRadius_; }
  void SetShadowRadius(float r) { shadowRadius_ = r; }

 protected:
  template <typename T>
  static void RegisterRendererFields(FieldRegistry<T>& f) {
    f.Field("material", &Renderer::materialLocation_)
        .Field("color", &Renderer::color_)
        .Field("shader", &Renderer::shader_)
        .Field("shadowRadius", &Renderer::shadowRadius_);
  }
  /// The shader a renderer without a named one uses.
  virtual const char* defaultShader() const { return "Lit"; }

 private:
  std::string materialLocation_;
  Color color_ = Color::White();
  std::string shader_;
  float shadowRadius_ = 0.0f;
  mutable std::shared_ptr<Material> material_;
  bool ownMaterial_ = false;
};

/// The components of one type that are active and enabled, kept by their OnEnable and OnDisable
/// (which also runs before a component is destroyed), so the renderer never walks the scene.
template <typename T>
class RenderList {
 public:
  static std::vector<T*>& items() {
    static auto* list = new std::vector<T*>();
    return *list;
  }
  static void Add(T* c) { items().push_back(c); }
  static void Remove(T* c) { std::erase(items(), c); }
};

}  // namespace engine

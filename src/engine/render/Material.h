#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

/// How a material is drawn, read from its shader name.
enum class ShaderKind : uint8_t {
  Lit,               // "Lit" (and any unknown name): the directional light and the ambient shade it
  Unlit,             // "Unlit", "Sprites/Default": colour and texture as they are
  Transparent,       // "Transparent": lit, alpha blended, drawn after the opaque objects, back to front
  UnlitTransparent,  // "Unlit/Transparent", "Particles": alpha blended without light
};

/// Colours and a main texture that renderers draw with. Renderers share a material until code asks
/// a renderer for its own (Renderer::material()), which copies it once.
///
/// Colours are named; "_Color" and "_BaseColor" are two names of the one main colour, so code
/// written for either finds it.
class Material {
 public:
  explicit Material(std::string shader = "Lit", Color color = Color::White());
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);
  ShaderKind kind() const { return kind_; }
  bool transparent() const { return kind_ == ShaderKind::Transparent || kind_ == ShaderKind::UnlitTransparent; }
  bool lit() const { return kind_ == ShaderKind::Lit || kind_ == ShaderKind::Transparent; }

  /// The main colour.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  /// True for the main colour's names and for every colour set by name.
  bool HasProperty(std::string_view name) const;
  /// The colour of that name; white when there is none.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color c);

  /// Null draws plain white under the colour.
  const std::shared_ptr<const Texture>& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::shared_ptr<const Texture> t) { mainTexture_ = std::move(t); }
  /// Texture coordinates are uv * tiling + offset.
  Vector2 mainTextureOffset() const { return offset_; }
  void SetMainTextureOffset(Vector2 o) { offset_ = o; }
  Vector2 mainTextureScale() const { return scale_; }
  void SetMainTextureScale(Vector2 s) { scale_ = s; }

  /// Rises with every change, so a renderer can tell that what it uploaded is stale.
  uint64_t version() const { return version_; }

  /// The material asset at a Resources location ("Materials/Copper" is Materials/Copper.json), loaded
  /// once and shared; null when there is none, and null with one error line when it cannot be read.
  ///
  ///   {"shader": "Lit", "color": [0.85, 0.45, 0.2, 1], "texture": "Textures/Flow",
  ///    "offset": [0, 0], "tiling": [1, 1]}
  static std::shared_ptr<Material> Load(std::string_view location);
  /// The shared material of one shader and colour (templates that give a renderer a colour).
  static std::shared_ptr<Material> Shared(std::string_view shader, Color color);
  /// A material from the JSON text above; throws std::runtime_error naming what is wrong.
  static std::shared_ptr<Material> Parse(std::string_view json, std::string name);

 private:
  struct Entry {
    std::string name;
    Color color;
  };
  static std::string_view Canonical(std::string_view name);

  std::string name_;
  std::string shader_;
  ShaderKind kind_ = ShaderKind::Lit;
  Color color_;
  std::vector<Entry> colors_;
  std::shared_ptr<const Texture> mainTexture_;
  Vector2 offset_{0, 0};
  Vector2 scale_{1, 1};
  uint64_t version_ = 1;
};

}  // namespace engine

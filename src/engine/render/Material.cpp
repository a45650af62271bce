/*
 * Holds what a renderer draws with: a shader name and the kind derived from it, named colours, and
 * a main texture with its offset and tiling. Lookups and changes by name pass through Canonical
 * first, so the main colour lives in color_ and colors_ holds the others. Load and Shared each
 * keep a process-wide cache, one filled from JSON assets through Parse, the other by shader and
 * colour. What they return is shared, so a change to it shows for everyone holding it; the copy
 * constructor makes a separate material.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/ImageDecoder.h"

namespace engine {
namespace {

ShaderKind KindOf(std::string_view shader) {
  if (shader == "Unlit" || shader == "Sprites/Default") return ShaderKind::Unlit;
  if (shader == "Transparent") return ShaderKind::Transparent;
  if (shader == "Unlit/Transparent" || shader == "Particles") return ShaderKind::UnlitTransparent;
  return ShaderKind::Lit;
}

// A missing entry gives the fallback, so a three-number colour gets alpha 1; an entry of the wrong
// type throws, which Load turns into its error line.
float Channel(const nlohmann::json& a, size_t i, float fallback) {
  if (i >= a.size()) return fallback;
  if (!a[i].is_number()) throw std::runtime_error("a colour or vector holds a value that is not a number");
  return a[i].get<float>();
}

Vector2 ReadVector2(const nlohmann::json& j, const char* key, Vector2 fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_array() || it->size() != 2) throw std::runtime_error(std::string("\"") + key + "\" is not two numbers");
  return {Channel(*it, 0, 0), Channel(*it, 1, 0)};
}

}  // namespace

// kind_ reads the member shader_, not the moved-from parameter, and relies on shader_ being
// declared before it.
Material::Material(std::string shader, Color color)
    : shader_(std::move(shader)), kind_(KindOf(shader_)), color_(color) {}

// Colours are copied, while the texture is shared with the source. version_ is not carried over: a
// copy starts again at 1.
Material::Material(const Material& other)
    : name_(other.name_ + " (Instance)"),
      shader_(other.shader_),
      kind_(other.kind_),
      color_(other.color_),
      colors_(other.colors_),
      mainTexture_(other.mainTexture_),
      offset_(other.offset_),
      scale_(other.scale_) {}

void Material::SetShader(std::string shader) {
  shader_ = std::move(shader);
  kind_ = KindOf(shader_);
  ++version_;
}

std::string_view Material::Canonical(std::string_view name) { return name == "_BaseColor" ? "_Color" : name; }

bool Material::HasProperty(std::string_view name) const {
  name = Canonical(name);
  if (name == "_Color") return true;
  for (const Entry& e : colors_) {
    if (e.name == name) return true;
  }
  return false;
}

Color Material::GetColor(std::string_view name) const {
  name = Canonical(name);
  if (name == "_Color") return color_;
  for (const Entry& e : colors_) {
    if (e.name == name) return e.color;
  }
  return Color::White();
}

void Material::SetColor(std::string_view name, Color c) {
  name = Canonical(name);
  ++version_;
  if (name == "_Color") {
    color_ = c;
    return;
  }
  // A known name is overwritten and a new one added at the end, so colors_ holds no name twice.
  for (Entry& e : colors_) {
    if (e.name == name) {
      e.color = c;
      return;
    }
  }
  colors_.push_back({std::string(name), c});
}

std::shared_ptr<Material> Material::Parse(std::string_view text, std::string name) {
  // With exceptions switched off, bad text yields a discarded value, which the next line turns
  // into this function's own error.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error("not a JSON object");
  std::string shader = "Lit";
  if (auto it = j.find("shader"); it != j.end()) {
    if (!it->is_string()) throw std::runtime_error("\"shader\" is not a text");
    shader = it->get<std::string>();
  }
  Color color = Color::White();
  if (auto it = j.find("color"); it != j.end()) {
    if (!it->is_array() || it->size() < 3 || it->size() > 4)
      throw std::runtime_error("\"color\" is not 3 or 4 numbers");
    color = {Channel(*it, 0, 1), Channel(*it, 1, 1), Channel(*it, 2, 1), Channel(*it, 3, 1)};
  }
  auto m = std::make_shared<Material>(shader, color);
  m->name_ = std::move(name);
  m->offset_ = ReadVector2(j, "offset", {0, 0});
  m->scale_ = ReadVector2(j, "tiling", {1, 1});
  if (auto it = j.find("texture"); it != j.end()) {
    if (!it->is_string()) throw std::runtime_error("\"texture\" is not a text");
    auto image = Resources::LoadImage(it->get<std::string>());
    if (!image) throw std::runtime_error("no image at \"" + it->get<std::string>() + "\"");
    // A missing picture throws above, but one that cannot be decoded leaves the texture null:
    // Decode has logged it and the material still loads.
    m->mainTexture_ = ImageDecoder::Decode(it->get<std::string>(), image->bytes());
  }
  return m;
}

std::shared_ptr<Material> Material::Load(std::string_view location) {
  // Kept for the process like every Resources load (per folder, as tests switch it); a location
  // that failed is not tried again.
  static auto* cache = new std::map<std::string, std::shared_ptr<Material>, std::less<>>();
  std::string key = Resources::folder().string() + "|" + std::string(location);
  if (auto it = cache->find(key); it != cache->end()) return it->second;
  std::shared_ptr<Material> m;
  if (auto text = Resources::LoadText(location)) {
    // Parse errors stop here, so callers see only null. A location without text skips this block
    // and logs nothing here.
    try {
      m = Parse(text->text(), std::string(location));
    } catch (const std::exception& e) {
      Log::Error("Material {} cannot be read: {}", location, e.what());
    }
  }
  cache->emplace(std::move(key), m);
  return m;
}

std::shared_ptr<Material> Material::Shared(std::string_view shader, Color color) {
  struct Key {
    std::string shader;
    float r, g, b, a;
    // Colours compare by exact float value, so reds of 0.5 and 0.5001 make two materials.
    bool operator<(const Key& o) const { return std::tie(shader, r, g, b, a) < std::tie(o.shader, o.r, o.g, o.b, o.a); }
  };
  static auto* cache = new std::map<Key, std::shared_ptr<Material>>();
  Key key{std::string(shader), color.r, color.g, color.b, color.a};
  auto& slot = (*cache)[key];
  if (!slot) {
    slot = std::make_shared<Material>(std::string(shader), color);
    // The map took a copy of the key, so key.shader is still intact here.
    slot->name_ = key.shader + " colour";
  }
  return slot;
}

}  // namespace engine

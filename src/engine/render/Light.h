#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

/// The scene's directional light: it shines along its object's forward axis.
class Light : public Component {
 public:
  static void RegisterFields(FieldRegistry<Light>& f);
  void OnEnable() override { RenderList<Light>::Add(this); }
  void OnDisable() override { RenderList<Light>::Remove(this); }

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  /// The direction the light travels, in world space.
  Vector3 direction() const;

  /// The light the world is drawn with: the first enabled one, or null.
  static Light* main();

 private:
  Color color_{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity_ = 0.85f;
};

/// What the world is lit and coloured with apart from the light: a sky colour behind everything,
/// ambient light from the sky above and the ground below, blob shadows on the ground, optional
/// distance fog. One per scene; without one the defaults below apply.
struct EnvironmentSettings {
  Color skyColor{0.55f, 0.78f, 0.95f, 1.0f};
  Color ambientSky{0.62f, 0.66f, 0.72f, 1.0f};
  Color ambientGround{0.38f, 0.32f, 0.26f, 1.0f};
  /// Height of the ground the blob shadows lie on.
  float groundHeight = 0.0f;
  float shadowStrength = 0.35f;
  bool fog = false;
  Color fogColor{0.55f, 0.78f, 0.95f, 1.0f};
  float fogStart = 30.0f;
  float fogEnd = 80.0f;
};

class Environment : public Component, public EnvironmentSettings {
 public:
  static void RegisterFields(FieldRegistry<Environment>& f);
  void OnEnable() override { RenderList<Environment>::Add(this); }
  void OnDisable() override { RenderList<Environment>::Remove(this); }

  EnvironmentSettings& settings() { return *this; }
  /// The first enabled environment's settings, or the defaults.
  static const EnvironmentSettings& Current();
};

}  // namespace engine

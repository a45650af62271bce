/*
 * Finds the light and the environment settings in use by taking the front of the list that enabled
 * components add themselves to; with that list empty, main gives null and Current gives a fixed
 * set of defaults.
 */
#include "engine/render/Light.h"

#include "engine/scene/Transform.h"

namespace engine {

void Light::RegisterFields(FieldRegistry<Light>& f) {
  f.Field("color", &Light::color_).Field("intensity", &Light::intensity_);
}

Vector3 Light::direction() const { return transform()->forward(); }

Light* Light::main() {
  const auto& lights = RenderList<Light>::items();
  return lights.empty() ? nullptr : lights.front();
}

void Environment::RegisterFields(FieldRegistry<Environment>& f) {
  f.Field("skyColor", &EnvironmentSettings::skyColor)
      .Field("ambientSky", &EnvironmentSettings::ambientSky)
      .Field("ambientGround", &EnvironmentSettings::ambientGround)
      .Field("groundHeight", &EnvironmentSettings::groundHeight)
      .Field("shadowStrength", &EnvironmentSettings::shadowStrength)
      .Field("fog", &EnvironmentSettings::fog)
      .Field("fogColor", &EnvironmentSettings::fogColor)
      .Field("fogStart", &EnvironmentSettings::fogStart)
      .Field("fogEnd", &EnvironmentSettings::fogEnd);
}

const EnvironmentSettings& Environment::Current() {
  static const EnvironmentSettings defaults;
  const auto& all = RenderList<Environment>::items();
  // The reference points into the component itself, so it shows later edits to the fields and must
  // not outlive the component.
  return all.empty() ? defaults : *all.front();
}

}  // namespace engine

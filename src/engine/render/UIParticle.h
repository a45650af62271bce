#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem;
class UIMesh;

/// Draws the ParticleSystem of its object on its canvas (coin and experience flights), in canvas
/// order with the other widgets, instead of in the 3D pass. Particle positions are read in the
/// canvas's world space and sizes in its units; each particle is a soft round dot under its colour
/// and the graphic's colour.
class UIParticle : public Graphic {
 public:
  static void RegisterFields(FieldRegistry<UIParticle>& f) { Graphic::RegisterGraphicFields(f); }
  /// Particles never catch touches.
  UIParticle() { SetRaycastTarget(false); }

  void OnEnable() override;
  void OnDisable() override;

  /// The quads of the live particles, with the canvas groups' alpha.
  void AddTo(UIMesh& mesh, float alpha) const;
};

}  // namespace engine

#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class ParticleSystem;
class UIMesh;

/// Draws the ParticleSystem of its object on its canvas (coin and experience flights), in canvas
/// order with the other widgets, instead of in the 3D pass. Particle positions are read in the
/// canvas's world space and sizes in its units; each particle is the sprite's picture (a built-in
/// soft round dot without one) under its colour and the graphic's colour.
class UIParticle : public Graphic {
 public:
  static void RegisterFields(FieldRegistry<UIParticle>& f) {
    Graphic::RegisterGraphicFields(f);
    f.Field("sprite", &UIParticle::spriteLocation_);
  }
  /// Particles never catch touches.
  UIParticle() { SetRaycastTarget(false); }

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The quads of the live particles, with the canvas groups' alpha.
  void AddTo(UIMesh& mesh, float alpha) const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  // Asset location of the sprite a template names; loaded when the particles awake.
  std::string spriteLocation_;
};

}  // namespace engine

/*
 * Turns the particles of a ParticleSystem on the same object into textured UI quads. Enabling and
 * disabling switch that system's canvas flag, while AddTo reads its particles afresh on each call.
 * Without a ParticleSystem these calls do nothing.
 */
#include "engine/render/UIParticle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/UIMesh.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// A soft round dot, made once for every canvas particle.
const std::shared_ptr<const Texture>& SoftDot() {
  // Held through a pointer that is never deleted, so the dot stays valid during static
  // destruction.
  static const auto* dot = new std::shared_ptr<const Texture>([] {
    constexpr int kSize = 32;
    std::vector<uint8_t> px(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        // Alpha is full out to half the radius, then fades linearly to zero at the rim: a distance
        // of 0.75 gives 0.5, stored as 127.
        float a = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 2.0f, 0.0f, 1.0f);
        px[static_cast<size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(a * 255.0f);
      }
    }
    return std::make_shared<const Texture>("UIParticle", kSize, kSize, std::move(px));
  }());
  return *dot;
}

// v is 1 at the bottom corners because texture rows start at the top.
constexpr std::array<Vector2, 4> kUV = {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}};

}  // namespace

void UIParticle::Awake() {
  Graphic::Awake();
  // A sprite set before this runs wins over the named location.
  if (!sprite_ && !spriteLocation_.empty()) sprite_ = Sprite::Load(spriteLocation_);
}

void UIParticle::OnEnable() {
  if (auto* ps = GetComponent<ParticleSystem>()) ps->SetDrawnOnCanvas(true);
}

void UIParticle::OnDisable() {
  if (auto* ps = GetComponent<ParticleSystem>()) ps->SetDrawnOnCanvas(false);
}

void UIParticle::AddTo(UIMesh& mesh, float alpha) const {
  const ParticleSystem* ps = GetComponent<ParticleSystem>();
  if (!ps) return;
  const float unit = transform()->lossyScale().x;
  const Color tint = color();
  const std::shared_ptr<const Texture>& picture = sprite_ && sprite_->texture ? sprite_->texture : SoftDot();
  for (const Particle& p : ps->particles()) {
    Vector3 at = ps->WorldPosition(p);
    // Half the edge length, since corners are offset from the centre: size 2 at scale 1.5 gives
    // 1.5, a quad 3 wide.
    float h = ps->SizeOf(p) * unit * 0.5f;
    Color c = ps->ColorOf(p);
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
    std::array<Vector2, 4> corners = {Vector2{at.x - h, at.y - h}, Vector2{at.x - h, at.y + h},
                                      Vector2{at.x + h, at.y + h}, Vector2{at.x + h, at.y - h}};
    mesh.AddQuad(corners, kUV, c, UISource::Texture, picture);
  }
}

}  // namespace engine

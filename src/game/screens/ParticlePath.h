#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/template/FieldRegistry.h"

namespace game::screens {

/// Pulls the live particles of the particle system on its object toward a target, a little more
/// each frame once they are DelayMoveTime old, and removes them there; reports once when the
/// system has stopped. A new path clears that report, so one effect serves flight after flight.
class ParticlePath : public engine::Component {
 public:
  /// A particle closer than this to the target is removed.
  float DestroyDistance = 0.05f;
  /// Closer than this, a particle that has passed the target along x is removed.
  float CheckPosDistance = 0.1f;
  /// Age a particle reaches before it is pulled.
  float DelayMoveTime = 0.2f;
  engine::Vector3 _targetPos{};
  /// Reused copy of the live particles; grows with the maximum count and never shrinks.
  std::vector<engine::Particle> _particles;
  engine::Ref<engine::ParticleSystem> _ps;
  int32_t _particleCount = 0;
  std::function<void()> _onParticlePathFinished;
  /// Optional: the number of particles removed at the target in a frame.
  std::function<void(int32_t)> OnParticleArriveTarget;
  bool _particleSystemStoped = false;
  bool isInited = false;

  static void RegisterFields(engine::FieldRegistry<ParticlePath>& f);

  /// Once: take the system of the same object when none is set, simulate it in world space and
  /// stop it looping.
  void Init();
  /// Pull toward `taretPos` (world units); a given callback replaces the finished action.
  void BeginParticlePath(engine::Vector3 taretPos, std::function<void()> callback);
  /// The system's maximum particle count, at least 0.
  void SetParticleMaxNum(int32_t num);

  void Awake() override { Init(); }
  /// The steering step, after every other per-frame update.
  void LateUpdate() override;
};

}  // namespace game::screens

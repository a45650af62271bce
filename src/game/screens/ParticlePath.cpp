/*
 * Steers live particles by editing them directly: each LateUpdate copies them out of the system,
 * moves or expires them and writes them back. BeginParticlePath sets the target and re-arms the
 * finished callback, which LateUpdate calls when it sees the system stopped. Awake and both
 * setters go through Init, so the system is prepared whichever of them comes first.
 */
#include "game/screens/ParticlePath.h"

#include <algorithm>
#include <span>

#include "engine/scene/GameObject.h"

namespace game::screens {

void ParticlePath::RegisterFields(engine::FieldRegistry<ParticlePath>& f) {
  f.Field("DestroyDistance", &ParticlePath::DestroyDistance)
      .Field("CheckPosDistance", &ParticlePath::CheckPosDistance)
      .Field("DelayMoveTime", &ParticlePath::DelayMoveTime)
      .Field("_ps", &ParticlePath::_ps);
}

void ParticlePath::Init() {
  if (isInited) return;
  isInited = true;
  if (!_ps) _ps = GetComponent<engine::ParticleSystem>();
  if (engine::ParticleSystem* ps = _ps.Get()) {
    ps->SetSimulationSpace(engine::ParticleSystem::SimulationSpace::World);
    ps->SetLoop(false);
  }
}

void ParticlePath::BeginParticlePath(engine::Vector3 taretPos, std::function<void()> callback) {
  Init();
  _targetPos = taretPos;
  // An empty callback keeps the one from the earlier flight.
  if (callback) _onParticlePathFinished = std::move(callback);
  // A new flight reports its own end.
  _particleSystemStoped = false;
}

void ParticlePath::SetParticleMaxNum(int32_t num) {
  Init();
  if (engine::ParticleSystem* ps = _ps.Get()) ps->SetMaxParticles(std::max(num, 0));
}

void ParticlePath::LateUpdate() {
  engine::ParticleSystem* ps = _ps.Get();
  if (!ps) return;
  if (ps->isStopped() && !_particleSystemStoped) {
    // Set before the callback runs, so a BeginParticlePath called inside it can clear the flag
    // again.
    _particleSystemStoped = true;
    // A copy: the action may start the next flight or destroy this effect.
    if (auto done = _onParticlePathFinished) done();
    return;
  }
  const size_t capacity = static_cast<size_t>(ps->maxParticles());
  if (_particles.size() < capacity) _particles = std::vector<engine::Particle>(capacity);
  _particleCount = ps->GetParticles(std::span<engine::Particle>(_particles));
  if (_particleCount <= 0) return;

  const engine::Vector3 effect = transform()->position();
  // Seen from the effect, a particle past the target along x has crossed it.
  const bool targetRight = _targetPos.x > effect.x;
  int32_t arrived = 0;
  for (int32_t i = 0; i < _particleCount; ++i) {
    engine::Particle& p = _particles[static_cast<size_t>(i)];
    // A zero lifetime would be the divisor of t below.
    if (p.startLifetime == 0.0f) continue;
    const float age = p.startLifetime - p.remainingLifetime;
    if (age < DelayMoveTime) continue;
    const float d = engine::Vector3::Distance(p.position, _targetPos);
    const bool passed = targetRight ? p.position.x > _targetPos.x : p.position.x <= _targetPos.x;
    if (d < DestroyDistance || (d < CheckPosDistance && passed)) {
      p.remainingLifetime = -1.0f;
      ++arrived;
      continue;
    }
    // The pull is a share of the distance left and grows with age. With startLifetime 2 and
    // DelayMoveTime 0.2, a particle aged 1.2 gets t = 0.5 and covers half of its remaining way in
    // this frame.
    const float t = std::clamp((age - DelayMoveTime) / p.startLifetime, 0.0f, 1.0f);
    p.position = p.position + (_targetPos - p.position) * t;
  }
  ps->SetParticles(std::span<const engine::Particle>(_particles), _particleCount);
  if (arrived >= 1 && OnParticleArriveTarget) OnParticleArriveTarget(arrived);
}

}  // namespace game::screens

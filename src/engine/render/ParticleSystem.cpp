/*
 * Runs a particle effect as a small state machine over one vector of live particles. Play starts a
 * cycle, and Update feeds frame time to Simulate, which ages and moves particles in whatever state
 * the system is, then adds new ones while it is Emitting. Timed emission and Emit both go through
 * EmitOne, which applies the particle cap and the cone shape. Fading means that emission has ended
 * but particles remain; Simulate, Clear and SetParticles turn it into Stopped once the vector is
 * empty.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

void ParticleSystem::RegisterFields(FieldRegistry<ParticleSystem>& f) {
  RegisterRendererFields(f);
  f.Field("duration", &ParticleSystem::duration_)
      .Field("looping", &ParticleSystem::looping_)
      .Field("playOnAwake", &ParticleSystem::playOnAwake_)
      .Field("startLifetime", &ParticleSystem::startLifetime_)
      .Field("startSpeed", &ParticleSystem::startSpeed_)
      .Field("startSize", &ParticleSystem::startSize_)
      .Field("startColor", &ParticleSystem::startColor_)
      .Field("gravityModifier", &ParticleSystem::gravityModifier_)
      .Field("maxParticles", &ParticleSystem::maxParticles_)
      .Field("rateOverTime", &ParticleSystem::rateOverTime_)
      .Field("burstCount", &ParticleSystem::burstCount_)
      .Field("burstTime", &ParticleSystem::burstTime_)
      .Field("simulationSpace", &ParticleSystem::simulationSpace_)
      .Field("shapeAngle", &ParticleSystem::shapeAngle_)
      .Field("shapeRadius", &ParticleSystem::shapeRadius_)
      .Field("endColor", &ParticleSystem::endColor_)
      .Field("endSize", &ParticleSystem::endSize_)
      .Field("randomSeed", &ParticleSystem::randomSeed_);
}

void ParticleSystem::OnEnable() {
  RenderList<ParticleSystem>::Add(this);
  if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() { RenderList<ParticleSystem>::Remove(this); }

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

// A system that is already emitting keeps its place in the cycle. One that is fading starts a new
// cycle, and its old particles live on beside the new ones.
void ParticleSystem::Play() {
  if (state_ == State::Emitting) return;
  state_ = State::Emitting;
  time_ = 0.0f;
  rateCarry_ = 0.0f;
  burstDone_ = false;
}

void ParticleSystem::Stop() {
  if (state_ == State::Emitting) state_ = particles_.empty() ? State::Stopped : State::Fading;
}

// An emitting system stays emitting and fills up again; just the fading one has nothing left to
// wait for.
void ParticleSystem::Clear() {
  particles_.clear();
  if (state_ == State::Fading) state_ = State::Stopped;
}

float ParticleSystem::Random01() {
  // Seeded at the first draw, so a randomSeed_ loaded from fields is in place by then. Play does
  // not reseed: a replay continues the sequence.
  if (!seeded_) {
    // Its own stream: effects never draw from the game's random source.
    random_.seed(static_cast<uint32_t>(randomSeed_) * 7919U + 1U);
    seeded_ = true;
  }
  // Shifts the generator's range to start at zero and divides by its span, so both 0 and 1 can
  // come out.
  return static_cast<float>(random_() - std::minstd_rand::min()) /
         static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
}

void ParticleSystem::EmitOne() {
  // A full system drops the particle before any random number is drawn.
  if (static_cast<int>(particles_.size()) >= maxParticles_) return;
  float spin = Random01() * Mathf::PI * 2.0f;
  float tilt = Random01() * shapeAngle_ * Mathf::Deg2Rad;
  // The cone opens around +y: a tilt of 0 gives (0, 1, 0), and spin turns the tilted direction
  // about that axis.
  Vector3 dir{std::sin(tilt) * std::cos(spin), std::cos(tilt), std::sin(tilt) * std::sin(spin)};
  // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the radius,
  // and that inner disc holds a quarter of the area.
  float r = shapeRadius_ * std::sqrt(Random01());
  // The offset reuses spin, so a particle starts on the side of the disc towards which it leans.
  Vector3 offset{std::cos(spin) * r, 0.0f, std::sin(spin) * r};
  Particle p;
  if (simulationSpace_ == SimulationSpace::World) {
    const Transform* t = transform();
    p.position = t->TransformPoint(offset);
    p.velocity = t->TransformDirection(dir) * startSpeed_;
  } else {
    p.position = offset;
    p.velocity = dir * startSpeed_;
  }
  p.startLifetime = p.remainingLifetime = startLifetime_;
  p.startSize = startSize_;
  p.startColor = startColor_;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  // Particles emitted by a stopped system make it Fading, so isPlaying() holds until the last one
  // is gone.
  if (state_ == State::Stopped && !particles_.empty()) state_ = State::Fading;
}

void ParticleSystem::Simulate(float dt) {
  // A negative step would give particles lifetime back and run the cycle backwards.
  if (dt < 0.0f) dt = 0.0f;
  // Age and move what lives, then emit: a particle emitted this step starts its full lifetime.
  Vector3 gravity{0.0f, -9.81f * gravityModifier_ * dt, 0.0f};
  // Gravity points down in the world, so for local particles the step's velocity change is turned
  // into the object's axes first.
  if (simulationSpace_ == SimulationSpace::Local && gravityModifier_ != 0.0f) {
    gravity = transform()->InverseTransformDirection(gravity);
  }
  std::erase_if(particles_, [dt, gravity](Particle& p) {
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) return true;
    // Velocity changes before position, so this step's gravity already counts in this step's move.
    p.velocity += gravity;
    p.position += p.velocity * dt;
    return false;
  });
  if (state_ == State::Emitting) {
    time_ += dt;
    if (!burstDone_ && burstCount_ > 0 && time_ >= burstTime_) {
      burstDone_ = true;
      for (int i = 0; i < burstCount_; ++i) EmitOne();
    }
    // Fractions of a particle carry over between steps: 10 a second over 0.25 s adds 2.5, which
    // emits two and keeps 0.5. The carry is spent even when the cap drops the particle.
    rateCarry_ += rateOverTime_ * dt;
    while (rateCarry_ >= 1.0f) {
      rateCarry_ -= 1.0f;
      EmitOne();
    }
    if (time_ >= duration_) {
      if (looping_ && duration_ > 0.0f) {
        // Keeps the overshoot so that cycles do not drift: with a duration of 1, a time of 1.02
        // becomes 0.02. A duration of zero takes the other branch, as fmod by zero is not a
        // number.
        time_ = std::fmod(time_, duration_);
        burstDone_ = false;
      } else {
        state_ = State::Fading;
      }
    }
  }
  // Checked last, so a system whose emission ends with no particles alive stops within the same
  // step.
  if (state_ == State::Fading && particles_.empty()) state_ = State::Stopped;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in, int count) {
  size_t n = std::min(in.size(), static_cast<size_t>(std::max(count, 0)));
  particles_.clear();
  for (size_t i = 0; i < n; ++i) {
    if (in[i].remainingLifetime > 0.0f) particles_.push_back(in[i]);
  }
  if (state_ == State::Fading && particles_.empty()) state_ = State::Stopped;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  // Progress through life from 0 to 1. The clamp covers particles written back with more time left
  // than their start lifetime, and a zero start lifetime avoids the division.
  float t = p.startLifetime > 0.0f ? std::clamp(p.age() / p.startLifetime, 0.0f, 1.0f) : 0.0f;
  Color end{p.startColor.r * endColor_.r, p.startColor.g * endColor_.g, p.startColor.b * endColor_.b,
            p.startColor.a * endColor_.a};
  return Color::Lerp(p.startColor, end, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = p.startLifetime > 0.0f ? std::clamp(p.age() / p.startLifetime, 0.0f, 1.0f) : 0.0f;
  // With a start size of 0.2 and endSize_ 0.5, a particle halfway through its life is 0.2 * 0.75 =
  // 0.15 wide.
  return p.startSize * (1.0f + (endSize_ - 1.0f) * t);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace_ == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

}  // namespace engine

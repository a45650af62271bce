#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

/// One live particle, as GetParticles hands it out and SetParticles takes it back.
struct Particle {
  Vector3 position;  // in the system's simulation space
  Vector3 velocity;
  float startLifetime = 0.0f;
  /// Seconds left; a particle written back with 0 or less is removed.
  float remainingLifetime = 0.0f;
  float startSize = 0.0f;
  Color startColor = Color::White();

  float age() const { return startLifetime - remainingLifetime; }
};

/// Particles simulated on the CPU every frame (game time): bursts and a rate while it emits, a
/// lifetime, start speed and size, gravity, colour and size over the life, in world or local space.
/// Particles leave along the object's up axis, spread in a cone. Drawn as quads facing the camera
/// (or on a canvas by a UIParticle on the same object). Headless runs simulate all the same.
///
/// A system plays, then stops emitting (Stop, or the end of a non-looping duration); it is stopped
/// once it no longer emits and its last particle is gone.
class ParticleSystem : public Renderer {
 public:
  enum class SimulationSpace : int32_t { Local = 0, World = 1 };

  static void RegisterFields(FieldRegistry<ParticleSystem>& f);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play();
  /// Stop emitting; live particles run out their lifetime.
  void Stop();
  /// Remove every live particle.
  void Clear();
  /// Emit `count` particles at once (within the maximum count), playing or not.
  void Emit(int count);
  /// Advance by `seconds` now: what a frame does (tests, warming up an effect).
  void Simulate(float seconds);

  bool isPlaying() const { return state_ != State::Stopped; }
  bool isEmitting() const { return state_ == State::Emitting; }
  bool isStopped() const { return state_ == State::Stopped; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle of the duration.
  float time() const { return time_; }

  /// Copy up to out.size() live particles into out; returns how many.
  int GetParticles(std::span<Particle> out) const;
  /// Replace the live particles by the first `count` of in; those with no lifetime left are dropped.
  void SetParticles(std::span<const Particle> in, int count);
  const std::vector<Particle>& particles() const { return particles_; }

  int maxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
  SimulationSpace simulationSpace() const { return simulationSpace_; }
  void SetSimulationSpace(SimulationSpace s) { simulationSpace_ = s; }
  bool loop() const { return looping_; }
  void SetLoop(bool on) { looping_ = on; }
  float duration() const { return duration_; }
  void SetDuration(float d) { duration_ = d; }
  float startLifetime() const { return startLifetime_; }
  void SetStartLifetime(float s) { startLifetime_ = s; }
  void SetStartSpeed(float s) { startSpeed_ = s; }
  void SetStartSize(float s) { startSize_ = s; }
  void SetStartColor(Color c) { startColor_ = c; }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  void SetRateOverTime(float r) { rateOverTime_ = r; }
  /// One burst of `count` particles `time` seconds into each cycle.
  void SetBurst(int count, float time) {
    burstCount_ = count;
    burstTime_ = time;
  }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  /// The colour and size a particle is drawn with, after the over-life changes.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  /// A particle's position in world space.
  Vector3 WorldPosition(const Particle& p) const;

  /// Set by a UIParticle on the same object: the canvas draws this system, the 3D pass does not.
  bool drawnOnCanvas() const { return drawnOnCanvas_; }
  void SetDrawnOnCanvas(bool on) { drawnOnCanvas_ = on; }

 protected:
  const char* defaultShader() const override { return "Particles"; }

 private:
  enum class State : uint8_t { Stopped, Emitting, Fading };
  void EmitOne();
  float Random01();

  float duration_ = 1.0f;
  bool looping_ = true;
  bool playOnAwake_ = true;
  float startLifetime_ = 1.0f;
  float startSpeed_ = 2.0f;
  float startSize_ = 0.2f;
  Color startColor_ = Color::White();
  float gravityModifier_ = 0.0f;
  int32_t maxParticles_ = 100;
  float rateOverTime_ = 10.0f;
  int32_t burstCount_ = 0;
  float burstTime_ = 0.0f;
  SimulationSpace simulationSpace_ = SimulationSpace::Local;
  float shapeAngle_ = 25.0f;
  float shapeRadius_ = 0.0f;
  Color endColor_ = Color::White();  // multiplies the start colour at the end of life
  float endSize_ = 1.0f;             // multiplies the start size at the end of life
  int32_t randomSeed_ = 0;

  State state_ = State::Stopped;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
  bool burstDone_ = false;
  bool drawnOnCanvas_ = false;
  bool seeded_ = false;
  std::minstd_rand random_;
  std::vector<Particle> particles_;
};

}  // namespace engine

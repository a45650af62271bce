/*
 * Checks how a path steers the live particles of a particle system to a target, first on a bare
 * effect and then inside the experience and coin flights that use one. The first fixture turns
 * emission off, so a test places the particles itself, starts the path, runs frames and reads back
 * counts, positions and callbacks. The second fixture builds a flight object with a short burst of
 * its own, and its tests trigger the flight and let engine time run until it has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "framework/message/MessageManager.h"
#include "game/screens/ParticlePath.h"
#include "game/screens/RewardFlights.h"
#include "support/TestEngine.h"

namespace game::screens {
namespace {

using engine::Particle;
using engine::Vector3;

/// One effect at the origin: a particle system that emits nothing by itself, steered by a path.
class ParticlePathTest : public ::testing::Test {
 protected:
  // With a rate of 0 the system holds only what a test puts in, and the 100 s duration outlasts
  // the few frames of each test, so a flight ends through an explicit Stop and not by running out
  // of time.
  void SetUp() override {
    engine::GameObject* go = te.scene().CreateGameObject("Effect");
    ps = go->AddComponent<engine::ParticleSystem>();
    ps->SetRateOverTime(0.0f);
    ps->SetDuration(100.0f);
    path = go->AddComponent<ParticlePath>();
    ps->Play();
  }

  /// A resting particle at `at`, `age` seconds into a life of 1 s.
  static Particle At(Vector3 at, float age) {
    Particle p;
    p.position = at;
    p.startLifetime = 1.0f;
    // Age is stored as the life that is left: an age of 0.6 becomes 0.4 s remaining of 1 s.
    p.remainingLifetime = 1.0f - age;
    return p;
  }
  void Put(std::vector<Particle> particles) { ps->SetParticles(particles, static_cast<int>(particles.size())); }

  orefield::test::TestEngine te;
  engine::ParticleSystem* ps = nullptr;
  ParticlePath* path = nullptr;
};

// No test hands the system to the path, so `_ps` being set shows that the path took it from its
// own object. A looping system would never run out, which would leave a flight without an end to
// report.
TEST_F(ParticlePathTest, InitSimulatesInWorldSpaceWithoutLooping) {
  EXPECT_TRUE(path->isInited);
  EXPECT_EQ(path->_ps.Get(), ps);
  EXPECT_EQ(ps->simulationSpace(), engine::ParticleSystem::SimulationSpace::World);
  EXPECT_FALSE(ps->loop());
}

TEST_F(ParticlePathTest, ParticlesArriveNearTheTargetOrPastItAlongX) {
  struct Case {
    const char* what;
    Vector3 target, particle;
    bool arrives;
  };
  // The effect stands at x = 0, so the target's side gives the flight direction. With the target
  // at 1, both 1.08 and 0.92 are 0.08 away, yet only 1.08 is past it; with the target at -1 the
  // comparison turns round. At 0.04 a particle arrives on distance alone, and at 0.2 it is too far
  // off for either rule.
  const Case cases[] = {
      {"within the destroy distance", {1, 0, 0}, {1.04f, 0.0f, 0.0f}, true},
      {"past the target, within the check distance", {1, 0, 0}, {1.08f, 0.0f, 0.0f}, true},
      {"short of the target, within the check distance", {1, 0, 0}, {0.92f, 0.0f, 0.0f}, false},
      {"target on the left, past it", {-1, 0, 0}, {-1.08f, 0.0f, 0.0f}, true},
      {"target level with the effect, x at most the target's", {0, 1, 0}, {0.0f, 0.92f, 0.0f}, true},
      {"target level with the effect, x beyond it", {0, 1, 0}, {0.06f, 0.95f, 0.0f}, false},
      {"past the target, beyond the check distance", {1, 0, 0}, {1.2f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int arrived = 0;
    // The callback receives a number of arrivals, so the counts are added up. It is set anew for
    // each case because it writes to that case's own counter.
    path->OnParticleArriveTarget = [&](int32_t n) { arrived += n; };
    path->BeginParticlePath(c.target, nullptr);
    Put({At(c.particle, 0.5f)});
    te.Frames(1);
    EXPECT_EQ(ps->particleCount(), c.arrives ? 0 : 1);
    EXPECT_EQ(arrived, c.arrives ? 1 : 0);
    // Removes a particle that did not arrive, which would otherwise still be there in the next
    // case.
    ps->Clear();
  }
}

TEST_F(ParticlePathTest, YoungParticlesFlyAsEmittedAndOlderOnesArePulledByTheirAge) {
  path->BeginParticlePath({10, 0, 0}, nullptr);
  Put({At({0, 0, 0}, 0.1f), At({0, 0, 0}, 0.6f)});
  te.Frames(1);
  ASSERT_EQ(ps->particleCount(), 2);
  const float dt = 1.0f / 60.0f;
  EXPECT_FLOAT_EQ(ps->particles()[0].position.x, 0.0f);
  // t = (age - 0.2) / 1 of the remaining way, the age taken after this frame's simulation.
  EXPECT_NEAR(ps->particles()[1].position.x, 10.0f * (0.6f + dt - 0.2f), 1e-3f);
}

// A new maximum reaches the buffer only in the next frame: after asking for 20 the size is still 5
// until a frame has run. Asking for 3 afterwards leaves it at 20.
TEST_F(ParticlePathTest, TheBufferGrowsWithTheMaximumAndNeverShrinks) {
  path->SetParticleMaxNum(5);
  te.Frames(1);
  EXPECT_EQ(path->_particles.size(), 5u);
  path->SetParticleMaxNum(20);
  EXPECT_EQ(path->_particles.size(), 5u);
  te.Frames(1);
  EXPECT_EQ(path->_particles.size(), 20u);
  path->SetParticleMaxNum(3);
  te.Frames(1);
  EXPECT_EQ(path->_particles.size(), 20u);
  // A negative maximum ends up as 0 in the particle system.
  path->SetParticleMaxNum(-4);
  EXPECT_EQ(ps->maxParticles(), 0);
}

TEST_F(ParticlePathTest, EachFlightReportsItsEndOnceAndASecondPathKeepsTheCallback) {
  int first = 0, second = 0;
  path->BeginParticlePath({1, 0, 0}, [&] { ++first; });
  path->BeginParticlePath({2, 0, 0}, nullptr);  // moves the target, keeps the action
  EXPECT_EQ(path->_targetPos, Vector3(2, 0, 0));
  // No particle is alive, so stopping the system is enough to end the flight. Three frames pass,
  // not one, to show that the report does not come again.
  ps->Stop();
  te.Frames(3);
  EXPECT_EQ(first, 1);

  // The next flight on the same effect reports again, once.
  path->BeginParticlePath({1, 0, 0}, [&] { ++second; });
  // While the system plays, the flight counts as running even with no particles in it, so nothing
  // may be reported in these two frames.
  ps->Play();
  te.Frames(2);
  EXPECT_EQ(second, 0);
  ps->Stop();
  te.Frames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// With no system there is no end of a flight to notice, so the action given to the path is never
// called and the buffer stays empty.
TEST(ParticlePathAloneTest, WithoutAParticleSystemEveryOperationIsHarmless) {
  orefield::test::TestEngine te;
  auto* path = te.scene().CreateGameObject("Empty")->AddComponent<ParticlePath>();
  int done = 0;
  path->SetParticleMaxNum(10);
  path->BeginParticlePath({1, 1, 1}, [&] { ++done; });
  te.Frames(2);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(path->_particles.empty());
}

// ---- Experience and coin flights ---------------------------------------------------------------

class RewardFlightTest : public ::testing::Test {
 protected:
  /// A flight object whose first child holds the particles and their path, and a target.
  engine::GameObject* MakeFlight(const char* name) {
    engine::Scene& scene = te.scene();
    engine::GameObject* root = scene.CreateGameObject(name);
    engine::GameObject* view = scene.CreateGameObject("particles", root->transform());
    particles = view->AddComponent<engine::ParticleSystem>();
    particles->SetRateOverTime(0.0f);
    particles->SetBurst(4, 0.0f);
    // Emission for 0.1 s and a life of 0.5 s put the end of a flight at about 0.6 s, inside the 1
    // s that the tests wait.
    particles->SetDuration(0.1f);
    particles->SetStartLifetime(0.5f);
    path = view->AddComponent<ParticlePath>();
    target = scene.CreateGameObject("target")->transform();
    target->SetPosition({3, 4, 0});
    return root;
  }

  orefield::test::TestEngine te;
  engine::ParticleSystem* particles = nullptr;
  ParticlePath* path = nullptr;
  engine::Transform* target = nullptr;
};

TEST_F(RewardFlightTest, AnExperienceGainFliesAtLeastEightParticlesToTheBadgeAndHidesThemAfter) {
  auto* item = MakeFlight("Exp")->AddComponent<ExpItem>();
  item->_particleView = particles;
  item->_particlePath = path;
  item->_coinTrans = target;
  int finished = 0;
  item->animFinish = [&] { ++finished; };
  te.Frames(1);
  EXPECT_FALSE(particles->gameObject()->activeSelf());
  // A gain of 3 is raised to the minimum of 8 particles, while 20 is used as it is. Both gains go
  // through the same item, so the second one also shows that a hidden flight can start again.
  for (const auto& [gain, limit] : std::vector<std::pair<int, int>>{{3, 8}, {20, 20}}) {
    SCOPED_TRACE(gain);
    // The value is wrapped as int32_t on purpose: a std::any gives its content back only as the
    // exact type that was stored.
    framework::MessageManager::Instance().SendMessage("player_exp_change", {std::any(int32_t{gain})});
    EXPECT_EQ(particles->maxParticles(), limit);
    EXPECT_EQ(path->_targetPos, Vector3(3, 4, 0));
    EXPECT_TRUE(particles->gameObject()->activeSelf());
    EXPECT_TRUE(particles->isPlaying());
    te.Seconds(1.0);
    EXPECT_FALSE(particles->gameObject()->activeSelf());
  }
  EXPECT_EQ(finished, 2);  // once per flight
}

TEST_F(RewardFlightTest, ACoinFlightFliesOnceAndDestroysItself) {
  engine::GameObject* root = MakeFlight("Coin");
  auto* item = root->AddComponent<CoinAnimItem>();
  item->_particleView = particles;
  // The reference turns false once the object is destroyed; the raw `root` pointer could not tell.
  const engine::Ref<engine::GameObject> alive(root);
  te.Frames(1);
  item->PlayAnim(target, 5);
  EXPECT_EQ(particles->maxParticles(), 8);
  EXPECT_EQ(path->_targetPos, Vector3(3, 4, 0));
  te.Seconds(1.0);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace game::screens

/*
 * Runs the components of the 3D world without a window and checks their state: particles,
 * animation, the follow camera, materials, meshes and the fields read from templates. Time passes
 * either through the test engine's frames and seconds or through direct Advance and Step calls,
 * where a test needs exact steps. Some objects are built in code and others from JSON templates,
 * which find components by type name. The last test confirms that a run like this creates no
 * graphics objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WorldRenderer.h"
#include "engine/scene/GameObject.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

using orefield::test::TestEngine;

class WorldComponentsTest : public ::testing::Test {
 protected:
  // Templates name their components as text, so the types have to be registered before any test
  // instantiates one.
  void SetUp() override { RegisterRenderComponents(); }
  TestEngine te;
};

// Makes a system that emits only a burst at time 0: the rate is zero, it does not loop, and
// nothing happens until the test calls Play. The short duration ends emission early, so what
// follows depends on the particles' lifetime alone.
ParticleSystem* MakeBurst(int count, float lifetime) {
  auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
  ps->SetPlayOnAwake(false);
  ps->SetRateOverTime(0);
  ps->SetBurst(count, 0);
  ps->SetLoop(false);
  ps->SetDuration(0.1f);
  ps->SetStartLifetime(lifetime);
  ps->SetMaxParticles(1000);
  return ps;
}

TEST_F(WorldComponentsTest, ABurstGivesItsParticlesAndNoneAfterTheirLifetime) {
  ParticleSystem* ps = MakeBurst(25, 0.5f);
  ps->Play();
  te.Frames(1);
  EXPECT_EQ(ps->particleCount(), 25);
  EXPECT_TRUE(ps->isPlaying());
  // One frame plus 0.45 s is still within the 0.5 s lifetime; the next 0.1 s goes past it.
  te.Seconds(0.45);
  EXPECT_EQ(ps->particleCount(), 25);
  te.Seconds(0.1);
  EXPECT_EQ(ps->particleCount(), 0);
  // The system was never told to stop: it does so by itself once its duration is over and no
  // particle is left.
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(WorldComponentsTest, TheMaximumCountLimitsABurst) {
  ParticleSystem* ps = MakeBurst(25, 1.0f);
  // Replaces the 1000 from the helper, so 17 of the 25 particles are never made.
  ps->SetMaxParticles(8);
  ps->Play();
  te.Frames(1);
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(WorldComponentsTest, LiveParticlesReadAndWrittenBackRoundTrip) {
  ParticleSystem* ps = MakeBurst(3, 2.0f);
  ps->Play();
  te.Frames(1);
  // The buffer is larger than needed, and the returned count tells how many entries at its front
  // are valid.
  std::vector<Particle> buf(10);
  ASSERT_EQ(ps->GetParticles(buf), 3);
  buf[0].position = {1, 2, 3};
  buf[1].remainingLifetime = -1;  // removed
  // A start lifetime of zero does not remove a particle; only the remaining lifetime decides that.
  buf[2].startLifetime = 0;
  ps->SetParticles(buf, 3);
  std::vector<Particle> back(10);
  // The middle particle is gone and the last has moved up, so back[1] is what was written from
  // buf[2].
  ASSERT_EQ(ps->GetParticles(back), 2);
  EXPECT_EQ(back[0].position, (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(back[0].remainingLifetime, buf[0].remainingLifetime);
  EXPECT_EQ(back[1].startLifetime, 0.0f);
}

TEST_F(WorldComponentsTest, AStoppedSystemEmitsNoMoreAndStopsWhenItsParticlesAreGone) {
  auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
  ps->SetRateOverTime(20);
  ps->SetStartLifetime(0.5f);
  te.Seconds(1.0);
  // At 20 a second and 0.5 s of life about 10 are alive at once; the floor of 8 leaves room for
  // frame timing. No call to Play was needed, so the system started by itself.
  int live = ps->particleCount();
  EXPECT_GE(live, 8);
  ps->Stop();
  // Stop ends emission at once but leaves live particles to run out, so the system is neither
  // emitting nor stopped for a while.
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_FALSE(ps->isStopped());
  te.Seconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(WorldComponentsTest, AParticlesColourAndSizeChangeOverItsLife) {
  auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
  // The particle belongs to no system. ColorOf and SizeOf work from its fields and the system's
  // settings alone, so any moment of its life can be set by hand.
  Particle p;
  p.startLifetime = 2.0f;
  p.startSize = 1.0f;
  p.startColor = {1, 0.5f, 0, 1};
  struct Case {
    float remaining, alpha, size;
  };
  // Defaults keep colour and size; then the end colour fades alpha out and the size doubles.
  EXPECT_EQ(ps->ColorOf(p), p.startColor);
  te.Instantiate(R"({"name": "Fade", "components": [
      {"type": "ParticleSystem", "fields": {"endColor": [1, 1, 1, 0], "endSize": 2}}]})");
  auto& fade = te.Get<ParticleSystem>("Fade");
  // With 1 s of 2 remaining the particle is halfway, so alpha is 0.5 and size 1.5. Green stays 0.5
  // because the end colour multiplies the start colour; a plain blend towards 1 would give 0.75.
  for (Case c : {Case{2.0f, 1.0f, 1.0f}, Case{1.0f, 0.5f, 1.5f}, Case{0.0f, 0.0f, 2.0f}}) {
    p.remainingLifetime = c.remaining;
    EXPECT_NEAR(fade.ColorOf(p).a, c.alpha, 1e-5f) << c.remaining;
    EXPECT_NEAR(fade.ColorOf(p).g, 0.5f, 1e-5f);
    EXPECT_NEAR(fade.SizeOf(p), c.size, 1e-5f) << c.remaining;
  }
}

TEST_F(WorldComponentsTest, WorldSpaceParticlesStayWhereTheyWereWhenTheSystemMoves) {
  for (auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
    ParticleSystem* ps = MakeBurst(1, 5.0f);
    // Without speed the particle stays where it was born, so any difference comes from moving the
    // system.
    ps->SetStartSpeed(0);
    ps->SetSimulationSpace(space);
    ps->Play();
    te.Frames(1);
    // The move comes after the particle is born at the origin. In world space it stays at x 0, and
    // in local space it is carried along to x 10.
    ps->transform()->SetPosition({10, 0, 0});
    Vector3 at = ps->WorldPosition(ps->particles().front());
    EXPECT_NEAR(at.x, space == ParticleSystem::SimulationSpace::World ? 0.0f : 10.0f, 1e-4f);
  }
}

// Two legs and a load; clips select by the most specific set of true parameters.
Animator* MakeWalker() {
  GameObject* body = GameObject::Create("Worker");
  GameObject::Create("LegL", body->transform());
  // The arms rest at height 1, so a test can tell an offset added to the rest pose from a position
  // that replaces it.
  GameObject::Create("Arms", body->transform())->transform()->SetLocalPosition({0, 1, 0});
  auto* a = body->AddComponent<Animator>();
  // An empty condition needs no parameter, which makes this the clip to fall back on.
  a->AddClip("idle", "", 1.0f);
  // AddClip returns the number that AddKey needs to find the clip again.
  int walk = a->AddClip("walk", "walk", 1.0f);
  int carryWalk = a->AddClip("carryWalk", "carry+walk", 1.0f);
  a->AddClip("drive", "drive", 1.0f);
  // The arguments are the clip, the node's name, the time, the offset from rest and the angles in
  // degrees.
  a->AddKey(walk, "LegL", 0.0f, {}, {30, 0, 0});
  a->AddKey(walk, "LegL", 0.5f, {}, {-30, 0, 0});
  a->AddKey(carryWalk, "LegL", 0.0f, {}, {20, 0, 0});
  a->AddKey(carryWalk, "Arms", 0.0f, {0, 0.2f, 0}, {-80, 0, 0});
  return a;
}

TEST_F(WorldComponentsTest, TheAnimatorsParametersSelectTheClip) {
  struct Case {
    bool walk, carry, drive;
    const char* clip;
  };
  // Walk and carry together satisfy both walk and carryWalk, and the one with two conditions wins.
  // Carry alone satisfies neither, so idle plays.
  for (Case c :
       {Case{false, false, false, "idle"}, Case{true, false, false, "walk"}, Case{true, true, false, "carryWalk"},
        Case{false, true, false, "idle"}, Case{false, false, true, "drive"}}) {
    // A new walker for each case starts without parameters or a clip from the case before.
    Animator* a = MakeWalker();
    a->SetBool("walk", c.walk);
    a->SetBool("carry", c.carry);
    a->SetBool("drive", c.drive);
    te.Frames(1);
    EXPECT_EQ(a->currentClip(), c.clip) << c.walk << c.carry << c.drive;
  }
}

TEST_F(WorldComponentsTest, TheClipPosesItsNodesAndANewClipPutsTheRestBack) {
  Animator* a = MakeWalker();
  Transform* leg = a->transform()->Find("LegL");
  Transform* arms = a->transform()->Find("Arms");
  a->SetBool("walk", true);
  a->SetBool("carry", true);
  // Advancing by zero chooses the clip and applies its first pose without moving time, so the
  // values can be compared exactly.
  a->Advance(0);
  EXPECT_NEAR(Quaternion::Angle(arms->localRotation(), Quaternion::Euler(-80, 0, 0)), 0.0f, 0.1f);
  // The rest height of 1 plus the key's offset of 0.2.
  EXPECT_NEAR(arms->localPosition().y, 1.2f, 1e-4f);
  a->SetBool("carry", false);
  a->Advance(0);  // walk starts at its first key
  EXPECT_NEAR(Quaternion::Angle(leg->localRotation(), Quaternion::Euler(30, 0, 0)), 0.0f, 0.1f);
  // The walk clip has no keys for the arms, so they must return to rest instead of keeping the
  // carrying pose.
  EXPECT_NEAR(arms->localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(arms->localRotation(), Quaternion::Identity()), 0.0f, 0.1f);
  // At 0.25 s the leg is midway between 30 and -30 degrees, which is no rotation at all.
  a->Advance(0.25f);  // halfway to the second key
  EXPECT_NEAR(Quaternion::Angle(leg->localRotation(), Quaternion::Identity()), 0.0f, 0.1f);
  a->Advance(0.25f);
  EXPECT_NEAR(Quaternion::Angle(leg->localRotation(), Quaternion::Euler(-30, 0, 0)), 0.0f, 0.1f);
  // The steps now add up to 1.0 s, the clip's length, so time wraps to the first key at 30
  // degrees.
  a->Advance(0.5f);  // the loop comes back round
  EXPECT_NEAR(Quaternion::Angle(leg->localRotation(), Quaternion::Euler(30, 0, 0)), 0.0f, 0.1f);
}

TEST_F(WorldComponentsTest, TheFollowCameraJumpsWithoutDampingAndClosesInPerAxisWithIt) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({4, 0, 2});
  GameObject* camGo = GameObject::Create("Cam");
  camGo->AddComponent<Camera>();
  auto* follow = camGo->AddComponent<FollowCamera>();
  follow->SetFollow(target->transform());
  follow->SetLookAt(target->transform());
  // The goal is the target plus the offset: (4, 5, -0.5).
  follow->SetFollowOffset({0, 5, -2.5f});
  follow->SetDamping({0, 1, 0});
  // X and z have no damping and arrive in one step. Y has a damping time of 1 s and covers only
  // part of its way in 0.1 s.
  follow->Step(0.1f);
  Vector3 p = camGo->transform()->position();
  EXPECT_NEAR(p.x, 4.0f, 1e-4f);
  EXPECT_NEAR(p.z, -0.5f, 1e-4f);
  EXPECT_GT(p.y, 0.1f);
  EXPECT_LT(p.y, 4.0f);
  // With the first step this makes 1.1 s, just past the damping time, so less than 1 % of the 5
  // units should remain.
  for (int i = 0; i < 10; ++i) follow->Step(0.1f);
  EXPECT_NEAR(camGo->transform()->position().y, 5.0f, 0.06f);  // 99 % of the way after the damping time
  Vector3 toTarget = target->transform()->position() - camGo->transform()->position();
  // The dot product of two unit vectors is 1 when they point the same way, so this checks that the
  // camera faces its target.
  EXPECT_GT(Vector3::Dot(camGo->transform()->forward(), toTarget / toTarget.Magnitude()), 0.999f);
  follow->SetFieldOfView(65);
  // The lens setting goes through to the Camera on the same object, which is the one that is read
  // here.
  EXPECT_EQ(camGo->GetComponent<Camera>()->fieldOfView(), 65.0f);
}

TEST_F(WorldComponentsTest, AMaterialWrittenByCodeChangesThatRendererOnly) {
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  auto shared = Material::Shared("Lit", {0.5f, 0.5f, 0.5f, 1});
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_FALSE(a->hasOwnMaterial());
  // The first call to material() gives this renderer its own copy. Writing through
  // sharedMaterial() instead would change every user of the shared one.
  a->material()->SetColor("_BaseColor", Color::Red());
  EXPECT_TRUE(a->hasOwnMaterial());
  // Both property names reach the same colour, so a value written under one can be read under the
  // other.
  EXPECT_EQ(a->material()->GetColor("_Color"), Color::Red());
  EXPECT_EQ(b->sharedMaterial()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(a->material(), a->material());  // one instance, made once
  EXPECT_TRUE(a->material()->HasProperty("_BaseColor"));
  EXPECT_FALSE(a->material()->HasProperty("_EmissionColor"));
}

TEST_F(WorldComponentsTest, AMaterialParsesFromItsAssetText) {
  // A colour of three numbers gets an alpha of 1.
  auto m = Material::Parse(R"({"shader": "Unlit", "color": [1, 0.5, 0], "offset": [0.25, 0], "tiling": [2, 1]})", "M");
  EXPECT_EQ(m->kind(), ShaderKind::Unlit);
  EXPECT_EQ(m->color(), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(m->mainTextureOffset().x, 0.25f);
  EXPECT_EQ(m->mainTextureScale().x, 2.0f);
  // In turn: not an object, a colour that is too short, two values of the wrong type, and text
  // that breaks off.
  for (const char* bad : {"[]", R"({"color": [1]})", R"({"shader": 3})", R"({"offset": "x"})", "{"}) {
    EXPECT_THROW(Material::Parse(bad, "Bad"), std::runtime_error) << bad;
  }
}

TEST_F(WorldComponentsTest, EveryPrimitiveIsFacetedWithOutwardNormals) {
  // Walks the enum by number from 0 up to and including Nugget, so a shape placed after Nugget
  // would not be tested.
  for (int t = 0; t <= static_cast<int>(PrimitiveType::Nugget); ++t) {
    auto type = static_cast<PrimitiveType>(t);
    auto mesh = Mesh::Primitive(type, 3);
    ASSERT_FALSE(mesh->triangles().empty()) << t;
    EXPECT_EQ(mesh->vertices().size(), mesh->triangles().size()) << "flat: three own vertices a triangle";
    Vector3 e = mesh->boundsExtents();
    // Extents are half sizes, so each shape must fit a unit cube, with a little slack for
    // rounding.
    EXPECT_LE(std::max({e.x, e.y, e.z}), 0.5001f) << t;
    // The centre test below is not applied to these two; their vertex counts and sizes are still
    // checked above.
    if (type == PrimitiveType::Plane || type == PrimitiveType::Wedge) continue;
    // A closed shape around its centre: every face normal points away from it.
    for (size_t i = 0; i < mesh->triangles().size(); i += 3) {
      // The middle of the face. The line to it from the shape's centre must lean the same way as
      // the normal.
      Vector3 c = (mesh->vertices()[i] + mesh->vertices()[i + 1] + mesh->vertices()[i + 2]) / 3.0f;
      EXPECT_GT(Vector3::Dot(mesh->normals()[i], c - mesh->boundsCenter()), 0.0f) << "shape " << t << " face " << i / 3;
    }
  }
  // The pointers are compared: the same shape and seed give the one shared mesh, while another
  // seed gives a rock with other vertices.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Rock, 1), Mesh::Primitive(PrimitiveType::Rock, 1));
  EXPECT_NE(Mesh::Primitive(PrimitiveType::Rock, 1)->vertices(), Mesh::Primitive(PrimitiveType::Rock, 2)->vertices());
}

TEST_F(WorldComponentsTest, ARunTimeMeshGetsNormalsFromItsTriangles) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  // Index 9 is past the four vertices, so that whole triangle is dropped and 9 - 3 = 6 indices
  // remain.
  m.SetTriangles({0, 2, 1, 0, 3, 2, 0, 1, 9});  // the last names a vertex that is not there
  EXPECT_EQ(m.triangles().size(), 6u);
  m.RecalculateNormals();
  // The square lies flat, and the order 0, 2, 1 makes the cross product of its edges point up.
  // Reversed triangles would give -1.
  for (const Vector3& n : m.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

TEST_F(WorldComponentsTest, TemplatesCarryTheWorldComponentsAndTheirFields) {
  GameObject* go = te.Instantiate(R"({
    "name": "Thing",
    "components": [
      {"type": "MeshFilter", "fields": {"mesh": "Rock", "seed": 4}},
      {"type": "MeshRenderer", "fields": {"color": [0.8, 0.4, 0.2, 1], "shadowRadius": 0.6}},
      {"type": "Animator", "fields": {"clips": ["idle"], "clipConditions": [""], "clipLengths": [1]}},
      {"type": "ParticleSystem", "fields": {"maxParticles": 7, "simulationSpace": 1, "playOnAwake": false}},
      {"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [1, 0, 0]], "startWidth": 0.3}},
      {"type": "TextMesh", "fields": {"text": "12/60", "size": 0.4}},
      {"type": "Light", "fields": {"intensity": 0.7}},
      {"type": "Environment", "fields": {"fog": true, "fogEnd": 40}},
      {"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 0], "cullingMask": 4, "depth": -1}},
      {"type": "FollowCamera", "fields": {"followOffset": [0, 14, -10], "damping": [0.5, 0.5, 0.5]}}
    ]})");
  // A pointer comparison again, so the template has to arrive at the same shared mesh as a direct
  // request with seed 4.
  EXPECT_EQ(go->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Primitive(PrimitiveType::Rock, 4));
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->sharedMaterial()->color(), (Color{0.8f, 0.4f, 0.2f, 1}));
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->shadowRadius(), 0.6f);
  EXPECT_EQ(go->GetComponent<ParticleSystem>()->maxParticles(), 7);
  EXPECT_EQ(go->GetComponent<ParticleSystem>()->simulationSpace(), ParticleSystem::SimulationSpace::World);
  EXPECT_EQ(go->GetComponent<LineRenderer>()->positionCount(), 2);
  EXPECT_EQ(go->GetComponent<TextMesh>()->text(), "12/60");
  EXPECT_EQ(go->GetComponent<Light>()->intensity(), 0.7f);
  // The environment is reached through a static call and not through the object, so loading the
  // component is enough to make its settings current.
  EXPECT_TRUE(Environment::Current().fog);
  auto* cam = go->GetComponent<Camera>();
  EXPECT_EQ(cam->clearFlags(), Camera::ClearFlags::SolidColor);
  // The mask 4 has only bit 2 set, so layer 2 is visible and layer 0 is not.
  EXPECT_TRUE(cam->Sees(2));
  EXPECT_FALSE(cam->Sees(0));
  EXPECT_EQ(go->GetComponent<FollowCamera>()->followOffset(), (Vector3{0, 14, -10}));
  // The clip is already chosen although no frame has run since the template was loaded.
  EXPECT_EQ(go->GetComponent<Animator>()->currentClip(), "idle");
}

TEST_F(WorldComponentsTest, AHeadlessRunMakesNoGLObject) {
  // The counter is static and may already have been raised by other tests, so only the difference
  // counts.
  const uint64_t before = WorldRenderer::glObjectsMade();
  GameObject* go = te.Instantiate(R"({
    "name": "Scene",
    "components": [{"type": "Camera"}, {"type": "Light"}],
    "children": [
      {"name": "Box", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer", "fields": {"shadowRadius": 1}}]},
      {"name": "Smoke", "components": [{"type": "ParticleSystem"}]},
      {"name": "Line", "components": [{"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 1, 0]]}}]},
      {"name": "Label", "components": [{"type": "TextMesh", "fields": {"text": "9"}}]}
    ]})");
  ASSERT_NE(go, nullptr);
  te.Frames(30);
  EXPECT_EQ(WorldRenderer::glObjectsMade(), before);
  // Live particles show that the scene was really simulated, so the unchanged counter does not
  // come from an idle run.
  EXPECT_GT(te.Get<ParticleSystem>("Scene/Smoke").particleCount(), 0);
}

}  // namespace
}  // namespace engine

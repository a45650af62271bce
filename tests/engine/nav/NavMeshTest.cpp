/*
 * Builds navigation meshes from simple boxes and checks walking, warping, point sampling and
 * building on them. Most tests create an engine, then the shared level, then an agent, in that
 * order, because the surface builds from colliders that already exist and the agent needs a mesh
 * to stand on. Building also makes the mesh the active one, which static queries use. Expected
 * positions allow some slack, since the mesh only approximates the floor and ends short of its
 * edges and of the wall.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// A layer index, not a mask: the surface takes it shifted, as 1 << 12 = 4096.
constexpr int kObstacleLayer = 12;

/// A 20 x 20 floor (top at y = 0) with a wall across the middle: x in [-1, 1], z in [-4, 4], 2 high.
/// The navigation mesh is built from its colliders when the surface is added.
struct Level {
  GameObject* root;
  NavMeshSurface* surface;
};

Level MakeLevel() {
  Level level{};
  level.root = GameObject::Create("Level");
  GameObject* floor = GameObject::Create("Floor", level.root->transform());
  // Half the box's height of 1 below zero, so that its top lies at y = 0.
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  GameObject* wall = GameObject::Create("Wall", level.root->transform());
  wall->SetLayer(kObstacleLayer);
  wall->transform()->SetPosition({0, 1, 0});
  wall->AddComponent<BoxCollider>()->SetSize({2, 2, 8});
  // Added last, because adding the surface builds the mesh from the colliders present at that
  // moment.
  level.surface = level.root->AddComponent<NavMeshSurface>();
  return level;
}

Level MakeLevelWithObstacleLayer() {
  // The surface reads its settings before it builds: build again once they are set.
  Level level = MakeLevel();
  level.surface->SetObstacleLayers(1u << kObstacleLayer);
  EXPECT_TRUE(level.surface->BuildNavMesh());
  return level;
}

// Ignores height on purpose, so a point on top of the wall counts as inside too. The comparisons
// are strict: a point exactly on a side face is outside.
bool InsideWall(Vector3 p) { return std::fabs(p.x) < 1.0f && std::fabs(p.z) < 4.0f; }

/// The arrival rule robots use: on the mesh, nothing pending, within the stopping distance, and
/// either no path left or barely moving.
bool Arrived(const NavMeshAgent& a) {
  // The speed limit is compared squared, so 0.1 means about 0.32 units per second. An agent that
  // stops short keeps its path, so for it the low speed is what completes the rule.
  return a.isActiveAndEnabled() && a.isOnNavMesh() && !a.pathPending() &&
         a.remainingDistance() <= a.stoppingDistance() && (!a.hasPath() || a.velocity().SqrMagnitude() <= 0.1f);
}

/// Counts arrivals (the rule turning true) and watches the walk.
struct Watcher : Component {
  // Must be set before the next frame, because Update dereferences it.
  NavMeshAgent* agent = nullptr;
  bool arrived = false;
  int arrivals = 0;
  float maxAbsZ = 0.0f;
  bool enteredWall = false;
  void Update() override {
    Vector3 p = transform()->position();
    maxAbsZ = std::max(maxAbsZ, std::fabs(p.z));
    enteredWall = enteredWall || InsideWall(p);
    bool now = Arrived(*agent);
    // Counts only the change from false to true, so standing at the goal adds nothing, while a
    // rule that flickers would count more than once.
    if (now && !arrived) ++arrivals;
    arrived = now;
  }
};

class AgentWalk : public ::testing::TestWithParam<float> {};

TEST_P(AgentWalk, AroundAnObstacleAndArrivesOnce) {
  const float stoppingDistance = GetParam();
  Engine engine;
  Level level = MakeLevelWithObstacleLayer();
  NavMesh* mesh = level.surface->navMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(NavMesh::active(), mesh);

  // The mesh for drawing: floor only, none of it under the wall or on its top.
  const auto triangles = mesh->Triangles();
  ASSERT_FALSE(triangles.empty());
  ASSERT_EQ(triangles.size() % 3, 0u);
  for (size_t i = 0; i < triangles.size(); i += 3) {
    // The centroid stands for the whole triangle: it must lie outside the wall's outline and near
    // floor height.
    Vector3 centroid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
    EXPECT_FALSE(InsideWall(centroid)) << "triangle " << i / 3;
    EXPECT_LT(centroid.y, 0.5f);
  }

  GameObject* robot = GameObject::Create("Robot");
  // Starts 0.3 above the floor, so that adding the agent has to set it down on the mesh.
  robot->transform()->SetPosition({-6, 0.3f, 0});
  auto* agent = robot->AddComponent<NavMeshAgent>();
  agent->SetStoppingDistance(stoppingDistance);
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(robot->transform()->position().y, 0.0f, 0.15f) << "placed on the floor";

  const Vector3 goal{6, 0, 0};
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_FALSE(agent->pathPending()) << "the path is computed at once";
  EXPECT_TRUE(agent->hasPath());
  // The shortest way touches the wall's corners at (-1, 4) and (1, 4): about 6.4 + 2 + 6.4 = 14.8,
  // against 12 straight through.
  EXPECT_GT(agent->remainingDistance(), 14.0f) << "around the wall, not through it (12)";
  // Added after the path is set, so the agent's rest before the walk is not watched.
  auto* watcher = robot->AddComponent<Watcher>();
  watcher->agent = agent;

  engine.RunSeconds(10);
  EXPECT_EQ(watcher->arrivals, 1);
  EXPECT_TRUE(watcher->arrived);
  EXPECT_FALSE(watcher->enteredWall);
  EXPECT_GT(watcher->maxAbsZ, 4.0f) << "went round the end of the wall";
  const Vector3 end = robot->transform()->position();
  // Height is left out, as the mesh may lie slightly off y = 0. With a stopping distance of 0.5
  // the two checks allow 0.4 to 0.55.
  EXPECT_LE(Vector3::Distance({end.x, 0, end.z}, goal), stoppingDistance + 0.05f);
  EXPECT_GE(Vector3::Distance({end.x, 0, end.z}, goal), stoppingDistance - 0.1f) << "stops at the stopping distance";
  EXPECT_EQ(agent->hasPath(), stoppingDistance > 0.0f) << "the path ends only at its very end";
  EXPECT_LE(agent->velocity().SqrMagnitude(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, AgentWalk, ::testing::Values(0.0f, 0.5f), [](const auto& case_info) {
  return case_info.param > 0.0f ? std::string("StopsShort") : std::string("ToTheEnd");
});

// ---- warp ----

struct WarpCase {
  const char* name;
  Vector3 target;
  bool succeeds;
  Vector3 expected;  // where the agent stands afterwards (x and z), when it succeeds
};

class Warp : public ::testing::TestWithParam<WarpCase> {};

TEST_P(Warp, SnapsToTheMeshOrFailsOffIt) {
  const WarpCase& c = GetParam();
  Engine engine;
  MakeLevelWithObstacleLayer();
  GameObject* robot = GameObject::Create("Robot");
  robot->transform()->SetPosition({-6, 0, 0});
  auto* agent = robot->AddComponent<NavMeshAgent>();
  // Gives the agent a path first, since a successful warp must drop it and a failed one must keep
  // it.
  ASSERT_TRUE(agent->SetDestination({-6, 0, 6}));
  const Vector3 before = robot->transform()->position();

  EXPECT_EQ(agent->Warp(c.target), c.succeeds);
  EXPECT_TRUE(agent->isOnNavMesh());
  const Vector3 p = robot->transform()->position();
  if (c.succeeds) {
    EXPECT_NEAR(p.x, c.expected.x, 0.35f);
    EXPECT_NEAR(p.z, c.expected.z, 0.35f);
    EXPECT_NEAR(p.y, 0.0f, 0.15f) << "on the floor";
    EXPECT_FALSE(agent->hasPath()) << "a warp drops the path";
  } else {
    EXPECT_EQ(p, before) << "nothing changes";
    EXPECT_TRUE(agent->hasPath());
  }
}

// The floor ends at x = 10 but the mesh ends earlier, so 9.9 is already off it and is pulled in to
// about 9.5. The failing targets are too far from any mesh, and the agent must stay where it was.
INSTANTIATE_TEST_SUITE_P(Cases, Warp,
                         ::testing::Values(WarpCase{"OnTheFloorSnapsDown", {3, 0.7f, 3}, true, {3, 0, 3}},
                                           WarpCase{"JustOffTheEdgeSnapsIn", {9.9f, 0, 0}, true, {9.5f, 0, 0}},
                                           WarpCase{"FarOutside", {30, 0, 30}, false, {}},
                                           WarpCase{"HighAbove", {-5, 6, -5}, false, {}},
                                           WarpCase{"InsideTheWall", {0, 0.5f, 0}, false, {}}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// ---- the nearest reachable point within a distance ----

struct SampleCase {
  const char* name;
  Vector3 source;
  float maxDistance;
  bool found;
  Vector3 expected;
};

class Sample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Sample, NearestPointWithinTheDistance) {
  const SampleCase& c = GetParam();
  Engine engine;
  Level level = MakeLevelWithObstacleLayer();
  NavMeshHit hit;
  ASSERT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance), c.found);
  if (c.found) {
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.35f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.35f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    // The distance is measured in three dimensions from the source to the point found, so height
    // uses up reach as well.
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.source, hit.position), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
  }
  // Without an active mesh nothing is found.
  level.surface->SetEnabled(false);
  EXPECT_FALSE(NavMesh::SamplePosition(c.source, hit, c.maxDistance));
}

// With the mesh edge near 9.5, x = 11 is 1.5 away and within reach, while 12.5 is 3 away. The
// corner case is 1.7 off along each axis, under the limit of 2, but about 2.4 in a straight line,
// so it finds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Sample,
                         ::testing::Values(SampleCase{"OnTheMesh", {2, 0, 2}, 2, true, {2, 0, 2}},
                                           SampleCase{"AboveWithinReach", {2, 1.5f, 2}, 2, true, {2, 0, 2}},
                                           SampleCase{"AboveOutOfReach", {2, 2.5f, 2}, 2, false, {}},
                                           SampleCase{"BesideTheEdgeWithinReach", {11, 0, 0}, 2, true, {9.5f, 0, 0}},
                                           SampleCase{"BesideTheEdgeOutOfReach", {12.5f, 0, 0}, 2, false, {}},
                                           SampleCase{"InTheWallWithinReach", {0.5f, 0, 0}, 2, true, {1.5f, 0, 0}},
                                           SampleCase{"InTheWallOutOfReach", {0.5f, 0, 0}, 0.5f, false, {}},
                                           SampleCase{"CornerIsASphereNotABox", {11.2f, 0, 11.2f}, 2, false, {}}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(NavMeshBuild, FromSourcesAndWithoutFloor) {
  NavMeshBuildSources sources;
  sources.AddBox({0, -0.5f, 0}, {10, 1, 10});
  sources.AddObstacle({0, 1, 0}, {2, 2, 2});
  auto mesh = NavMesh::Build(sources);
  ASSERT_NE(mesh, nullptr);
  NavMeshHit hit;
  EXPECT_TRUE(mesh->FindNearest({3, 0, 3}, 1, hit));
  // The obstacle's top is at y = 2, right at the query point, and the floor is 2 below, beyond the
  // reach of 0.5.
  EXPECT_FALSE(mesh->FindNearest({0, 2, 0}, 0.5f, hit)) << "an obstacle's top is not floor";

  NavMeshBuildSources onlyObstacles;
  onlyObstacles.AddObstacle({0, 0, 0}, {10, 1, 10});
  // Created before the build, so that it captures the error logged there.
  LogCapture log;
  EXPECT_EQ(NavMesh::Build(onlyObstacles), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no walkable floor"));
}

}  // namespace
}  // namespace engine

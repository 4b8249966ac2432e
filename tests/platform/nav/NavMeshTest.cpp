// Navigation: baking from static geometry, projection, paths, agents and carving obstacles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/internal/NavMeshSystem.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Builds small scenes from boxes and triangles, bakes them into a navigation mesh and checks what
// queries, agents and obstacles do on it. A test usually places its sources and agents first,
// calls NavMesh::Rebuild, and then asks for paths or sets a destination and advances frames;
// destinations are refused while an agent is off the mesh. Obstacles differ from sources in that
// they act on later paths without another Rebuild. The helpers create the scene objects and
// measure results on the ground plane, and the parameterised fixtures below inherit them. The last
// tests restart the engine on one data folder to see when a bake is reused.
class NavMeshTest : public testing_support::EngineTest {
protected:
    // A static box whose top at `top` is walkable (a floor) or whose sides block (a wall).
    NavMeshSource* StaticBox(const char* name, const Vector3& center, const Vector3& size, int area = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(center);
        auto* s = go->AddComponent<NavMeshSource>();
        // The box is centred on the object's own origin and the position sits in the transform, so
        // moving the object later moves its geometry at the next bake.
        s->SetBox({}, size);
        s->area = area;
        return s;
    }
    // A 20 m x 20 m floor whose walkable top is at y = 0, centred on the origin.
    void OpenFloor() { StaticBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}); }
    // The open floor split by a wall along x at z = 0, open only for |x| > 6.
    void FloorWithWall() {
        OpenFloor();
        // The wall covers x from -6 to 6 and z from -0.2 to 0.2. The floor reaches 10, which
        // leaves a 4 m gap at either end.
        StaticBox("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
    }
    NavMeshAgent* Agent(const Vector3& at, const char* name = "Agent") {
        GameObject* go = GameObject::Create(name);
        // The position is set before the component is added, because an agent added after a bake
        // looks for the mesh at once from where its object stands.
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    NavMeshObstacle* Obstacle(const Vector3& at, const Vector3& size, bool on) {
        GameObject* go = GameObject::Create("Obstacle");
        go->transform().SetPosition(at);
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->SetSize(size);
        o->SetEnabled(on);
        return o;
    }
    // Ground-plane distance from p to the box footprint (0 inside it).
    static float DistanceToFootprint(const Vector3& p, const Vector3& center, const Vector3& half) {
        // Inside the box's extent the difference is negative and is clamped to 0. With p.x = 3, a
        // centre of 0 and a half size of 1, dx is 2. Height plays no part.
        const float dx = std::max(0.0f, std::fabs(p.x - center.x) - half.x);
        const float dz = std::max(0.0f, std::fabs(p.z - center.z) - half.z);
        return std::sqrt(dx * dx + dz * dz);
    }
    // True when a path segment passes within `clearance` of the box footprint.
    static bool PathCrossesBox(const NavMeshPath& p, const Vector3& center, const Vector3& half, float clearance) {
        const auto& c = p.corners();
        // Starts at the second corner, so a path with fewer than two corners gives false. Callers
        // therefore assert first that a path was found.
        for (std::size_t i = 1; i < c.size(); ++i)
            for (int k = 0; k <= 100; ++k) {
                // Each segment is sampled at 101 points, which is every 0.1 m on a 10 m segment.
                const Vector3 q = Vector3::Lerp(c[i - 1], c[i], static_cast<float>(k) / 100.0f);
                if (DistanceToFootprint(q, center, half) < clearance) return true;
            }
        return false;
    }
    // The mesh lies up to one cell height above the geometry, so arrivals are judged on the ground plane.
    static float Flat(const Vector3& a, const Vector3& b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

// Hello world: a floor, an agent, a destination.
TEST_F(NavMeshTest, AgentWalksAcrossAnOpenFloorAndStops) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    // 10 m at 3.5 m/s, with 8 m/s^2 to speed up and to brake, takes about 3.3 s, so the agent has
    // been standing for a while when it is checked.
    Advance(6);
    EXPECT_NEAR(agent->transform().position().x, 5, 0.05f);
    EXPECT_NEAR(agent->velocity().magnitude(), 0, 1e-4f);
    EXPECT_GT(agent->transform().forward().x, 0.99f) << "turned to face where it walked";
    EXPECT_TRUE(log->Contains("NavMesh: baked")) << log->Dump();
}

TEST_F(NavMeshTest, AgentWithoutRotationDrivingKeepsItsHeading) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    agent->SetUpdateRotation(false);
    agent->SetDestination({5, 0, 0});
    Advance(1);
    EXPECT_GT(agent->transform().position().x, -3.0f);
    // The object starts out facing +z and walks along +x, so an unchanged heading shows that the
    // agent did not turn it.
    EXPECT_GT(agent->transform().forward().z, 0.99f);
}

TEST_F(NavMeshTest, AgentWalksAroundAWallAndStopsWithinItsStoppingDistance) {
    FloorWithWall();
    NavMeshAgent* agent = Agent({0, 0, -5});
    agent->SetStoppingDistance(1.0f);
    ASSERT_TRUE(NavMesh::Rebuild());
    const Vector3 target{0, 0, 5};
    ASSERT_TRUE(agent->SetDestination(target));
    Vector3 prev = agent->transform().position();
    float walked = 0;
    // Single steps instead of one Advance, so that the frame in which the agent crosses z = 0 can
    // be caught and its x checked.
    for (int i = 0; i < 60 * 15; ++i) {
        Step();
        const Vector3 now = agent->transform().position();
        walked += Vector3::Distance(prev, now);
        // The sign of z differs between two frames just when the agent passes the wall's centre
        // line.
        if ((prev.z < 0) != (now.z < 0)) {
            // Crossed the wall's line: only beyond its end, kept clear by the agent radius.
            EXPECT_GT(std::fabs(now.x), 6.0f + 0.4f) << "went through the wall at x=" << now.x;
        }
        prev = now;
    }
    const float d = Flat(agent->transform().position(), target);
    EXPECT_LE(d, 1.0f + 0.05f);
    EXPECT_GE(d, 1.0f - 0.05f) << "a braking agent settles at its stopping distance, not past it";
    // Passing the wall's end at about x = 6.5 makes the route 2 * sqrt(6.5^2 + 5^2), some 16.4 m,
    // less the 1 m stopping distance. 12 m is thus well below a real detour and above the straight
    // line.
    EXPECT_GT(walked, 12.0f) << "the detour is longer than the 10 m straight line";
    EXPECT_FALSE(agent->pathPending());
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance() + 0.05f);
    EXPECT_NEAR(agent->velocity().magnitude(), 0, 1e-4f);
    EXPECT_NEAR(agent->desiredVelocity().magnitude(), 0, 1e-4f);
}

TEST_F(NavMeshTest, PathIsPendingUntilTheNextUpdate) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    ASSERT_TRUE(agent->SetDestination({5, 0, 3}));
    // SetDestination accepts the request, but the path is worked out in the next frame. Code that
    // tests for arrival has to check pathPending first, or it would judge a path that does not
    // exist yet.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    Step();
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float straight = Vector3::Distance({-5, 0, 0}, {5, 0, 3});
    // The straight line is sqrt(10^2 + 3^2), about 10.44 m. The tolerance leaves room for one
    // frame of walking and for points snapped to the mesh.
    EXPECT_NEAR(agent->remainingDistance(), straight, 0.3f);
    EXPECT_GT(agent->desiredVelocity().magnitude(), 0.0f);
}

TEST_F(NavMeshTest, AgentsStandStillAtTimeScaleZero) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    agent->SetDestination({5, 0, 0});
    Advance(0.5);
    const Vector3 frozen = agent->transform().position();
    // Makes sure the agent was already under way, since otherwise standing still at scale 0 would
    // prove nothing.
    ASSERT_GT(frozen.x, -5.0f);
    Time::SetTimeScale(0);
    Advance(2);
    // Compared exactly: at scale 0 not even a small drift is accepted.
    EXPECT_EQ(agent->transform().position(), frozen);
    Time::SetTimeScale(1);
    Advance(0.5);
    EXPECT_GT(agent->transform().position().x, frozen.x);
}

TEST_F(NavMeshTest, StoppedAgentHaltsAndKeepsItsPath) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-8, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    agent->SetDestination({8, 0, 0});
    Advance(1);
    agent->SetIsStopped(true);
    Advance(1);  // 3.5 m/s at 8 m/s^2 halts within half a second
    const Vector3 halted = agent->transform().position();
    Advance(1);
    EXPECT_EQ(agent->transform().position(), halted);
    EXPECT_TRUE(agent->hasPath());
    // No new SetDestination: the kept path is taken up again. About 12.5 m are left, roughly 4 s
    // of walking.
    agent->SetIsStopped(false);
    Advance(6);
    EXPECT_NEAR(agent->transform().position().x, 8, 0.05f);
}

TEST_F(NavMeshTest, AgentWithoutPositionDrivingLeavesItsObjectWhereItIs) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    // Read after the bake, because the bake is what places an agent that was created before it.
    const Vector3 placed = agent->transform().position();
    agent->SetUpdatePosition(false);
    agent->SetDestination({5, 0, 0});
    Advance(1);
    EXPECT_EQ(agent->transform().position(), placed);
    // The agent goes on walking in its own simulation, and nextPosition tells where it would be,
    // while the transform stays put.
    EXPECT_GT(agent->nextPosition().x, -3.0f);
}

TEST_F(NavMeshTest, ResetPathAndWarp) {
    OpenFloor();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    agent->SetDestination({5, 0, 0});
    Advance(0.5);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vector3 at = agent->transform().position();
    Advance(0.5);
    // The position is the same half a second later, so ResetPath stops the agent at once and does
    // not let it brake to a halt.
    EXPECT_EQ(agent->transform().position(), at);

    // The point lies half a metre above the floor, so success requires that Warp projects it onto
    // the mesh.
    EXPECT_TRUE(agent->Warp({3, 0.5f, 3}));
    EXPECT_NEAR(agent->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.15f) << "placed on the floor";
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
}

TEST_F(NavMeshTest, DestinationOnAnUnreachableIslandWalksToTheClosestPointAndStops) {
    OpenFloor();
    // The island covers x from 17 to 23 and the floor ends at 10. Both are on the mesh, but
    // nothing joins them across the 7 m gap.
    StaticBox("Island", {20, -0.1f, 0}, {6, 0.2f, 6});
    NavMeshAgent* agent = Agent({0, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    agent->SetDestination({20, 0, 0});
    // One step is needed before the status can be read, as the path is computed in the frame after
    // SetDestination.
    Step();
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    Advance(6);
    EXPECT_NEAR(agent->transform().position().x, 9.5f, 0.3f) << "the floor's edge, kept back by the agent radius";
    EXPECT_NEAR(agent->velocity().magnitude(), 0, 1e-4f);
}

TEST_F(NavMeshTest, AgentsMisuseIsRefusedWithAnError) {
    ExpectLog(LogType::Error, "\"SetDestination\" can only be called on an active agent");
    OpenFloor();
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshAgent* far = Agent({50, 0, 50}, "Stray");
    EXPECT_FALSE(far->isOnNavMesh());
    // The agent was created after the bake, so the warning is there at once, without a step or
    // another Rebuild.
    EXPECT_EQ(log->Count(LogType::Warning, "'Stray': no navigation mesh within reach"), 1) << log->Dump();
    EXPECT_FALSE(far->SetDestination({0, 0, 0}));
    // Counted before the disabled agent is tried below, because that call is refused as well.
    EXPECT_EQ(log->Count(LogType::Error, "\"SetDestination\" can only be called on an active agent"), 1);

    NavMeshAgent* off = Agent({0, 0, 0}, "Off");
    off->SetEnabled(false);
    EXPECT_FALSE(off->isOnNavMesh());
    EXPECT_FALSE(off->SetDestination({1, 0, 1}));
    // Enabling the agent puts it back on the existing mesh, ready for a destination with no new
    // bake.
    off->SetEnabled(true);
    EXPECT_TRUE(off->isOnNavMesh());
    EXPECT_TRUE(off->SetDestination({1, 0, 1}));
}

TEST_F(NavMeshTest, AgentCreatedBeforeTheBakeIsPlacedByIt) {
    OpenFloor();
    NavMeshAgent* agent = Agent({2, 0, 2});
    EXPECT_FALSE(agent->isOnNavMesh());
    // The agent is not touched between the two checks: Rebuild itself finds the agents waiting for
    // a mesh and places them.
    ASSERT_TRUE(NavMesh::Rebuild());
    EXPECT_TRUE(agent->isOnNavMesh());
}

// How the game tells arrival: no path pending and remainingDistance <= stoppingDistance. It must
// come true on arrival whatever the agent's settings, and stay true while the agent waits there.
struct ArrivalCase {
    // Becomes the suffix of the test's name, so it has to be unique among the cases and made of
    // letters and digits.
    const char* name;
    float acceleration;
    // Used twice: as the agent's setting and, with 0.05 m added, as the largest accepted distance
    // from the target.
    float stoppingDistance;
    bool autoBraking;
};

class NavMeshArrivalTest : public NavMeshTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(NavMeshArrivalTest, ArrivalIsSeenByTheRemainingDistanceCheck) {
    const ArrivalCase& c = GetParam();
    OpenFloor();
    NavMeshAgent* agent = Agent({-5.3f, 0, 0.7f});
    agent->SetAcceleration(c.acceleration);
    agent->SetStoppingDistance(c.stoppingDistance);
    agent->SetAutoBraking(c.autoBraking);
    ASSERT_TRUE(NavMesh::Rebuild());
    ASSERT_TRUE(agent->SetDestination({4.9f, 0, -1.3f}));
    // The way is about 10.4 m, some 3.4 s of walking, so the 30 frames that follow look at an
    // agent that has arrived and is waiting.
    Advance(8);
    for (int i = 0; i < 30; ++i) {
        Step();
        ASSERT_FALSE(agent->pathPending());
        // There is no tolerance here. With a stopping distance of 0 the remaining distance must
        // come down to 0 itself, because callers compare the two values in just this way.
        ASSERT_LE(agent->remainingDistance(), agent->stoppingDistance()) << "frame " << i;
        // The limit is on the squared speed, so 0.01 means slower than 0.1 m/s.
        ASSERT_LT(agent->velocity().sqrMagnitude(), 0.01f);
    }
    EXPECT_LE(Flat(agent->transform().position(), {4.9f, 0, -1.3f}), c.stoppingDistance + 0.05f);
}

// At 500 m/s^2 an agent moving at 3.5 m/s stops within 0.007 s and about 1.2 cm, less than a usual
// frame, so these cases cover stops that fall between two updates. The cases without braking check
// that arrival does not depend on slowing down early.
INSTANTIATE_TEST_SUITE_P(Cases, NavMeshArrivalTest,
                         ::testing::Values(ArrivalCase{"Defaults", 8, 0, true},
                                           ArrivalCase{"CatChasing", 8, 1.2f, false},
                                           ArrivalCase{"BrakingShortOfTheEnd", 8, 1.2f, true},
                                           ArrivalCase{"SharpStop", 500, 0, true},
                                           ArrivalCase{"SharpStopShortOfTheEnd", 500, 0.7f, true},
                                           ArrivalCase{"SharpNoBraking", 500, 0, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- projection

struct SampleCase {
    const char* name;
    Vector3 point;
    // The search radius around the point. Several cases share a point and differ just in this
    // value, so that one lies inside the limit and one outside.
    float maxDistance;
    bool found;
    float distance;  // expected when found
};

class NavMeshSampleTest : public NavMeshTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavMeshSampleTest, ProjectionHonoursItsMaximumDistance) {
    const SampleCase& c = GetParam();
    OpenFloor();
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshHit hit;
    // From x = 12 the mesh edge at about 9.5 is 2.5 m away: a limit of 3 finds it and a limit of 2
    // does not.
    EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, NavMesh::AllAreas), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
        // Within a voxel: the mesh edge and height are quantised to the cell size and height.
        EXPECT_NEAR(hit.distance, c.distance, 0.2f);
        EXPECT_NEAR(Vector3::Distance(hit.position, c.point), hit.distance, 1e-3f);
        EXPECT_NEAR(hit.position.y, 0, 0.15f);
        // The mask has the bit of the area that was hit. The floor is area 0, so it is 1 << 0 = 1.
        EXPECT_EQ(hit.mask, 1);
    } else {
        // A miss still writes the result: the distance is infinite, so a caller comparing
        // distances does not take it for a near hit.
        EXPECT_EQ(hit.distance, Mathf::Infinity);
    }
}

// The floor's walkable top is y = 0 and its mesh edge lies about 0.5 m (the agent radius) inside x = 10.
INSTANTIATE_TEST_SUITE_P(Cases, NavMeshSampleTest,
                         ::testing::Values(SampleCase{"OnTheFloor", {1, 0, 1}, 0.2f, true, 0},
                                           SampleCase{"AboveWithin", {0, 1, 0}, 1.5f, true, 1},
                                           SampleCase{"AboveBeyond", {0, 1, 0}, 0.5f, false, 0},
                                           SampleCase{"OutsideWithin", {12, 0, 0}, 3.0f, true, 2.5f},
                                           SampleCase{"OutsideBeyond", {12, 0, 0}, 2.0f, false, 0},
                                           SampleCase{"FarAway", {0, -30, 0}, 10.0f, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavMeshTest, QueriesBeforeAnyBakeFailWithOneWarning) {
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    // Two queries failed but a single warning is logged, so code that asks every frame does not
    // flood the log.
    EXPECT_EQ(log->Count(LogType::Warning, "no navigation mesh is baked"), 1) << log->Dump();
}

// ---------------------------------------------------------------- paths

TEST_F(NavMeshTest, PathStatusTellsCompletePartialAndInvalid) {
    OpenFloor();
    StaticBox("Island", {20, -0.1f, 0}, {6, 0.2f, 6});
    ASSERT_TRUE(NavMesh::Rebuild());
    // The same path object serves all the calls below, so each result must replace the one before
    // it.
    NavMeshPath path;

    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {5, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners().size(), 2u) << "open floor: a straight line";
    EXPECT_NEAR(Flat(path.corners().front(), {-5, 0, -5}), 0, 0.05f);
    EXPECT_NEAR(Flat(path.corners().back(), {5, 0, 5}), 0, 0.05f);

    // A target that is on the mesh but cannot be reached still gives true, with a partial path.
    // Callers who need to arrive must look at the status as well.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {20, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners().back().x, 10.0f) << "ends on the reachable floor, short of the island";

    // x = 40 is far from both floor and island, so there is no end point to head for and the call
    // fails.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {40, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    // The partial path from the call before is cleared too, so no stale corners are left to
    // follow.
    EXPECT_TRUE(path.corners().empty());

    EXPECT_FALSE(NavMesh::CalculatePath({0, 10, 0}, {5, 0, 0}, NavMesh::AllAreas, path)) << "start far off the mesh";
}

TEST_F(NavMeshTest, PathGoesAroundAWall) {
    FloorWithWall();
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.corners().size(), 2u);
    // The clearance asked for is 0.4 m, a little under the agent radius of about 0.5 m, because
    // the mesh edge is rounded to whole cells.
    EXPECT_FALSE(PathCrossesBox(path, {0, 0, 0}, {6, 0, 0.2f}, 0.4f));
}

TEST_F(NavMeshTest, AreaMaskLeavesOutAreas) {
    // The only way from the west half to the east half is a strip of area 3.
    StaticBox("West", {-6, -0.1f, 0}, {8, 0.2f, 8});
    // The strip covers x from -2 to 2 and touches both halves, so with every area allowed the
    // three boxes form one connected surface.
    StaticBox("Strip", {0, -0.1f, 0}, {4, 0.2f, 8}, 3);
    StaticBox("East", {6, -0.1f, 0}, {8, 0.2f, 8});
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Clears bit 3 and leaves the other areas allowed. The east half stays on the mesh but is cut
    // off, hence a partial path and not a failure.
    const int noStrip = NavMesh::AllAreas & ~(1 << 3);
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, noStrip, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.2f, NavMesh::AllAreas));
    // The mask is a bit, not the area's number: area 3 reads as 8.
    EXPECT_EQ(hit.mask, 1 << 3);
}

TEST_F(NavMeshTest, NotWalkableSourceBlocksButIsNotWalkedOn) {
    OpenFloor();
    StaticBox("Table", {0, 0.5f, 0}, {4, 1, 4}, NavMesh::GetAreaFromName("Not Walkable"));
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshHit hit;
    // Asks from the centre of the table top with a 5 m reach, so the nearest mesh found must be
    // the floor beside the table.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 1, 0}, hit, 5, NavMesh::AllAreas));
    EXPECT_LT(hit.position.y, 0.2f) << "the table top is not on the mesh";
    // A point beyond a side of the table has |x| or |z| above 2, so their sum is above 2 as well.
    EXPECT_GT(std::fabs(hit.position.x) + std::fabs(hit.position.z), 2.0f) << "nor is the floor under it";
}

// ---------------------------------------------------------------- sources

TEST_F(NavMeshTest, SourcesAreBakedWhereTheirTransformsPutThem) {
    NavMeshSource* floor = StaticBox("Floor", {100, 5, 0}, {1, 1, 1});
    // These fields replace the box given above. They are set before the bake, which reads them
    // together with the transform: scaled by 10, the box becomes 10 x 0.2 x 10.
    floor->center = {0, -0.5f, 0};
    floor->size = {1, 0.2f, 1};
    floor->gameObject().transform().SetLocalScale({10, 1, 10});
    floor->gameObject().transform().SetEulerAngles({0, 45, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshHit hit;
    // Top at 5 - 0.5 + 0.1; a 10 m square turned by 45 degrees reaches 7 m along x.
    ASSERT_TRUE(NavMesh::SamplePosition({106, 4.6f, 0}, hit, 0.2f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 4.6f, 0.15f);
    // The turned square satisfies |dx| + |dz| <= 7.07 around x = 100. This point gives 5 + 5 = 10
    // and lies some 2 m outside it, though the unturned square would have its corner here.
    EXPECT_FALSE(NavMesh::SamplePosition({105, 4.6f, 5}, hit, 0.5f, NavMesh::AllAreas))
        << "a corner of the unturned square";
}

TEST_F(NavMeshTest, TriangleSourceCountsFromEitherSide) {
    for (bool flipped : {false, true}) {
        GameObject* go = GameObject::Create("Quad");
        auto* s = go->AddComponent<NavMeshSource>();
        // The same four corners with the winding reversed, so the triangles face up in one round
        // and down in the other.
        std::vector<int> tris = flipped ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
        s->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, tris);
        ASSERT_TRUE(NavMesh::Rebuild()) << "flipped=" << flipped;
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.2f, NavMesh::AllAreas)) << "flipped=" << flipped;
        // Removed at once, since a quad left over from the first round would be baked into the
        // second and hide a failure there.
        DestroyImmediate(go);
    }
}

TEST_F(NavMeshTest, MalformedTriangleSourceIsLeftOutWithAnError) {
    ExpectLog(LogType::Error, "NavMeshSource 'Broken': index 7");
    OpenFloor();
    GameObject* go = GameObject::Create("Broken");
    // Three vertices allow the indices 0 to 2, so 7 points outside the list.
    go->AddComponent<NavMeshSource>()->SetMesh({{0, 1, 0}, {1, 1, 0}, {0, 1, 1}}, {0, 1, 7});
    // The bake still succeeds, because the broken source is skipped and the floor remains.
    EXPECT_TRUE(NavMesh::Rebuild());
    EXPECT_EQ(log->Count(LogType::Error, "NavMeshSource 'Broken': index 7"), 1) << log->Dump();
}

TEST_F(NavMeshTest, SceneLoadBakesItsStaticGeometry) {
    // Only static geometry in the scene: nothing else has asked for navigation before the load.
    E().SetBuildList({{"Yard", [this](Scene&) { OpenFloor(); }}, {"Empty", nullptr}});
    SceneManager::LoadScene("Yard");
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 1}, hit, 0.2f, NavMesh::AllAreas));
    NavMeshAgent* agent = Agent({1, 0, 1}, "Walker");
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 5}));
    Advance(3);
    EXPECT_NEAR(Flat(agent->transform().position(), {5, 0, 5}), 0, 0.05f);

    SceneManager::LoadScene("Empty");
    // Loading a scene without sources has to drop the old mesh; otherwise agents could walk on
    // geometry that no longer exists.
    EXPECT_FALSE(NavMeshSystem::Get().hasMesh()) << "the yard's floor went with the yard";
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 0.2f, NavMesh::AllAreas));
}

// ---------------------------------------------------------------- obstacles

TEST_F(NavMeshTest, SwitchingAnObstacleOnMakesTheNextPathDetour) {
    OpenFloor();
    const Vector3 at{0, 1, 0}, size{2, 2, 2};
    // Switched off during the bake, so the first path gives the undisturbed length to compare
    // with.
    NavMeshObstacle* box = Obstacle(at, size, false);
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    const float straight = path.length();
    EXPECT_NEAR(straight, 10, 0.1f);

    // Neither a Rebuild nor a frame follows: the next path query must already see the change.
    box->SetEnabled(true);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Going round a 2 m box at half a metre's clearance takes about 2 * 3.8 + 3 = 10.6 m,
    // comfortably over the 10.2 m asked for.
    EXPECT_GT(path.length(), straight + 0.2f);
    EXPECT_FALSE(PathCrossesBox(path, {0, 0, 0}, size * 0.5f, 0.4f)) << "kept an agent radius clear of the box";

    box->SetEnabled(false);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_NEAR(path.length(), straight, 0.1f);
}

TEST_F(NavMeshTest, ObstacleWithoutCarvingLeavesPathsAlone) {
    OpenFloor();
    NavMeshObstacle* box = Obstacle({0, 1, 0}, {2, 2, 2}, true);
    // The obstacle stays enabled, which separates the carving switch from the enabled one: either
    // of them off leaves the mesh whole.
    box->SetCarving(false);
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_NEAR(path.length(), 10, 0.1f);
    box->SetCarving(true);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_GT(path.length(), 10.2f);
}

TEST_F(NavMeshTest, MovingObstacleTakesItsHoleAlong) {
    OpenFloor();
    NavMeshObstacle* box = Obstacle({0, 1, 0}, {2, 2, 2}, true);
    ASSERT_TRUE(NavMesh::Rebuild());
    NavMeshPath path;
    // Moved after the bake, so the hole has to be closed at z = 0 and cut again at z = 6 by the
    // path queries alone.
    box->transform().SetPosition({0, 1, 6});
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_NEAR(path.length(), 10, 0.1f) << "the old hole is filled again";
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 6}, {5, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_GT(path.length(), 10.2f);
}

TEST_F(NavMeshTest, ObstacleSwitchedOnAcrossAWalkingAgentsPathMakesItPlanAnew) {
    OpenFloor();
    // The box spans z from -4 to 4 and leaves more than 5 m of floor at either end, so a way round
    // exists.
    const Vector3 size{2, 2, 8};
    NavMeshObstacle* window = Obstacle({0, 1, 0}, size, false);
    NavMeshAgent* agent = Agent({-8, 0, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    agent->SetDestination({8, 0, 0});
    // After half a second the agent is near x = -7, walking along a path that leads through the
    // box, whose near face is at x = -1.
    Advance(0.5);
    window->SetEnabled(true);
    for (int i = 0; i < 60 * 10; ++i) {
        Step();
        const Vector3 p = agent->transform().position();
        // Checked in every frame, so even a short cut through a corner fails. 0.4 m again allows
        // for the rounding of the mesh edge.
        ASSERT_GE(DistanceToFootprint(p, {0, 0, 0}, size * 0.5f), 0.4f)
            << "walked into the obstacle at " << p.x << "," << p.z;
    }
    EXPECT_NEAR(Flat(agent->transform().position(), {8, 0, 0}), 0, 0.05f);
}

// An unchanged scene is not baked again: the bake is kept by what it was built from, in memory
// and in the data folder; a change bakes afresh, and a damaged kept bake is ignored and replaced.
TEST_F(NavMeshTest, AnUnchangedSceneTakesItsKeptBakeAndAChangedOneBakesAgain) {
    testing_support::TempDir data;
    RestartEngine(data.path());
    FloorWithWall();
    ASSERT_TRUE(NavMesh::Rebuild());
    // Taken as a copy, because lastBake tells of a different bake after each later Rebuild.
    const NavMeshBakeStats first = NavMeshSystem::Get().lastBake();
    EXPECT_FALSE(first.fromCache);
    NavMeshPath fresh;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, fresh));

    // Compares the reused bake with the first one by its counts and by the exact corners of a
    // path, so a mesh that is merely similar does not pass.
    auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        const NavMeshBakeStats& again = NavMeshSystem::Get().lastBake();
        EXPECT_TRUE(again.fromCache);
        EXPECT_EQ(again.polygons, first.polygons);
        EXPECT_EQ(again.tiles, first.tiles);
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.corners(), fresh.corners());
    };
    // The same scene again in this run, then in a new run from the data folder.
    ASSERT_TRUE(NavMesh::Rebuild());
    same("in memory");
    RestartEngine(data.path());
    // The restart drops the scene and the bake in memory, so the same geometry is built again and
    // the match must come from the data folder.
    FloorWithWall();
    ASSERT_TRUE(NavMesh::Rebuild());
    same("from the data folder");
    EXPECT_TRUE(log->Contains("NavMesh: reused the kept bake")) << log->Dump();

    // A changed scene (the wall moved) bakes afresh, and its path goes round the wall's new place.
    GameObject::Find("Wall")->transform().SetPosition({3, 1.5f, 0});
    ASSERT_TRUE(NavMesh::Rebuild());
    EXPECT_FALSE(NavMeshSystem::Get().lastBake().fromCache);
    // So do other settings.
    NavMeshBuildSettings finer = NavMeshSystem::Get().buildSettings();
    // The geometry is the same as in the bake just before, so a fresh bake here is down to the
    // cell size alone.
    finer.cellSize = 0.1f;
    NavMeshSystem::Get().SetBuildSettings(finer);
    ASSERT_TRUE(NavMesh::Rebuild());
    EXPECT_FALSE(NavMeshSystem::Get().lastBake().fromCache);
}

TEST_F(NavMeshTest, ADamagedOrMismatchedKeptBakeIsIgnoredWithAWarningAndRebuilt) {
    testing_support::TempDir data;
    enum class Harm { Flipped, Truncated, OtherKey };
    for (Harm harm : {Harm::Flipped, Harm::Truncated, Harm::OtherKey}) {
        // A failure is labelled by number: 0 is Flipped, 1 is Truncated and 2 is OtherKey.
        SCOPED_TRACE(static_cast<int>(harm));
        RestartEngine(data.path());
        OpenFloor();
        ASSERT_TRUE(NavMesh::Rebuild());
        const int polygons = NavMeshSystem::Get().lastBake().polygons;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(data.path() / "navmesh")) files.push_back(e.path());
        // Exactly one file is expected, as the code below damages files[0]. The cleanup at the end
        // of each round keeps this true.
        ASSERT_EQ(files.size(), 1u);
        const std::filesystem::path file = files[0];
        std::string bytes;
        {
            // The inner block closes the file before it is opened again for writing.
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // XOR with a nonzero value is sure to change the byte, whatever it was, and the file keeps
        // its length.
        if (harm == Harm::Flipped) bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
        if (harm == Harm::Truncated) bytes.resize(bytes.size() / 3);
        if (harm == Harm::OtherKey) bytes[12] = static_cast<char>(bytes[12] ^ 1);  // inside the stored key
        // The temporary stream is closed at the end of this statement, so the damaged bytes are
        // written out before the engine restarts.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        // The restart is needed to lose the good bake held in memory, which would otherwise be
        // used without reading the file.
        RestartEngine(data.path());
        // Emptied so that the warning counted below belongs to this run.
        log->entries.clear();
        OpenFloor();
        ASSERT_TRUE(NavMesh::Rebuild());
        EXPECT_FALSE(NavMeshSystem::Get().lastBake().fromCache);
        EXPECT_EQ(NavMeshSystem::Get().lastBake().polygons, polygons);
        EXPECT_EQ(log->Count(LogType::Warning, "cached bake"), 1) << log->Dump();
        // Rebuilt and kept again: the next run takes it.
        RestartEngine(data.path());
        OpenFloor();
        ASSERT_TRUE(NavMesh::Rebuild());
        EXPECT_TRUE(NavMeshSystem::Get().lastBake().fromCache);
        // Clears the folder so that the next kind of harm starts from a fresh bake and a single
        // file.
        std::filesystem::remove_all(data.path() / "navmesh");
    }
}

}  // namespace

// Navigation throughput on a house-sized mesh: path queries through our layer next to the same
// Detour calls made directly on the same mesh (their ratio is the layer's overhead), plus the
// cost of a full bake and of switching a carving obstacle.
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/internal/NavBakeCache.h"
#include "platform/nav/internal/NavMeshSystem.h"
#include "platform/nav/internal/NavWorld.h"

using namespace engine;

namespace {

void Box(const Vector3& center, const Vector3& size, int area = 0) {
    GameObject* go = GameObject::Create("Static");
    go->transform().SetPosition(center);
    go->AddComponent<NavMeshSource>()->SetBox({}, size);
    go->GetComponent<NavMeshSource>()->area = area;
}

constexpr float kWallHeight = 2.8f, kWallThickness = 0.2f, kDoor = 1.6f;

// A wall along x at z, from x0 to x1, with a door centred on doorX (none when doorX < 0).
void WallX(float z, float x0, float x1, float doorX) {
    auto piece = [z](float a, float b) {
        if (b - a > 0.01f) Box({(a + b) / 2, kWallHeight / 2, z}, {b - a, kWallHeight, kWallThickness});
    };
    if (doorX < 0) return piece(x0, x1);
    piece(x0, doorX - kDoor / 2);
    piece(doorX + kDoor / 2, x1);
}

// A wall along z at x, from z0 to z1, with a door centred on doorZ (none when doorZ < 0).
void WallZ(float x, float z0, float z1, float doorZ) {
    auto piece = [x](float a, float b) {
        if (b - a > 0.01f) Box({x, kWallHeight / 2, (a + b) / 2}, {kWallThickness, kWallHeight, b - a});
    };
    if (doorZ < 0) return piece(z0, z1);
    piece(z0, doorZ - kDoor / 2);
    piece(doorZ + kDoor / 2, z1);
}

// 20 m x 14 m: three rooms to the south, a corridor, two rooms to the north, some furniture.
void BuildHouse() {
    Box({10, -0.1f, 7}, {20, 0.2f, 14});
    WallX(0, 0, 20, -1);
    WallX(14, 0, 20, -1);
    WallZ(0, 0, 14, 7);  // front door onto the corridor
    WallZ(20, 0, 14, -1);
    WallX(6, 0, 20, -1);
    WallX(6, 0, 7, 3.5f);
    WallX(6, 7, 14, 10.5f);
    WallX(6, 14, 20, 17);
    WallX(8, 0, 10, 5);
    WallX(8, 10, 20, 15);
    WallZ(7, 0, 6, -1);
    WallZ(14, 0, 6, 3);  // a door between two southern rooms
    WallZ(10, 8, 14, -1);
    const int notWalkable = NavMesh::GetAreaFromName("Not Walkable");
    Box({3.5f, 0.4f, 2}, {1.6f, 0.8f, 0.9f}, notWalkable);  // table
    Box({10.5f, 0.25f, 1.2f}, {3, 0.5f, 1}, notWalkable);   // sofa
    Box({17, 0.3f, 3}, {2, 0.6f, 2.2f}, notWalkable);       // bed
    Box({4, 0.45f, 12}, {2.4f, 0.9f, 0.6f});                // kitchen counter, its top an island
    Box({15, 0.5f, 11}, {1, 1, 1});                         // wardrobe
}

struct House {
    Engine engine;
    std::vector<std::pair<Vector3, Vector3>> pairs;

    House() {
        BuildHouse();
        NavMesh::Rebuild();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0.5f, 19.5f), z(0.5f, 13.5f);
        std::vector<Vector3> points;
        while (points.size() < 512) {
            NavMeshHit hit;
            if (NavMesh::SamplePosition({x(rng), 0, z(rng)}, hit, 1.0f, NavMesh::AllAreas) && hit.position.y < 0.3f)
                points.push_back(hit.position);
        }
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) pairs.emplace_back(points[i], points[i + 1]);
    }
};

void BM_NavMeshCalculatePath(benchmark::State& state) {
    House house;
    NavMeshPath path;
    std::size_t i = 0, corners = 0;
    for (const auto& [a, b] : house.pairs) NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path);  // warm-up
    const long before = alloc_counter::Total();
    for (auto _ : state) {
        const auto& [a, b] = house.pairs[i++ % house.pairs.size()];
        benchmark::DoNotOptimize(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path));
        corners += path.corners().size();
    }
    state.counters["allocs_per_path"] =
        static_cast<double>(alloc_counter::Total() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["polygons"] = NavMeshSystem::Get().lastBake().polygons;
    state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavMeshCalculatePath);

// The same work on the same mesh straight through Detour: nearest polygons, findPath, findStraightPath.
void BM_DetourFindPathDirect(benchmark::State& state) {
    House house;
    NavWorld& world = NavMeshSystem::Get().world();
    dtNavMeshQuery* q = world.query();
    const dtQueryFilter filter = NavWorld::Filter(NavMesh::AllAreas);
    const float ext[3] = {1, 2, 1};
    std::vector<dtPolyRef> polys(NavWorld::kMaxPathPolys);
    std::vector<float> straight(NavWorld::kMaxCorners * 3);
    std::size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& [a, b] = house.pairs[i++ % house.pairs.size()];
        dtPolyRef startRef = 0, endRef = 0;
        float s[3], e[3];
        q->findNearestPoly(&a.x, ext, &filter, &startRef, s);
        q->findNearestPoly(&b.x, ext, &filter, &endRef, e);
        int n = 0, ns = 0;
        q->findPath(startRef, endRef, s, e, &filter, polys.data(), &n, NavWorld::kMaxPathPolys);
        q->findStraightPath(s, e, polys.data(), n, straight.data(), nullptr, nullptr, &ns, NavWorld::kMaxCorners, 0);
        benchmark::DoNotOptimize(straight.data());
        corners += static_cast<std::size_t>(ns);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["corners/path"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DetourFindPathDirect);

// The house baked afresh each time (kept:0), and taken from the bake kept in memory (kept:1).
void BM_NavMeshBakeHouse(benchmark::State& state) {
    House house;
    for (auto _ : state) {
        if (state.range(0) == 0) NavMeshSystem::Get().bakes().ForgetInMemory();
        benchmark::DoNotOptimize(NavMesh::Rebuild());
    }
    state.counters["tiles"] = NavMeshSystem::Get().lastBake().tiles;
    state.counters["from_cache"] = NavMeshSystem::Get().lastBake().fromCache ? 1 : 0;
}
BENCHMARK(BM_NavMeshBakeHouse)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A door-sized obstacle switched on or off, then one path: the carve rebakes the tiles it touches.
void BM_NavMeshObstacleToggleAndPath(benchmark::State& state) {
    House house;
    GameObject* go = GameObject::Create("Door");
    go->transform().SetPosition({10.5f, 1, 6});
    auto* door = go->AddComponent<NavMeshObstacle>();
    door->SetSize({kDoor, 2, 0.3f});
    NavMeshPath path;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        door->SetEnabled(on);
        benchmark::DoNotOptimize(NavMesh::CalculatePath({10.5f, 0, 3}, {10.5f, 0, 7}, NavMesh::AllAreas, path));
    }
}
BENCHMARK(BM_NavMeshObstacleToggleAndPath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

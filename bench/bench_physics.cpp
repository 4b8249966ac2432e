// Physics layer overhead: each case runs through our engine layer and, beside it, as the same
// Bullet calls made directly, so the ratio of the two is what the layer costs.
//   ray casts against 1,000 static boxes (items per second = rays per second)
//   one physics step with 500 dynamic bodies resting and tumbling on a floor, with the heap
//   allocations per step (the layer's steady state should add none to Bullet's)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsWorld.h"

using namespace engine;

namespace {

// GridPoint fills exactly this many cells: its third index, i / 100, stays within 0 to 9 only
// while i is below 1000.
constexpr int kBoxes = 1000;
constexpr int kBodies = 500;
constexpr float kStep = 0.02f;  // seconds of game time

// 1,000 unit boxes on a 10 x 10 x 10 grid, 4 m apart.
Vector3 GridPoint(int i) {
    // The index is read as three decimal digits, units for x, tens for y, hundreds for z. Box 347
    // lands at (28, 16, 12).
    return {static_cast<float>(i % 10) * 4.0f, static_cast<float>((i / 10) % 10) * 4.0f,
            static_cast<float>(i / 100) * 4.0f};
}

// End points for n rays through the grid. The fixed seed and the left-to-right evaluation of the
// braced values give both ray benchmarks the same rays, so their hit ratios can be compared. The
// grid's centres span 0 to 36 on each axis, so a range of -5 to 41 lets some rays miss, while z
// from -10 to 50 crosses its whole depth.
struct RaySet {
    std::vector<Vector3> from, to;
    explicit RaySet(int n) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-5.0f, 41.0f);
        for (int i = 0; i < n; ++i) {
            from.push_back({u(rng), u(rng), -10.0f});
            to.push_back({u(rng), u(rng), 50.0f});
        }
    }
};

// Bullet's own world, set up the way ours sets it up.
struct DirectWorld {
    // Declaration order matters here: the dispatcher keeps a pointer to config, and the world
    // keeps pointers to the dispatcher, broadphase and solver, so each must be built before its
    // user and destroyed after it. The vectors follow the world and own what it refers to only by
    // raw pointer; objects go before the shapes they use.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    DirectWorld() { world.setGravity({0, -9.81f, 0}); }
    // Objects leave the world here because the vectors free them before the world's own destructor
    // runs, and that destructor still walks the objects it holds.
    ~DirectWorld() {
        for (auto& o : objects) {
            // upcast gives null for the plain collision objects made by AddStatic, which selects
            // the matching removal call.
            if (auto* rb = btRigidBody::upcast(o.get()))
                world.removeRigidBody(rb);
            else
                world.removeCollisionObject(o.get());
        }
    }
    // Takes half extents, as btBoxShape does: 0.5 on each axis makes a 1 m box.
    void AddStatic(const Vector3& p, const Vector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        // The transform has to be set before the object is added, since the world computes its
        // broadphase bounds from the transform at that moment.
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    void AddDynamic(const Vector3& p) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        // Left uninitialised, then filled by the shape. A unit box of mass 1 gets 1/12 * (1 + 1),
        // about 0.167, on each axis; a zero inertia would stop the body from rotating, and nothing
        // would tumble.
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(1.0f, inertia);
        motions.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
        auto rb = std::make_unique<btRigidBody>(1.0f, motions.back().get(), shapes.back().get(), inertia);
        // Keeps settled bodies from falling asleep, so later steps still simulate all of them.
        rb->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(rb.get());
        objects.push_back(std::move(rb));
    }
};

// A quiet engine for the layer's side of each case.
struct LayerWorld {
    // The engine member is built before this body runs, so logging stops once the engine exists;
    // the destructor turns it on again before the engine is torn down.
    LayerWorld() { GetLogger().SetLogEnabled(false); }
    ~LayerWorld() { GetLogger().SetLogEnabled(true); }
    Engine engine;
};

// Body 137 is at x = 7 * 1.5 + 0.2 = 10.7, y = 2 + 3 * 1.5 = 6.5, z = 2 * 1.5 = 3. Neighbours in a
// row are at least 1.3 m apart, so unit boxes start without touching.
Vector3 BodyPoint(int i) {
    // 500 bodies in a loose 10 x 5 x 10 stack above the floor, slightly jittered so they tumble.
    return {static_cast<float>(i % 10) * 1.5f + 0.1f * static_cast<float>(i % 3),
            2.0f + static_cast<float>((i / 10) % 5) * 1.5f, static_cast<float>(i / 50) * 1.5f};
}

void BM_RaycastLayer(benchmark::State& state) {
    LayerWorld w;
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->transform().SetPosition(GridPoint(i));
        go->AddComponent<BoxCollider>();
    }
    RaySet rays(1024);
    RaycastHit hit;
    Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit, 100);  // builds the world before timing
    std::size_t i = 0, hits = 0;
    // Taken after the boxes and the first ray, so set-up allocations stay out of the per-ray
    // figure.
    const long before = alloc_counter::Total();
    for (auto _ : state) {
        // The mask wraps the index because the ray count is a power of two: 1023 is followed by 0.
        // Changing the count means changing the mask.
        const Vector3& a = rays.from[i & 1023];
        const Vector3 d = rays.to[i & 1023] - a;
        hits +=
            Physics::Raycast(a, d, hit, d.magnitude(), Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
        ++i;
    }
    state.counters["allocs_per_ray"] =
        static_cast<double>(alloc_counter::Total() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // The two ray cases may stop at different points in the 1,024-ray cycle, so a small difference
    // between their ratios is expected. The floor of 1 avoids dividing by zero.
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_RaycastLayer);

void BM_RaycastBulletDirect(benchmark::State& state) {
    DirectWorld w;
    for (int i = 0; i < kBoxes; ++i) w.AddStatic(GridPoint(i), {0.5f, 0.5f, 0.5f});
    RaySet rays(1024);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vector3& a = rays.from[i & 1023];
        const Vector3& b = rays.to[i & 1023];
        btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
        // Built anew for each ray because it carries the closest hit found so far; a reused one
        // would keep the previous ray's result.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w.world.rayTest(from, to, cb);
        hits += cb.hasHit();
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(std::max<std::size_t>(i, 1));
}
BENCHMARK(BM_RaycastBulletDirect);

void BM_Step500Layer(benchmark::State& state) {
    LayerWorld w;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({7, -0.5f, 7});
    // A full size here, half extents in the direct case: 100 x 1 x 100 matches {50, 0.5, 50}.
    // Centred at y = -0.5, the floor has its top at y = 0.
    floor->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < kBodies; ++i) {
        GameObject* go = GameObject::Create("Body");
        go->transform().SetPosition(BodyPoint(i));
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>();
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    // One untimed step keeps first-step work out of both the timing and the allocation count.
    world.FixedStep(kStep);
    const long before = alloc_counter::Total();
    // Steps accumulate on one scene, so the iteration count decides how far the pile has settled:
    // 1,000 iterations are 20 s of game time.
    for (auto _ : state) world.FixedStep(kStep);
    // Read before the counters are filled, since adding entries to that map allocates too.
    const long allocs = alloc_counter::Total() - before;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["pairs"] = world.trackedPairCount();
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Step500Layer)->Unit(benchmark::kMicrosecond);

void BM_Step500BulletDirect(benchmark::State& state) {
    DirectWorld w;
    w.AddStatic({7, -0.5f, 7}, {50, 0.5f, 50});
    for (int i = 0; i < kBodies; ++i) w.AddDynamic(BodyPoint(i));
    // With the fixed step equal to the elapsed time and one substep at most, each call advances
    // exactly one internal step, like FixedStep on the layer's side. Bullet's default fixed step
    // of 1/60 s would not match 0.02 s.
    w.world.stepSimulation(kStep, 1, kStep);
    const long before = alloc_counter::Total();
    for (auto _ : state) w.world.stepSimulation(kStep, 1, kStep);
    const long allocs = alloc_counter::Total() - before;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Step500BulletDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

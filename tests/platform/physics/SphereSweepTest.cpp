// The closed-form sphere sweep against boxes, spheres and capsules: known contacts on faces,
// rounded edges and corners, starts inside, misses; and agreement with Bullet's own sweep over
// thousands of random shapes, poses and ways, to the millimetre Bullet stops short by.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "platform/physics/internal/SphereSweep.h"

using namespace engine;

namespace {

btTransform At(const btVector3& p, const btQuaternion& q = btQuaternion::getIdentity()) { return btTransform(q, p); }

struct Known {
    const char* name;
    std::shared_ptr<btCollisionShape> shape;
    btTransform pose;
    btVector3 from, to;
    float radius;
    SweepOutcome outcome;
    float distance;  // metres along the way, when a hit
    btVector3 normal;
};

TEST(SphereSweepTest, KnownContactsOnFacesEdgesCornersAndRoundShapes) {
    auto box = std::make_shared<btBoxShape>(btVector3(1, 1, 1));  // margin 0.04: edges rounded by it
    const float m = box->getMargin();
    auto sphere = std::make_shared<btSphereShape>(0.5f);
    auto capsule = std::make_shared<btCapsuleShape>(0.5f, 2.0f);       // along y, ends at y = +-1
    const btQuaternion quarter(btVector3(0, 1, 0), SIMD_HALF_PI / 2);  // 45 degrees about y
    const float s2 = std::sqrt(2.0f);
    const Known cases[] = {
        {"box face", box, At({0, 0, 0}), {0, 0, -5}, {0, 0, 5}, 0.25f, SweepOutcome::Hit, 3.75f, {0, 0, -1}},
        {"box face off centre",
         box,
         At({0, 0, 0}),
         {0.9f, -0.5f, 5},
         {0.9f, -0.5f, -5},
         0.25f,
         SweepOutcome::Hit,
         3.75f,
         {0, 0, 1}},
        // Beside an edge: the sphere meets the rounded edge, a quarter circle of radius
        // margin + sphere about the core's edge at (1 - m, 1 - m).
        {"box edge",
         box,
         At({0, 0, 0}),
         {1 - m + 0.2f, 5, 0},
         {1 - m + 0.2f, -5, 0},
         0.25f,
         SweepOutcome::Hit,
         5 - (1 - m) - std::sqrt((0.25f + m) * (0.25f + m) - 0.2f * 0.2f),
         {0.2f / (0.25f + m), std::sqrt((0.25f + m) * (0.25f + m) - 0.04f) / (0.25f + m), 0}},
        // Straight at a corner along the diagonal.
        {"box corner",
         box,
         At({5, 5, 5}),
         {0, 0, 0},
         {10, 10, 10},
         0.1f,
         SweepOutcome::Hit,
         5 * std::sqrt(3.0f) - (1 - m) * std::sqrt(3.0f) - (0.1f + m),
         {-1 / std::sqrt(3.0f), -1 / std::sqrt(3.0f), -1 / std::sqrt(3.0f)}},
        // Turned 45 degrees: the corner edge points at the way.
        {"turned box",
         box,
         At({0, 0, 0}, quarter),
         {0, 0, -5},
         {0, 0, 5},
         0.25f,
         SweepOutcome::Hit,
         5 - (1 - m) * s2 - (0.25f + m),
         {0, 0, -1}},
        {"passes beside the box", box, At({0, 0, 0}), {1.3f, 0, -5}, {1.3f, 0, 5}, 0.25f, SweepOutcome::Miss, 0, {}},
        {"passes the rounded corner",
         box,
         At({0, 0, 0}),
         {1.2f, 1.2f, -5},
         {1.2f, 1.2f, 5},
         0.25f,
         SweepOutcome::Miss,
         0,
         {}},
        {"stops short of the box", box, At({0, 0, 0}), {0, 0, -5}, {0, 0, -1.3f}, 0.25f, SweepOutcome::Miss, 0, {}},
        {"heads away from the box", box, At({0, 0, 0}), {0, 0, -2}, {0, 0, -5}, 0.25f, SweepOutcome::Miss, 0, {}},
        {"starts touching the box",
         box,
         At({0, 0, 0}),
         {0, 0, -1.2f},
         {0, 0, 5},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"starts in the box", box, At({0, 0, 0}), {0.5f, 0, 0}, {5, 0, 0}, 0.25f, SweepOutcome::StartsInside, 0, {}},
        // Within Bullet's millimetre of touching at the start is touching; just beyond it is a hit.
        {"starts half a millimetre from the box",
         box,
         At({0, 0, 0}),
         {0, 0, -1.2505f},
         {0, 0, 5},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"starts just inside a millimetre from the box",
         box,
         At({0, 0, 0}),
         {0, 0, -1.2509f},
         {0, 0, 5},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"starts just over a millimetre from the box",
         box,
         At({0, 0, 0}),
         {0, 0, -1.2515f},
         {0, 0, 5},
         0.25f,
         SweepOutcome::Hit,
         0.0015f,
         {0, 0, -1}},
        {"starts half a millimetre from the box's corner",
         box,
         At({0, 0, 0}),
         btVector3(1, 1, 1) * (1 - m + (0.2505f + m) / std::sqrt(3.0f)),
         {-5, -5, -5},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"starts half a millimetre from the sphere",
         sphere,
         At({0, 0, 0}),
         {0, 0, -0.7505f},
         {0, 0, 5},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"starts half a millimetre from the capsule's side",
         capsule,
         At({0, 0, 0}),
         {-0.7505f, 0.5f, 0},
         {5, 0.5f, 0},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"starts half a millimetre from the capsule's end",
         capsule,
         At({0, 0, 0}),
         {0, 1.7505f, 0},
         {0, -5, 0},
         0.25f,
         SweepOutcome::StartsInside,
         0,
         {}},
        {"sphere", sphere, At({0, 1, 0}), {0, 1, -5}, {0, 1, 5}, 0.25f, SweepOutcome::Hit, 4.25f, {0, 0, -1}},
        {"sphere off centre",
         sphere,
         At({0, 0, 0}),
         {0.6f, 0, -5},
         {0.6f, 0, 5},
         0.25f,
         SweepOutcome::Hit,
         5 - std::sqrt(0.75f * 0.75f - 0.36f),
         {0.8f, 0, -std::sqrt(0.75f * 0.75f - 0.36f) / 0.75f}},
        {"sphere missed", sphere, At({0, 0, 0}), {0.8f, 0, -5}, {0.8f, 0, 5}, 0.25f, SweepOutcome::Miss, 0, {}},
        {"capsule side",
         capsule,
         At({0, 0, 0}),
         {-5, 0.5f, 0},
         {5, 0.5f, 0},
         0.25f,
         SweepOutcome::Hit,
         4.25f,
         {-1, 0, 0}},
        {"capsule end from above",
         capsule,
         At({0, 0, 0}),
         {0, 5, 0},
         {0, -5, 0},
         0.25f,
         SweepOutcome::Hit,
         3.25f,
         {0, 1, 0}},
        {"capsule end from the side",
         capsule,
         At({0, 0, 0}),
         {-5, 1.5f, 0},
         {5, 1.5f, 0},
         0.25f,
         SweepOutcome::Hit,
         5 - std::sqrt(0.75f * 0.75f - 0.25f),
         {-std::sqrt(0.75f * 0.75f - 0.25f) / 0.75f, 0.5f / 0.75f, 0}},
        {"capsule lying down",
         capsule,
         At({0, 0, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)),
         {0.5f, 5, 0},
         {0.5f, -5, 0},
         0.25f,
         SweepOutcome::Hit,
         4.25f,
         {0, 1, 0}},
        {"capsule along its axis, beside it",
         capsule,
         At({0, 0, 0}),
         {0.8f, 5, 0},
         {0.8f, -5, 0},
         0.25f,
         SweepOutcome::Miss,
         0,
         {}},
    };
    for (const Known& k : cases) {
        SCOPED_TRACE(k.name);
        SweepContact contact;
        ASSERT_EQ(SweepSphere(*k.shape, k.pose, k.from, k.to, k.radius, contact), k.outcome);
        if (k.outcome != SweepOutcome::Hit) continue;
        EXPECT_NEAR(contact.fraction * (k.to - k.from).length(), k.distance, 1e-4f);
        EXPECT_NEAR(contact.normal.x(), k.normal.x(), 1e-4f);
        EXPECT_NEAR(contact.normal.y(), k.normal.y(), 1e-4f);
        EXPECT_NEAR(contact.normal.z(), k.normal.z(), 1e-4f);
    }
}

TEST(SphereSweepTest, OtherShapesAreLeftToBullet) {
    btCylinderShape cylinder(btVector3(1, 1, 1));
    SweepContact contact;
    EXPECT_EQ(SweepSphere(cylinder, At({0, 0, 0}), {0, 0, -5}, {0, 0, 5}, 0.25f, contact), SweepOutcome::Unsupported);
}

// Bullet's sweep advances until the shapes are within a millimetre, so its fraction lies between
// the exact first contact of a sphere a little larger and that of the sphere itself.
TEST(SphereSweepTest, AgreesWithBulletsSweepOnRandomShapesAndWays) {
    std::mt19937 rng(20270102);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto point = [&](float reach) {
        return btVector3(uniform(-reach, reach), uniform(-reach, reach), uniform(-reach, reach));
    };
    int hits = 0, misses = 0, compared = 0;
    for (int i = 0; i < 3000; ++i) {
        std::unique_ptr<btCollisionShape> shape;
        switch (i % 3) {
            case 0:
                shape =
                    std::make_unique<btBoxShape>(btVector3(uniform(0.05f, 2), uniform(0.05f, 2), uniform(0.05f, 2)));
                break;
            case 1:
                shape = std::make_unique<btSphereShape>(uniform(0.05f, 1));
                break;
            default:
                shape = std::make_unique<btCapsuleShape>(uniform(0.05f, 0.6f), uniform(0, 2));
                break;
        }
        const btQuaternion turn(btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).safeNormalize(),
                                uniform(0, SIMD_2_PI));
        const btTransform pose = At(point(1), turn);
        const btVector3 from = point(5);
        // Aimed near the shape, so that hits, grazes and misses all come up.
        const btVector3 aim = pose.getOrigin() + point(1.5f);
        const btVector3 to = from + (aim - from) * uniform(0.3f, 2.0f);
        const float radius = uniform(0.05f, 0.5f);
        SCOPED_TRACE(testing::Message() << "case " << i);

        SweepContact exact, larger, smaller;
        const SweepOutcome outcome = SweepSphere(*shape, pose, from, to, radius, exact);
        // A start within Bullet's millimetre of touching is touching, for both.
        if (outcome == SweepOutcome::StartsInside) continue;

        btCollisionObject target;
        target.setCollisionShape(shape.get());
        target.setWorldTransform(pose);
        btSphereShape probe(radius);
        btCollisionWorld::ClosestConvexResultCallback reference(from, to);
        btCollisionWorld::objectQuerySingle(&probe, At(from), At(to), &target, shape.get(), pose, reference, 0);

        // A sphere a hair larger may start touching: its first contact is then the start.
        const SweepOutcome grown = SweepSphere(*shape, pose, from, to, radius + 0.002f, larger);
        if (grown == SweepOutcome::StartsInside) larger.fraction = 0;
        const bool grownHits = grown != SweepOutcome::Miss;
        const bool shrunkHits = SweepSphere(*shape, pose, from, to, radius - 0.0005f, smaller) == SweepOutcome::Hit;
        if (!reference.hasHit()) {
            // Bullet misses: so does the sphere, or it only grazes.
            EXPECT_TRUE(outcome == SweepOutcome::Miss || !shrunkHits);
            misses += outcome == SweepOutcome::Miss;
            continue;
        }
        // Bullet hits: so does the sphere, or one a hair larger.
        ASSERT_TRUE(outcome == SweepOutcome::Hit || grownHits);
        if (outcome != SweepOutcome::Hit || !shrunkHits) continue;
        ++hits;
        const float length = (to - from).length();
        EXPECT_GE(reference.m_closestHitFraction * length, larger.fraction * length - 1e-4f);
        EXPECT_LE(reference.m_closestHitFraction * length, smaller.fraction * length + 1e-4f);
        // Normals agree unless the contact grazes (then any normal along the rim is as good).
        if (exact.normal.dot((to - from).normalized()) < -0.1f) {
            EXPECT_GT(exact.normal.dot(reference.m_hitNormalWorld), 0.99f);
        }
        ++compared;
    }
    // The random ways cover both outcomes well.
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
    EXPECT_GT(compared, 500);
}

}  // namespace

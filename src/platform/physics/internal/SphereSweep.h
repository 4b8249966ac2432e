// Internal to the physics sources: a sphere moving along a straight line against one of Bullet's
// primitive shapes (box, sphere, capsule), in closed form. Bullet's own sweep finds the same
// first contact by conservative advancement, a few rounds of its general convex distance
// algorithm per shape; the answer here is the exact one for the same geometry (a box keeps its
// collision margin as rounded edges, as Bullet's box does), at a small fraction of the cost.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/physics/internal/SphereSweep.h is internal to the engine"
#endif

#include <btBulletCollisionCommon.h>

namespace engine {

enum class SweepOutcome {
    Miss,          // the sphere passes without touching the shape
    Hit,           // it first touches the shape at the fraction given
    StartsInside,  // it overlaps the shape where it starts, or is within Bullet's millimetre of touching it
                   // (not a hit: Bullet's sweep skips such shapes too)
    Unsupported,   // not a shape this knows: ask Bullet
};

struct SweepContact {
    btScalar fraction = 1;  // of the way from `from` to `to`
    btVector3 normal;       // unit, world space, from the shape towards the sphere
};

// Box, sphere and capsule shapes; the rest are left to Bullet.
bool SweepsInClosedForm(const btCollisionShape& shape);

// The sphere of `radius` moves from `from` to `to` (world space, without turning); `shape` sits
// at `pose`.
SweepOutcome SweepSphere(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, btScalar radius, SweepContact& contact);

}  // namespace engine

// Internal to the physics sources: the allocator under Bullet's aligned allocations.
//
// Bullet asks the system allocator for memory whenever a new contact pair forms between shapes it
// has not met yet (a compound shape's child algorithms, the manifold arrays of its collision), so a
// character walking into new furniture would allocate in the middle of play. The pool keeps every
// block Bullet frees in a list of its size class and hands it out again, and it starts with a
// reserve of each small class so the first new pairs of a level need nothing from the system.
// Blocks above the largest class go straight to the system allocator.
//
// The pool is installed for the whole process before the first Bullet object is made, and is never
// removed: a block must go back to the allocator that made it. Address-sanitizer builds leave
// Bullet on the system allocator.
#pragma once

#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/physics/internal/BulletBlockPool.h is internal to the engine"
#endif

#include <cstddef>

namespace engine::physics_internal {

class BulletBlockPool {
public:
    struct Stats {
        long systemBlocks = 0;  // blocks taken from the system allocator for a size class
        long reused = 0;        // requests served from a free list
        long large = 0;         // requests above the largest class
        std::size_t reservedBytes = 0;
    };

    // Installs the pool as Bullet's allocator; later calls do nothing.
    static void Install();
    static Stats CurrentStats();
    // False in address-sanitizer builds, where Bullet keeps the system allocator.
    static bool Active();
};

}  // namespace engine::physics_internal

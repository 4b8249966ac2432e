/*
 * Serves blocks of up to kLargestPooled bytes from 64 KiB slabs and leaves larger ones to operator
 * new. A request is rounded up to a size class, which reuses a freed block first and otherwise
 * cuts the next one from its newest slab. Free works the class out again from the size, so blocks
 * carry no header. One mutex guards all classes.
 */
#include "platform/core/SlabAllocator.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_SLABS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_SLABS_OFF 1
#endif
#endif

namespace engine {

namespace {

constexpr std::size_t kGranule = 16;  // malloc's own alignment: what a component may assume
constexpr std::size_t kClasses = SlabAllocator::kLargestPooled / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;

// The link is stored in the freed block itself; even the smallest block, 16 bytes, has room for
// it.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // the unused rest of the newest slab
    char* limit = nullptr;
};

struct Pools {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<std::unique_ptr<char[]>> slabs;
};

// Never destroyed: components held by static handles are freed after every other static is gone.
Pools& ThePools() {
    static Pools* pools = new Pools;
    return *pools;
}

// Rounds up, counting from 0: sizes 1 to 16 give 0, 40 gives 55 / 16 - 1 = 2 (48-byte blocks), 512
// gives 31, the last class. Size 0 would wrap around, so callers raise it to 1 first.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* SlabAllocator::Allocate(std::size_t size) {
#ifndef ENGINE_SLABS_OFF
    if (size == 0) size = 1;
    if (size <= kLargestPooled) {
        const std::size_t cls = ClassOf(size);
        const std::size_t block = (cls + 1) * kGranule;
        Pools& pools = ThePools();
        std::lock_guard lock(pools.mutex);
        SizeClass& c = pools.classes[cls];
        if (FreeBlock* b = c.free) {
            c.free = b->next;
            return b;
        }
        // What is left of the old slab stays unused: 1365 blocks of 48 bytes leave 16 bytes over.
        if (c.cursor == nullptr || static_cast<std::size_t>(c.limit - c.cursor) < block) {
            // operator new[] of char gives malloc's alignment, which every block keeps.
            pools.slabs.emplace_back(new char[kSlabBytes]);
            c.cursor = pools.slabs.back().get();
            c.limit = c.cursor + kSlabBytes;
        }
        void* p = c.cursor;
        c.cursor += block;
        return p;
    }
#endif
    return ::operator new(size);
}

void SlabAllocator::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
#ifndef ENGINE_SLABS_OFF
    if (size == 0) size = 1;
    if (size <= kLargestPooled) {
        Pools& pools = ThePools();
        std::lock_guard lock(pools.mutex);
        SizeClass& c = pools.classes[ClassOf(size)];
        auto* b = static_cast<FreeBlock*>(p);
        b->next = c.free;
        c.free = b;
        return;
    }
#endif
    ::operator delete(p, size);
}

}  // namespace engine

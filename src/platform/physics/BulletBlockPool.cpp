#include "platform/physics/internal/BulletBlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine::physics_internal {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif
#else
constexpr bool kUsePool = true;
#endif

// Size classes are powers of two from 16 bytes to 4 KiB; the header in front of each block keeps
// its class so a free, which gets no size from Bullet, finds its list.
constexpr std::size_t kMinShift = 4;
constexpr std::size_t kClassCount = 9;  // 16 .. 4096
constexpr std::size_t kLargeClass = kClassCount;
constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned, as malloc's are
// The reserve a level's first contacts draw from (about 260 KiB): the play house with its
// characters about, with room to spare, so its first new pairs take nothing from the system.
constexpr std::array<int, kClassCount> kReserve = {256, 256, 256, 128, 96, 64, 64, 32, 8};

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kClassCount> free{};
    BulletBlockPool::Stats stats;
};

Pool& ThePool() {
    // Never destroyed: Bullet objects in static storage may free after every destructor has run.
    static Pool* pool = new Pool();
    return *pool;
}

std::size_t ClassOf(std::size_t size) {
    std::size_t cls = 0;
    while (cls < kClassCount && (std::size_t{1} << (cls + kMinShift)) < size) ++cls;
    return cls;
}

std::size_t ClassBytes(std::size_t cls) { return std::size_t{1} << (cls + kMinShift); }

void* Tag(void* raw, std::size_t cls) {
    *static_cast<std::uint64_t*>(raw) = cls;
    return static_cast<char*>(raw) + kHeader;
}

// Called with the pool's lock held.
void* FreshBlock(Pool& pool, std::size_t cls) {
    void* raw = std::malloc(kHeader + ClassBytes(cls));
    if (!raw) return nullptr;
    ++pool.stats.systemBlocks;
    pool.stats.reservedBytes += ClassBytes(cls);
    return raw;
}

void* PoolAlloc(std::size_t size) {
    Pool& pool = ThePool();
    const std::size_t cls = ClassOf(size);
    if (cls == kLargeClass) {
        void* raw = std::malloc(kHeader + size);
        if (!raw) return nullptr;
        std::lock_guard lock(pool.mutex);
        ++pool.stats.large;
        return Tag(raw, kLargeClass);
    }
    std::lock_guard lock(pool.mutex);
    void* raw = nullptr;
    if (FreeBlock* block = pool.free[cls]) {
        pool.free[cls] = block->next;
        ++pool.stats.reused;
        raw = block;
    } else {
        raw = FreshBlock(pool, cls);
        if (!raw) return nullptr;
    }
    return Tag(raw, cls);
}

void PoolFree(void* ptr) {
    if (!ptr) return;
    void* raw = static_cast<char*>(ptr) - kHeader;
    const std::size_t cls = static_cast<std::size_t>(*static_cast<std::uint64_t*>(raw));
    if (cls >= kClassCount) {
        std::free(raw);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto* block = static_cast<FreeBlock*>(raw);
    block->next = pool.free[cls];
    pool.free[cls] = block;
}

}  // namespace

void BulletBlockPool::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The address sanitizer keeps Bullet's memory so it can see a use after free there.
        if (!kUsePool) return;
        Pool& pool = ThePool();
        {
            std::lock_guard lock(pool.mutex);
            for (std::size_t cls = 0; cls < kClassCount; ++cls) {
                for (int i = 0; i < kReserve[cls]; ++i) {
                    void* raw = FreshBlock(pool, cls);
                    if (!raw) throw std::bad_alloc();
                    auto* block = static_cast<FreeBlock*>(raw);
                    block->next = pool.free[cls];
                    pool.free[cls] = block;
                }
            }
        }
        btAlignedAllocSetCustom(&PoolAlloc, &PoolFree);
    });
}

bool BulletBlockPool::Active() { return kUsePool; }

BulletBlockPool::Stats BulletBlockPool::CurrentStats() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    return pool.stats;
}

namespace {
// Before main, so no Bullet object of the process can predate the pool (a benchmark or test may
// make Bullet objects of its own before any world exists).
const bool kInstalledAtStart = (BulletBlockPool::Install(), true);
}  // namespace

}  // namespace engine::physics_internal

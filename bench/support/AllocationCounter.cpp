// The counting allocator behind AllocationCounter.h. glibc lets a program define malloc and its
// family; the replacements forward to the C library's own entry points (__libc_malloc, ...), so
// nothing changes but the counters. Frees are not counted: a steady frame that frees what it
// allocated still allocated.
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);
void* __libc_memalign(std::size_t alignment, std::size_t n);
void __libc_free(void* p);
}

namespace {

std::atomic<long> g_total{0};
// Initial-exec: reading the counter never allocates the thread's storage (it would recurse).
thread_local long t_thread __attribute__((tls_model("initial-exec"))) = 0;

void Count() {
    g_total.fetch_add(1, std::memory_order_relaxed);
    ++t_thread;
}

}  // namespace

namespace alloc_counter {
bool Reliable() { return true; }
long Total() { return g_total.load(std::memory_order_relaxed); }
long ThisThread() { return t_thread; }
}  // namespace alloc_counter

extern "C" {

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}

void* calloc(std::size_t n, std::size_t size) {
    Count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t n) {
    // Shrinking to nothing is a free, not an allocation.
    if (p == nullptr || n != 0) Count();
    return __libc_realloc(p, n);
}

void free(void* p) { __libc_free(p); }

void* memalign(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}

void* aligned_alloc(std::size_t alignment, std::size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

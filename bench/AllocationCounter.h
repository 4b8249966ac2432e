// Counts heap allocations at the malloc level, so what Bullet, Recast and Detour allocate with
// malloc counts as much as operator new (which calls malloc). A program gets the counting by
// linking the mischief_alloc_counter object library (bench/support/AllocationCounter.cpp), which
// replaces malloc, calloc, realloc, free and the aligned allocators with counting forwarders to
// the C library's own. Sanitizer builds do not link it (the sanitizers replace malloc
// themselves); there Reliable() is false and the counts stay 0.
#pragma once

namespace alloc_counter {

// Whether the counting allocator is linked into this program.
bool Reliable();
// Allocations (malloc, calloc, a realloc, an aligned allocation) since the program started:
// on every thread, and on the calling thread only.
long Total();
long ThisThread();

}  // namespace alloc_counter

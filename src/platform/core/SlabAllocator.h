// Storage for components: blocks of one size class sit side by side in large slabs, so the
// components a per-frame pass walks in creation order are neighbours in memory rather than
// strewn among their game objects, names and lists. Freed blocks go back to their class's free
// list and are reused; slabs live until the process ends. Thread-safe. Under the address
// sanitizer every block is a plain heap allocation, so use after free is still caught.
#pragma once

#include <cstddef>

namespace engine {

class SlabAllocator {
public:
    // Blocks larger than this come from the ordinary heap.
    static constexpr std::size_t kLargestPooled = 512;

    static void* Allocate(std::size_t size);
    // `size` is the one given to Allocate.
    static void Free(void* p, std::size_t size) noexcept;
};

}  // namespace engine

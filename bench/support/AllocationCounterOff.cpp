// Sanitizer builds: the sanitizers replace malloc themselves, so nothing is counted here and
// callers that need counts skip (Reliable() is false).
#include "AllocationCounter.h"

namespace alloc_counter {
bool Reliable() { return false; }
long Total() { return 0; }
long ThisThread() { return 0; }
}  // namespace alloc_counter

// The plain C++ a main-thread queue stands on: a mutex and a deque, drained under the lock (the
// way the dispatcher worked before its pass ran outside the lock). Compiled in a translation unit
// of its own, so the benchmark's compiler cannot see through it.
#pragma once

#include <cstddef>
#include <functional>

namespace bench {

struct BareMutexQueue;
BareMutexQueue* NewBareMutexQueue();
void DeleteBareMutexQueue(BareMutexQueue* q);
// Any thread.
void BarePush(BareMutexQueue* q, std::function<void()> action);
// One thread: runs every queued action while holding the lock; returns how many ran.
std::size_t BareDrain(BareMutexQueue* q);

}  // namespace bench

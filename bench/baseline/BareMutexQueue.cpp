/*
 * Runs queued actions in push order, with one mutex guarding both ends, so a producer waits while
 * a drain is running.
 */
#include "baseline/BareMutexQueue.h"

#include <deque>
#include <mutex>

namespace bench {

struct BareMutexQueue {
    std::mutex m;
    std::deque<std::function<void()>> q;
};

BareMutexQueue* NewBareMutexQueue() { return new BareMutexQueue; }

void DeleteBareMutexQueue(BareMutexQueue* q) { delete q; }

void BarePush(BareMutexQueue* q, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(q->m);
    q->q.push_back(std::move(action));
}

std::size_t BareDrain(BareMutexQueue* q) {
    std::lock_guard<std::mutex> lock(q->m);
    std::size_t n = 0;
    while (!q->q.empty()) {
        std::function<void()> a = std::move(q->q.front());
        q->q.pop_front();
        // The lock is still held here, so an action must not push to or drain this queue.
        a();
        ++n;
    }
    return n;
}

}  // namespace bench

#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"

namespace BrimCode::MethodDispatcher {

using namespace engine;

StaticHandle<MainThreadDispatcher> MainThreadDispatcher::_instance;

namespace {

// Guards a critical section of a few instructions (an append, a swap). Under contention a
// sleeping mutex costs a system call per hand-over, far more than the section itself; this spins
// briefly and then yields, so a holder that lost its core gets it back.
class SpinLock {
public:
    void lock() {
        for (int spins = 0; flag_.exchange(true, std::memory_order_acquire); ++spins) {
            while (flag_.load(std::memory_order_relaxed)) {
                if (spins++ < 64)
                    Pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { flag_.store(false, std::memory_order_release); }

private:
    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::atomic<bool> flag_{false};
};

// The queue of the whole process. Producers append under the lock; a pass swaps the whole queue
// out under the lock and runs it outside, so producers never wait while actions run.
struct ExecutionQueue {
    SpinLock lock;
    std::vector<std::function<void()>> queued;  // guarded by lock
};

ExecutionQueue& Queue() {
    static ExecutionQueue q;
    return q;
}

// The pass running on this thread, if any: an action it runs that queues another appends here,
// so the new action runs in the same pass, after everything queued before it.
struct Pass {
    std::vector<std::function<void()>> running;
    std::size_t next = 0;
};
thread_local Pass* t_pass = nullptr;

}  // namespace

MainThreadDispatcher* MainThreadDispatcher::Instance() { return _instance.GetOrCreate("BRIM_MainThreadDispatcher"); }

void MainThreadDispatcher::ExecuteOnMainThread(std::function<void()> action) {
    if (Pass* p = t_pass) {
        p->running.push_back(std::move(action));
        return;
    }
    ExecutionQueue& q = Queue();
    std::lock_guard<SpinLock> lock(q.lock);
    q.queued.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::PendingCount() {
    ExecutionQueue& q = Queue();
    std::lock_guard<SpinLock> lock(q.lock);
    return q.queued.size();
}

void MainThreadDispatcher::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void MainThreadDispatcher::OnDestroy() { _instance.Unregister(this); }

void MainThreadDispatcher::Update() {
    ExecutionQueue& q = Queue();
    // Kept between frames so a steady frame allocates nothing.
    static std::vector<std::function<void()>> spare;
    Pass pass;
    pass.running.swap(spare);
    {
        std::lock_guard<SpinLock> lock(q.lock);
        if (q.queued.empty()) {
            pass.running.swap(spare);
            return;
        }
        pass.running.swap(q.queued);
    }
    t_pass = &pass;
    try {
        // Index, not iterator: actions queued by actions are appended while the pass runs.
        while (pass.next < pass.running.size()) {
            std::function<void()> action = std::move(pass.running[pass.next++]);
            if (action) action();
        }
    } catch (...) {
        // An action that throws ends the pass; the rest run next frame, ahead of anything queued
        // meanwhile, and the frame loop logs the error.
        t_pass = nullptr;
        std::lock_guard<SpinLock> lock(q.lock);
        q.queued.insert(q.queued.begin(),
                        std::make_move_iterator(pass.running.begin() + static_cast<std::ptrdiff_t>(pass.next)),
                        std::make_move_iterator(pass.running.end()));
        pass.running.clear();
        spare.swap(pass.running);
        throw;
    }
    t_pass = nullptr;
    pass.running.clear();
    spare.swap(pass.running);
}

void MainThreadDispatcher::ExecuteWithDelay(std::function<void()> action, float delayTime) {
    Ref<MainThreadDispatcher> self(this);
    ExecuteOnMainThread([self, action = std::move(action), delayTime]() mutable {
        if (self) self->StartCoroutine(self->MethodRunRoutine(std::move(action), delayTime));
    });
}

Routine MainThreadDispatcher::MethodRunRoutine(std::function<void()> action, float delayTime) {
    co_await NextFrame{};
    co_await GetWaitForRealTimeSeconds(delayTime);
    if (action) action();
}

namespace {
// NaN cannot be a map key (it never compares equal); it shares the zero wait.
float CacheKey(float seconds, const char* what) {
    if (std::isnan(seconds)) {
        Debug::LogError(std::string(what) + ": NaN duration, using 0");
        return 0.0f;
    }
    return seconds;
}
}  // namespace

const WaitForSeconds& MainThreadDispatcher::GetWaitForSeconds(float seconds) {
    static std::map<float, std::unique_ptr<WaitForSeconds>> waitForSecondsCache;
    seconds = CacheKey(seconds, "GetWaitForSeconds");
    auto& slot = waitForSecondsCache[seconds];
    if (!slot) slot = std::make_unique<WaitForSeconds>(seconds);
    return *slot;
}

const WaitForSecondsRealtime& MainThreadDispatcher::GetWaitForRealTimeSeconds(float seconds) {
    static std::map<float, std::unique_ptr<WaitForSecondsRealtime>> waitForRealTimeSecondsCache;
    seconds = CacheKey(seconds, "GetWaitForRealTimeSeconds");
    auto& slot = waitForRealTimeSecondsCache[seconds];
    if (!slot) slot = std::make_unique<WaitForSecondsRealtime>(seconds);
    return *slot;
}

}  // namespace BrimCode::MethodDispatcher

#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

#include <cmath>

#include "platform/core/Debug.h"

namespace BrimCode::MethodDispatcher {

using namespace engine;

StaticHandle<MainThreadDispatcher> MainThreadDispatcher::_instance;

std::deque<std::function<void()>>& MainThreadDispatcher::ExecutionQueue() {
    static std::deque<std::function<void()>> q;
    return q;
}

std::recursive_mutex& MainThreadDispatcher::QueueLock() {
    static std::recursive_mutex m;
    return m;
}

MainThreadDispatcher* MainThreadDispatcher::Instance() { return _instance.GetOrCreate("BRIM_MainThreadDispatcher"); }

void MainThreadDispatcher::ExecuteOnMainThread(std::function<void()> action) {
    std::lock_guard<std::recursive_mutex> lock(QueueLock());
    ExecutionQueue().push_back(std::move(action));
}

std::size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard<std::recursive_mutex> lock(QueueLock());
    return ExecutionQueue().size();
}

void MainThreadDispatcher::Awake() {
    _instance.RegisterNewestWins(this);
    DontDestroyOnLoad(&gameObject());
}

void MainThreadDispatcher::OnDestroy() { _instance.Unregister(this); }

void MainThreadDispatcher::Update() {
    // The lock is held for the whole pass; an action that throws ends the pass (the lock is
    // released on the way out) and the rest run next frame.
    std::lock_guard<std::recursive_mutex> lock(QueueLock());
    auto& q = ExecutionQueue();
    while (!q.empty()) {
        std::function<void()> action = std::move(q.front());
        q.pop_front();
        if (action) action();
    }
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

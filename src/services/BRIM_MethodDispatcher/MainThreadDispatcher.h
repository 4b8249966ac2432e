// The one bridge from other threads to the main thread: any thread queues a parameterless
// action, and the dispatcher runs the queue once per frame. Also delayed main-thread execution
// and the caches of shared wait objects, one per distinct duration.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticHandle.h"

namespace BrimCode::MethodDispatcher {

class MainThreadDispatcher : public engine::MonoBehaviour {
public:
    // The registered dispatcher, else the first found, else a new persistent host object
    // "BRIM_MainThreadDispatcher". Never empty. Main thread only.
    static MainThreadDispatcher* Instance();

    // Any thread. The action runs on the main thread in the next pass (this pass when queued
    // from an action that is running).
    static void ExecuteOnMainThread(std::function<void()> action);

    // Main thread. Runs the action one frame plus delayTime seconds of real time from now.
    void ExecuteWithDelay(std::function<void()> action, float delayTime);

    // Main thread. The shared game-time / real-time wait for exactly this duration, created on
    // first request and kept for the life of the process.
    static const engine::WaitForSeconds& GetWaitForSeconds(float seconds);
    static const engine::WaitForSecondsRealtime& GetWaitForRealTimeSeconds(float seconds);

    // Actions waiting for the next pass, for tests and diagnostics.
    static std::size_t PendingCount();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine MethodRunRoutine(std::function<void()> action, float delayTime);

    static engine::StaticHandle<MainThreadDispatcher> _instance;
    // Process-wide; the recursive mutex lets an action queue another within the same pass.
    static std::deque<std::function<void()>>& ExecutionQueue();
    static std::recursive_mutex& QueueLock();
};

}  // namespace BrimCode::MethodDispatcher

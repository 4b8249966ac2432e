// The game's bridge from other threads to the main thread: an SDK callback that arrives on another
// thread (ad loads, failures, rewards) queues a parameterless action, and the dispatcher runs the
// queue in its frame step, once per frame, in the order queued. Inside the SDK layer the service
// hub has its own hop (ServiceHub::PostMain, for task continuations and simulator deliveries);
// game components use this one. Also delayed main-thread execution and the caches of shared wait
// objects, one per distinct duration.
//
// A pass takes the whole queue under the lock and runs it outside the lock, so producers never
// wait for actions to run. An action queued by a running action (on the main thread) joins the
// same pass, after everything queued before it; actions that other threads queue meanwhile run in
// the next pass. An action that throws ends the pass: the rest run first in the next frame, and
// the exception reaches the frame loop, which logs it.
#pragma once

#include <functional>
#include <map>
#include <memory>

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
    // from an action that is running). Waits only for other threads' appends, never for
    // actions that are running.
    static void ExecuteOnMainThread(std::function<void()> action);

    // Main thread. Queues the start of a routine that, from the next pass, waits one frame and
    // then delayTime seconds of real time (also at time scale 0) and runs the action. So the
    // action runs no earlier than one frame plus delayTime after this call.
    void ExecuteWithDelay(std::function<void()> action, float delayTime);

    // Main thread. The shared game-time / real-time wait for exactly this duration, created on
    // first request and kept for the life of the process. NaN is an error line and gets the
    // zero wait.
    static const engine::WaitForSeconds& GetWaitForSeconds(float seconds);
    static const engine::WaitForSecondsRealtime& GetWaitForRealTimeSeconds(float seconds);

    // Actions waiting for the next pass (any thread; tests and diagnostics).
    static std::size_t PendingCount();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine MethodRunRoutine(std::function<void()> action, float delayTime);

    static engine::StaticHandle<MainThreadDispatcher> _instance;
    // The queue itself is process-wide and outlives any one dispatcher (see the .cpp).
};

}  // namespace BrimCode::MethodDispatcher

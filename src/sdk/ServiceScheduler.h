// When and on which thread the outside services' work runs: the SDK-side hop to the main thread,
// timers counted in real time of the engine's clock, the worker thread on which simulated SDKs
// raise the callbacks that the real SDKs raise from their own threads, and threads for blocking
// network work.
//
// Repeatable timing. Everything is decided at the main thread's update, once per frame:
//   1. On a manual clock (tests, headless runs) the update first waits for every blocking
//      request in flight, each bounded by its own time-out, so a real answer arrives at a
//      defined engine time and not whenever the network happens to answer.
//   2. Timers whose delay has passed run in order of due time (then of scheduling). One due for
//      the worker thread is handed to the worker and the update waits until it has run there, so
//      whatever it posts back lands in this same update.
//   3. Work posted to the main thread since the last update runs, in order, including what step
//      1 and 2 posted. Work posted by that work waits for the next update.
// So a run with the same settings and seed delivers the same callbacks at the same frames.
//
// This is the SDK layer's own bridge (task continuations, simulator deliveries, results of
// blocking requests). The game's bridge for callbacks that arrive on other threads is
// BrimCode::MethodDispatcher::MainThreadDispatcher::ExecuteOnMainThread, which the game's
// components drain in their own frame step.
//
// A steady frame (nothing due, nothing posted) allocates nothing: the queues keep their storage.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/Delivery.h"
#include "sdk/Task.h"

namespace sdk {

class ServiceScheduler {
public:
    ServiceScheduler();
    ~ServiceScheduler();
    ServiceScheduler(const ServiceScheduler&) = delete;
    ServiceScheduler& operator=(const ServiceScheduler&) = delete;

    // Main thread. Stop joins every thread and drops whatever has not run; Start begins anew.
    void Start();
    void Stop();

    // Any thread: runs `fn` on the main thread at the next update.
    void PostMain(std::function<void()> fn);
    // Any thread: runs `fn` once `delaySeconds` of real time have passed, counted from the next
    // update, on the main thread or on the worker thread.
    void Schedule(double delaySeconds, Delivery where, std::function<void()> fn);
    // Any thread: runs `fn` on a thread of its own (blocking network work that ends by itself
    // within `timeoutSeconds` of wall time). Joined at Stop; `stopRequested` turns true then.
    void RunDetachedWork(double timeoutSeconds, std::function<void(const std::atomic<bool>& stopRequested)> fn);
    // For tasks: posts to the main thread while this run lasts.
    std::weak_ptr<MainThreadPost> poster() const;

    // Main thread, once per frame. `now` is the engine's real time (seconds); `waitForRequests`
    // is set on a manual clock (see step 1 above). `stopPending` is polled during that wait
    // (every few milliseconds of wall time): once it answers true the frame stops waiting, so a
    // quit is never held up by a request that has not answered yet.
    void Update(double now, bool waitForRequests, const std::function<bool()>& stopPending = {});

    // Work not yet done: posted, timed (however far off), on the worker, or blocking.
    std::size_t PendingWork() const;

private:
    struct Timed {
        double delay;
        double due;
        bool placed;
        std::uint64_t order;
        Delivery where;
        std::function<void()> fn;
    };
    struct Work {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::chrono::steady_clock::time_point waitUntil;  // wall-clock bound of the frame's wait
        bool waitedOut = false;
    };
    void WorkerLoop();
    void RunOnWorker(std::function<void()>& fn);
    void WaitForRequests(const std::function<bool()>& stopPending);
    void ReapFinishedWork();
    static void RunGuarded(const std::function<void()>& fn);

    mutable std::mutex mutex_;
    bool stopping_ = true;
    std::uint64_t epoch_ = 0;  // changes at every Stop: an update stops at once
    std::uint64_t nextOrder_ = 0;
    std::vector<std::function<void()>> mainQueue_;
    std::vector<std::function<void()>> mainRunning_;  // main thread only
    std::vector<Timed> timed_;
    std::vector<Timed> due_;  // main thread only
    std::vector<Work> work_;
    std::condition_variable workFinished_;
    std::atomic<bool> stopWork_{false};
    std::shared_ptr<MainThreadPost> poster_;

    // The worker: one item at a time, handed over and waited for by the update.
    mutable std::mutex workerMutex_;
    std::condition_variable workerWake_;
    std::condition_variable workerIdle_;
    std::function<void()> workerItem_;
    bool workerHasItem_ = false;
    bool workerBusy_ = false;
    bool workerStop_ = false;
    std::thread worker_;
};

}  // namespace sdk
